// SPDX-License-Identifier: MIT
/*
 * Receiver service (trv): the receivers of the device, each a media URI it
 * connects to with a connection mode and a stream setup.  The stream setup
 * and transport records are the media service's (vesk/media.h).  The
 * records are written only: no operation creates or changes a receiver.
 */
#ifndef VESK_RECEIVER_H
#define VESK_RECEIVER_H

#include "vesk/media.h"
#include "vesk/server.h"

/* ---- enumerations ----------------------------------------------------- */

#define VESK_ENUM_tt__ReceiverMode(E)              \
  E(tt__ReceiverMode__AutoConnect,   "AutoConnect")   \
  E(tt__ReceiverMode__AlwaysConnect, "AlwaysConnect") \
  E(tt__ReceiverMode__NeverConnect,  "NeverConnect")  \
  E(tt__ReceiverMode__Unknown,       "Unknown")

#define VESK_RECEIVER_ENUMS(X) X(tt__ReceiverMode)

/* ---- records ------------------------------------------------------------ */

/* SupportedReceivers is always written, also when 0.  The multicast
 * attribute is spelled RTP_Multicast here (the media service's is
 * RTPMulticast). */
#define VESK_FIELDS_trv__Capabilities(F)                \
  F(__any,                ANY,  LIST, 0, EL,   0)       \
  F(RTP_Multicast,        BOOL, PTR,  0, ATTR, 0)       \
  F(RTP_TCP,              BOOL, PTR,  0, ATTR, 0)       \
  F(RTP_RTSP_TCP,         BOOL, PTR,  0, ATTR, 0)       \
  F(SupportedReceivers,   INT,  VAL,  1, ATTR, 0)       \
  F(MaximumRTSPURILength, INT,  PTR,  0, ATTR, 0)       \
  F(__anyAttribute,       ANY,  VAL,  0, ATTR, 0)
/* Written as "tt:Configuration". */
#define VESK_FIELDS_tt__ReceiverConfiguration(F)            \
  F(Mode,           ENUM, VAL,  1, EL,   tt__ReceiverMode)  \
  F(MediaUri,       STR,  VAL,  1, EL,   0)                 \
  F(StreamSetup,    REC,  PTR,  1, EL,   tt__StreamSetup)   \
  F(__any,          ANY,  LIST, 0, EL,   0)                 \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
/* Written as "trv:Receiver" and "trv:Receivers"; the token is an element. */
#define VESK_FIELDS_tt__Receiver(F)                                \
  F(Token,          TOKEN, VAL,  1, EL,   0)                       \
  F(Configuration,  REC,   PTR,  1, EL,   tt__ReceiverConfiguration) \
  F(__any,          ANY,   LIST, 0, EL,   0)                       \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)

/* ---- requests and responses --------------------------------------------- */

#define VESK_FIELDS__trv__GetServiceCapabilities(F)
#define VESK_FIELDS__trv__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, trv__Capabilities)
#define VESK_FIELDS__trv__GetReceivers(F)
#define VESK_FIELDS__trv__GetReceiversResponse(F) \
  F(Receivers, REC, ARR, 0, EL, tt__Receiver)
#define VESK_FIELDS__trv__GetReceiver(F) \
  F(ReceiverToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trv__GetReceiverResponse(F) \
  F(Receiver, REC, PTR, 1, EL, tt__Receiver)

/* ---- record lists ------------------------------------------------------- */

/* Records of this header: X(record), the schema type derived from the name. */
#define VESK_RECEIVER_RECORDS(X) \
  X(trv__Capabilities)           \
  X(tt__ReceiverConfiguration)   \
  X(tt__Receiver)

/* Operations: X(service, operation), request _trv__<operation>, response
 * _trv__<operation>Response, in the order of the dispatch table. */
#define VESK_RECEIVER_OPERATIONS(X)                   \
  /* nothing -> the service capabilities */           \
  X(trv, GetServiceCapabilities)                      \
  /* nothing -> every receiver */                     \
  X(trv, GetReceivers)                                \
  /* receiver token -> that receiver */               \
  X(trv, GetReceiver)

#define VESK_DECLARE_ENUMS VESK_RECEIVER_ENUMS
#define VESK_DECLARE_RECORDS VESK_RECEIVER_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_RECEIVER_OPERATIONS
#include "vesk/declare.h"

#endif
