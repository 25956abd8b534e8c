// SPDX-License-Identifier: MIT
/*
 * Device-IO service (tmd): capabilities, relay output options, sources,
 * relay outputs and digital inputs.
 *
 * Four operations carry the media and device services' elements: the
 * GetAudioSources and GetVideoSources handlers take the media records
 * (_trt__GetAudioSources ...), the GetRelayOutputs and SetRelayOutputState
 * handlers the device records (_tds__GetRelayOutputs ...); only their SOAP
 * actions are the device-IO service's.
 */
#ifndef VESK_DEVICEIO_H
#define VESK_DEVICEIO_H

#include "vesk/media.h"
#include "vesk/relay.h"
#include "vesk/server.h"
#include "vesk/tt.h"

/* The counts are always written, 0 included. */
#define VESK_FIELDS_tmd__Capabilities(F)   \
  F(__any,          ANY, LIST, 0, EL,   0) \
  F(VideoSources,   INT, VAL,  0, ATTR, 0) \
  F(VideoOutputs,   INT, VAL,  0, ATTR, 0) \
  F(AudioSources,   INT, VAL,  0, ATTR, 0) \
  F(AudioOutputs,   INT, VAL,  0, ATTR, 0) \
  F(RelayOutputs,   INT, VAL,  0, ATTR, 0) \
  F(SerialPorts,    INT, VAL,  0, ATTR, 0) \
  F(DigitalInputs,  INT, VAL,  0, ATTR, 0) \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)

#define VESK_FIELDS_tmd__RelayOutputOptionsExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* DelayTimes: the supported delay times as one text, written as stored. */
#define VESK_FIELDS_tmd__RelayOutputOptions(F)                            \
  F(Mode,           ENUM, ARR, 0, EL,   tt__RelayMode)                    \
  F(DelayTimes,     STR,  VAL, 0, EL,   0)                                \
  F(Discrete,       BOOL, PTR, 0, EL,   0)                                \
  F(Extension,      REC,  PTR, 0, EL,   tmd__RelayOutputOptionsExtension) \
  F(token,          STR,  VAL, 0, ATTR, 0)                                \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)

/* A digital input carries its token and extension content only. */
#define VESK_FIELDS_tt__DigitalInput(F)    \
  F(__any,          ANY, LIST, 0, EL,   0) \
  F(token,          STR, VAL,  0, ATTR, 0) \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)

#define VESK_FIELDS__tmd__GetServiceCapabilities(F)
#define VESK_FIELDS__tmd__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, tmd__Capabilities)
/* The token is optional, also in strict mode. */
#define VESK_FIELDS__tmd__GetRelayOutputOptions(F) \
  F(RelayOutputToken, TOKEN, VAL, 0, EL, 0)
#define VESK_FIELDS__tmd__GetRelayOutputOptionsResponse(F)        \
  F(RelayOutputOptions, REC, ARR, 0, EL, tmd__RelayOutputOptions)
/* The relay output is read whole: token, Properties, extension elements. */
#define VESK_FIELDS__tmd__SetRelayOutputSettings(F) \
  F(RelayOutput, REC, PTR, 1, EL, tt__RelayOutput)
#define VESK_FIELDS__tmd__SetRelayOutputSettingsResponse(F)
#define VESK_FIELDS__tmd__GetDigitalInputs(F)
#define VESK_FIELDS__tmd__GetDigitalInputsResponse(F) \
  F(DigitalInputs, REC, ARR, 0, EL, tt__DigitalInput)

/* Records of this header: X(record). */
#define VESK_DEVICEIO_RECORDS(X)      \
  X(tmd__Capabilities)                \
  X(tmd__RelayOutputOptionsExtension) \
  X(tmd__RelayOutputOptions)          \
  X(tt__DigitalInput)

/* Operations: X(service, operation), request _tmd__<operation>, response
 * _tmd__<operation>Response. */
#define VESK_DEVICEIO_OPERATIONS(X)                                                                                      \
  X(tmd, GetServiceCapabilities) /* request: nothing; response: the device-IO service's counts of inputs and outputs */  \
  X(tmd, GetRelayOutputOptions)  /* request: a relay output token or none; response: each output's modes, delay times */ \
  X(tmd, SetRelayOutputSettings) /* request: a relay output with its token and settings; response: nothing */            \
  X(tmd, GetDigitalInputs)       /* request: nothing; response: every digital input with its idle state */

/* Operations on the records of the media and device services:
 * X(service, operation, namespace of the records). */
#define VESK_DEVICEIO_BORROWED(X)     \
  X(tmd, GetAudioSources,     trt)    \
  X(tmd, GetVideoSources,     trt)    \
  X(tmd, GetRelayOutputs,     tds)    \
  X(tmd, SetRelayOutputState, tds)

#define VESK_DECLARE_RECORDS VESK_DEVICEIO_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_DEVICEIO_OPERATIONS
#define VESK_DECLARE_BORROWED VESK_DEVICEIO_BORROWED
#include "vesk/declare.h"

#endif
