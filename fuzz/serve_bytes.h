// SPDX-License-Identifier: MIT
// Serves one input through a fresh runtime context in memory, set up the
// way the camera daemon sets up its workers (carrying the one simulated
// camera every input is served by), and throws the answer away.
#pragma once

#include <stdsoap2.h>

#include <sstream>
#include <string>

#include "host/sim/camera.h"
#include "vesk_server.h"

extern "C" struct Namespace namespaces[];

namespace vesk_fuzz {

inline void serve(const std::string &input, int (*setup)(struct soap *) = nullptr) {
  std::istringstream in(input);
  std::ostringstream out;
  struct soap *soap = soap_new1(SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
  soap_set_namespaces(soap, namespaces);
  soap->is = &in;
  soap->os = &out;
  soap->max_keep_alive = 4;  // a few pipelined requests, then the loop ends
  soap->recv_maxlength = 1 << 20;
  soap->maxlevel = VESK_MAX_NESTING;
  static vesk_camera::SimCamera camera;
  if (vesk_camera::attach_sim(soap, camera) == SOAP_OK && (!setup || setup(soap) == SOAP_OK)) VeskOnvif_serve(soap);
  soap_destroy(soap);
  soap_end(soap);
  soap_free(soap);
}

}  // namespace vesk_fuzz
