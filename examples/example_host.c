// SPDX-License-Identifier: MIT
/*
 * A small ONVIF camera host on libvesk_server.
 *
 *   example_host USER PASSWORD PORT   serve 127.0.0.1:PORT, one connection
 *                                     at a time
 *   example_host USER PASSWORD        one connection on standard input and
 *                                     output (as started by inetd; each
 *                                     process has its own replay cache, so
 *                                     a camera uses the PORT form)
 *
 * GetSystemDateAndTime answers anyone; GetDeviceInformation answers USER,
 * authenticated by a WS-Security username token (digest or plain password).
 * Every other operation answers "not implemented" from the fallback handlers
 * (libvesk_server_fallback).
 *
 * Build:  cc example_host.c $(pkg-config --cflags --libs vesk_server_fallback libcrypto)
 */
#define OPENSSL_API_COMPAT 0x10100000L
#include <openssl/sha.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <stdsoap2.h>
#include <vesk_server.h>
#include <vesk/wsa.h>
#include <vesk/wsse.h>

/* The namespace table: envelope and encoding first (SOAP 1.2, with SOAP 1.1
 * accepted), then every prefix the services, faults and header blocks use. */
struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope", "http://schemas.xmlsoap.org/soap/envelope/", NULL},
    {"SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding", "http://schemas.xmlsoap.org/soap/encoding/", NULL},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", NULL},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", NULL},
    {"tt", "http://www.onvif.org/ver10/schema", NULL, NULL},
    {"tds", "http://www.onvif.org/ver10/device/wsdl", NULL, NULL},
    {"trt", "http://www.onvif.org/ver10/media/wsdl", NULL, NULL},
    {"tptz", "http://www.onvif.org/ver20/ptz/wsdl", NULL, NULL},
    {"timg", "http://www.onvif.org/ver20/imaging/wsdl", NULL, NULL},
    {"tmd", "http://www.onvif.org/ver10/deviceIO/wsdl", NULL, NULL},
    {"tan", "http://www.onvif.org/ver20/analytics/wsdl", NULL, NULL},
    {"tev", "http://www.onvif.org/ver10/events/wsdl", NULL, NULL},
    {"wsnt", "http://docs.oasis-open.org/wsn/b-2", NULL, NULL},
    {"wstop", "http://docs.oasis-open.org/wsn/t-1", NULL, NULL},
    {"tse", "http://www.onvif.org/ver10/search/wsdl", NULL, NULL},
    {"trp", "http://www.onvif.org/ver10/replay/wsdl", NULL, NULL},
    {"trv", "http://www.onvif.org/ver10/receiver/wsdl", NULL, NULL},
    {"tvx", "http://www.onvif.org/ver10/plus/wsdl", NULL, NULL},
    {"tvxt", "http://www.onvif.org/ver10/plus/schema", NULL, NULL},
    {"ter", "http://www.onvif.org/ver10/error", NULL, NULL},
    {"wsa", "http://schemas.xmlsoap.org/ws/2004/08/addressing", NULL, NULL},
    {"wsa5", "http://www.w3.org/2005/08/addressing", NULL, NULL},
    {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd", NULL, NULL},
    {"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd", NULL, NULL},
    {"ds", "http://www.w3.org/2000/09/xmldsig#", NULL, NULL},
    {"c14n", "http://www.w3.org/2001/10/xml-exc-c14n#", NULL, NULL},
    {"tns", "http://schemas.xmlsoap.org/ws/2005/04/discovery", NULL, NULL},
    {NULL, NULL, NULL, NULL}};

/* The allocator of the plugins' data blocks. */
void *__wrap_malloc(size_t size) { return malloc(size); }
void __wrap_free(void *block) { free(block); }

/* SHA-1 for digest passwords, over OpenSSL, in the caller's context block. */
_Static_assert(sizeof(SHA_CTX) <= VESK_SHA1_CONTEXT_SIZE, "SHA-1 context too large");
void SHA1Reset(void *context) { SHA1_Init(context); }
void SHA1Input(const unsigned char *data, unsigned int length, void *context) { SHA1_Update(context, data, length); }
void SHA1ResultOut(void *context, unsigned char digest[VESK_SHA1_DIGEST_SIZE]) { SHA1_Final(digest, context); }

static const char *camera_user, *camera_password;

/* Zero-filled memory of the message, released by soap_end. */
static void *fresh(struct soap *soap, size_t size) {
  void *p = soap_malloc(soap, size);
  if (p) memset(p, 0, size);
  return p;
}

/* 0 only when the request's username token names the camera's user and
 * its password (and timestamp, when there is one) verify; anything else is
 * refused with ter:NotAuthorized.  An unknown user's token is verified too,
 * against a password nobody has, so that it costs what a wrong password
 * costs.  Whatever the outcome, the caller's security header is gone before
 * anything is answered, a fault of a later step included. */
