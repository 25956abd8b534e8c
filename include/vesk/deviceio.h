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
#define VESK_FIELDS_tmd__Capabilities(F)                                                   \
  F(ANYA, __any, "", 0, 0) F(ATTR_INT, VideoSources, "VideoSources", 0, 0)                  \
  F(ATTR_INT, VideoOutputs, "VideoOutputs", 0, 0) F(ATTR_INT, AudioSources, "AudioSources", 0, 0) \
  F(ATTR_INT, AudioOutputs, "AudioOutputs", 0, 0) F(ATTR_INT, RelayOutputs, "RelayOutputs", 0, 0) \
  F(ATTR_INT, SerialPorts, "SerialPorts", 0, 0) F(ATTR_INT, DigitalInputs, "DigitalInputs", 0, 0) \
  F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS_tmd__RelayOutputOptionsExtension(F) F(ANYA, __any, "", 0, 0)
/* DelayTimes: the supported delay times as one text, written as stored. */
#define VESK_FIELDS_tmd__RelayOutputOptions(F)                                             \
  F(ENUMA, Mode, "tmd:Mode", 0, tt__RelayMode) F(STR, DelayTimes, "tmd:DelayTimes", 0, 0)   \
  F(PBOOL, Discrete, "tmd:Discrete", 0, 0)                                                  \
  F(REC, Extension, "tmd:Extension", 0, tmd__RelayOutputOptionsExtension)                   \
  F(ATTR_STR, token, "token", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)

/* A digital input carries its token and extension content only. */
#define VESK_FIELDS_tt__DigitalInput(F) \
  F(ANYA, __any, "", 0, 0) F(ATTR_STR, token, "token", 0, 0) F(ANYATTR, __anyAttribute, "", 0, 0)

#define VESK_FIELDS__tmd__GetServiceCapabilities(F)
#define VESK_FIELDS__tmd__GetServiceCapabilitiesResponse(F) \
  F(REC, Capabilities, "tmd:Capabilities", 1, tmd__Capabilities)
/* The token is optional, also in strict mode. */
#define VESK_FIELDS__tmd__GetRelayOutputOptions(F) F(TOKEN, RelayOutputToken, "tmd:RelayOutputToken", 0, 0)
#define VESK_FIELDS__tmd__GetRelayOutputOptionsResponse(F) \
  F(RECA, RelayOutputOptions, "tmd:RelayOutputOptions", 0, tmd__RelayOutputOptions)
/* The relay output is read whole: token, Properties, extension elements. */
#define VESK_FIELDS__tmd__SetRelayOutputSettings(F) F(REC, RelayOutput, "tmd:RelayOutput", 1, tt__RelayOutput)
#define VESK_FIELDS__tmd__SetRelayOutputSettingsResponse(F)
#define VESK_FIELDS__tmd__GetDigitalInputs(F)
#define VESK_FIELDS__tmd__GetDigitalInputsResponse(F) \
  F(RECA, DigitalInputs, "tmd:DigitalInputs", 0, tt__DigitalInput)

/* Records of this header: X(name, schema type name). */
#define VESK_DEVICEIO_RECORDS(X)                                                           \
  X(tmd__Capabilities, "tmd:Capabilities")                                                  \
  X(tmd__RelayOutputOptionsExtension, "tmd:RelayOutputOptionsExtension")                    \
  X(tmd__RelayOutputOptions, "tmd:RelayOutputOptions") X(tt__DigitalInput, "tt:DigitalInput")

/* Request and response records: X(name, ""). */
#define VESK_DEVICEIO_MESSAGES(X)                                                          \
  X(_tmd__GetServiceCapabilities, "") X(_tmd__GetServiceCapabilitiesResponse, "")           \
  X(_tmd__GetRelayOutputOptions, "") X(_tmd__GetRelayOutputOptionsResponse, "")             \
  X(_tmd__SetRelayOutputSettings, "") X(_tmd__SetRelayOutputSettingsResponse, "")           \
  X(_tmd__GetDigitalInputs, "") X(_tmd__GetDigitalInputsResponse, "")

/* Operations, in dispatch order: X(operation, request record, request
 * element, response record, response element). */
#define VESK_DEVICEIO_OPERATIONS(X)                                                        \
  X(GetServiceCapabilities, _tmd__GetServiceCapabilities, "tmd:GetServiceCapabilities",     \
    _tmd__GetServiceCapabilitiesResponse, "tmd:GetServiceCapabilitiesResponse")             \
  X(GetRelayOutputOptions, _tmd__GetRelayOutputOptions, "tmd:GetRelayOutputOptions",        \
    _tmd__GetRelayOutputOptionsResponse, "tmd:GetRelayOutputOptionsResponse")               \
  X(GetAudioSources, _trt__GetAudioSources, "trt:GetAudioSources", _trt__GetAudioSourcesResponse, \
    "trt:GetAudioSourcesResponse")                                                          \
  X(GetVideoSources, _trt__GetVideoSources, "trt:GetVideoSources", _trt__GetVideoSourcesResponse, \
    "trt:GetVideoSourcesResponse")                                                          \
  X(GetRelayOutputs, _tds__GetRelayOutputs, "tds:GetRelayOutputs", _tds__GetRelayOutputsResponse, \
    "tds:GetRelayOutputsResponse")                                                          \
  X(SetRelayOutputSettings, _tmd__SetRelayOutputSettings, "tmd:SetRelayOutputSettings",     \
    _tmd__SetRelayOutputSettingsResponse, "tmd:SetRelayOutputSettingsResponse")             \
  X(SetRelayOutputState, _tds__SetRelayOutputState, "tds:SetRelayOutputState",             \
    _tds__SetRelayOutputStateResponse, "tds:SetRelayOutputStateResponse")                   \
  X(GetDigitalInputs, _tmd__GetDigitalInputs, "tmd:GetDigitalInputs", _tmd__GetDigitalInputsResponse, \
    "tmd:GetDigitalInputsResponse")

VESK_DEVICEIO_RECORDS(VESK_STRUCT_X)
VESK_DEVICEIO_MESSAGES(VESK_STRUCT_X)

VESK_EXTERN_C_BEGIN
#define VESK_DEVICEIO_DECLARE_OP(OP, REQ, REQTAG, RESP, RESPTAG) VESK_DECLARE_OPERATION(tmd, OP, REQ, RESP)
VESK_DEVICEIO_OPERATIONS(VESK_DEVICEIO_DECLARE_OP)
VESK_EXTERN_C_END

#endif
