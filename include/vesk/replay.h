// SPDX-License-Identifier: MIT
/*
 * Replay service (trp): the URI under which a recording is played back and
 * the replay session time-out.
 *
 * The stream setup of GetReplayUri is the media service's tt__StreamSetup
 * (vesk/media.h), read by the same reader (with its bound on nested
 * tunnels); the recording token is a reference token (64 characters).
 */
#ifndef VESK_REPLAY_H
#define VESK_REPLAY_H

#include "vesk/media.h"
#include "vesk/server.h"
#include "vesk/tt.h"

/* ---- capabilities and configuration ------------------------------------ */

/* ReversePlayback is always written; SessionTimeoutRange is one text
 * ("PT10S PT10M"), written unchanged when not null. */
#define VESK_FIELDS_trp__Capabilities(F)                 \
  F(__any,               ANY,  LIST, 0, EL,   0)         \
  F(ReversePlayback,     BOOL, VAL,  1, ATTR, 0)         \
  F(SessionTimeoutRange, STR,  VAL,  1, ATTR, 0)         \
  F(RTP_RTSP_TCP,        BOOL, PTR,  0, ATTR, 0)         \
  F(__anyAttribute,      ANY,  VAL,  0, ATTR, 0)
/* Written and read as "trp:Configuration".  SessionTimeout is the
 * xsd:duration text; every other child is kept as an extension element. */
#define VESK_FIELDS_tt__ReplayConfiguration(F)   \
  F(SessionTimeout, STR, VAL,  1, EL,   0)       \
  F(__any,          ANY, LIST, 0, EL,   0)       \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)

/* ---- requests and responses ------------------------------------------- */

#define VESK_FIELDS__trp__GetServiceCapabilities(F)
#define VESK_FIELDS__trp__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, trp__Capabilities)
#define VESK_FIELDS__trp__GetReplayUri(F)                \
  F(StreamSetup,    REC,   PTR, 1, EL, tt__StreamSetup)  \
  F(RecordingToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__trp__GetReplayUriResponse(F) \
  F(Uri, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__trp__GetReplayConfiguration(F)
#define VESK_FIELDS__trp__GetReplayConfigurationResponse(F) \
  F(Configuration, REC, PTR, 1, EL, tt__ReplayConfiguration)
#define VESK_FIELDS__trp__SetReplayConfiguration(F) \
  F(Configuration, REC, PTR, 1, EL, tt__ReplayConfiguration)
#define VESK_FIELDS__trp__SetReplayConfigurationResponse(F)

/* ---- record lists ------------------------------------------------------- */

#define VESK_REPLAY_RECORDS(X) \
  X(trp__Capabilities)         \
  X(tt__ReplayConfiguration)

/* Operations: X(service, operation), request _trp__<operation>, response
 * _trp__<operation>Response, in the order of the dispatch table. */
#define VESK_REPLAY_OPERATIONS(X)                                               \
  /* nothing; the replay capabilities and session time-out range */            \
  X(trp, GetServiceCapabilities)                                                \
  /* a stream setup and a recording token; the URI that plays the recording */ \
  X(trp, GetReplayUri)                                                          \
  /* nothing; the replay configuration (session time-out) */                    \
  X(trp, GetReplayConfiguration)                                                \
  /* a replay configuration to apply; nothing */                                \
  X(trp, SetReplayConfiguration)

#define VESK_DECLARE_RECORDS VESK_REPLAY_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_REPLAY_OPERATIONS
#include "vesk/declare.h"

#endif