static int authenticate(struct soap *soap) {
  const char *user = soap_wsse_get_Username(soap);
  int known = user && strcmp(user, camera_user) == 0;
  int verified = soap_wsse_verify_Password(soap, known ? camera_password : "\001nobody\001") == SOAP_OK;
  int ok = known && verified && (!soap_wsse_Timestamp(soap) || soap_wsse_verify_Timestamp(soap) == SOAP_OK);
  soap_wsse_delete_Security(soap);
  if (ok) return SOAP_OK;
  soap->header = NULL;
  soap->fault = NULL; /* the checks' own faults and their details go too */
  return soap_sender_fault_subcode(soap, "ter:NotAuthorized", "Sender not Authorized", NULL);
}

/* The response's SOAP header: the WS-Addressing reply headers when the
 * request carried an Action, else none (nothing of the request's header,
 * its security token least of all, goes back). */
static int reply_headers(struct soap *soap, const char *action) {
  if (soap->header && soap->header->wsa5__Action) return soap_wsa_reply(soap, NULL, action);
  soap->header = NULL;
  return SOAP_OK;
}

int __tds__GetDeviceInformation(struct soap *soap, struct _tds__GetDeviceInformation *request,
                                struct _tds__GetDeviceInformationResponse *response) {
  (void)request;
  int rc = authenticate(soap);
  if (rc) return rc;
  response->Manufacturer = soap_strdup(soap, "Example");
  response->Model = soap_strdup(soap, "EX-1");
  response->FirmwareVersion = soap_strdup(soap, "1.0");
  response->SerialNumber = soap_strdup(soap, "0001");
  response->HardwareId = soap_strdup(soap, "1");
  if (!response->Manufacturer || !response->Model || !response->FirmwareVersion || !response->SerialNumber ||
      !response->HardwareId)
    return soap->error = SOAP_EOM;
  return reply_headers(soap, "http://www.onvif.org/ver10/device/wsdl/GetDeviceInformationResponse");
}

int __tds__GetSystemDateAndTime(struct soap *soap, struct _tds__GetSystemDateAndTime *request,
                                struct _tds__GetSystemDateAndTimeResponse *response) {
  (void)request;
  time_t now = time(NULL);
  struct tm utc;
  struct tt__SystemDateTime *sdt = fresh(soap, sizeof *sdt);
  struct tt__DateTime *dt = fresh(soap, sizeof *dt);
  struct tt__Time *t = fresh(soap, sizeof *t);
  struct tt__Date *d = fresh(soap, sizeof *d);
  struct tt__TimeZone *tz = fresh(soap, sizeof *tz);
  if (!sdt || !dt || !t || !d || !tz || !(tz->TZ = soap_strdup(soap, "UTC0"))) return soap->error = SOAP_EOM;
  if (!gmtime_r(&now, &utc)) return soap_receiver_fault(soap, "No clock", NULL);
  t->Hour = utc.tm_hour, t->Minute = utc.tm_min, t->Second = utc.tm_sec;
  d->Year = utc.tm_year + 1900, d->Month = utc.tm_mon + 1, d->Day = utc.tm_mday;
  dt->Time = t, dt->Date = d;
  sdt->DateTimeType = tt__SetDateTimeType__Manual;
  sdt->DaylightSavings = xsd__boolean__false_;
  sdt->TimeZone = tz;
  sdt->UTCDateTime = dt;
  response->SystemDateAndTime = sdt;
  return reply_headers(soap, "http://www.onvif.org/ver10/device/wsdl/GetSystemDateAndTimeResponse");
}

/* Called after each request the serve loop answered: the request's records
 * and the response's go at once, not at the end of the connection. */
static int release_message(struct soap *soap) {
  soap_destroy(soap);
  soap_end(soap);
  return SOAP_OK;
}

/* A context with the namespace table, both plugins and the limits a camera
 * on a hostile network wants. */
static struct soap *new_context(void) {
  struct soap *soap = soap_new1(SOAP_IO_KEEPALIVE);
  if (!soap) return NULL;
  if (soap_set_namespaces(soap, namespaces) || soap_register_plugin_arg(soap, soap_wsse, NULL) ||
      soap_register_plugin_arg(soap, soap_wsa, NULL)) {
    soap_free(soap);
    return NULL;
  }
  soap->recv_timeout = soap->send_timeout = 10;
  soap->transfer_timeout = 30;
  soap->recv_maxlength = 1 << 20;
  soap->max_keep_alive = 100;
  soap->fserveloop = release_message;
  return soap;
}

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) return 2;
  camera_user = argv[1];
  camera_password = argv[2];
  struct soap *soap = new_context();
  if (!soap) return 1;
  int status = 0;
  if (argc == 3) {
    /* Standard input and output are the connection.  The WS-Security
     * plugin's diagnostic line goes to standard output, which is moved to
     * standard error so that it never mixes with the response. */
    soap->sendfd = dup(1);
    if (soap->sendfd < 0 || dup2(2, 1) < 0)
      status = 1;
    else
      VeskOnvif_serve(soap); /* every request of the connection, faults included */
  } else if (!soap_valid_socket(soap_bind(soap, "127.0.0.1", atoi(argv[3]), 16))) {
    status = 1;
  } else {
    while (soap_valid_socket(soap_accept(soap))) {
      VeskOnvif_serve(soap); /* every request of the connection, faults included */
      soap_destroy(soap);
      soap_end(soap); /* the records of the connection's requests */
    }
  }
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap); /* runs the plugins' delete callbacks */
  return status;
}
