/* SPDX-License-Identifier: MIT */
/*
 * The ACME lens service of a host: one operation beyond the library's
 * table, acme:GetLensInfo, declared the way the library's service headers
 * declare theirs.  C: the host's handlers may be C.
 */
#ifndef ACME_H
#define ACME_H

#include <vesk/extension.h>
#include <vesk/tt.h>
#include <vesk_server.h>

/* The lens: its name, a focal range (a record of the library) and a state. */
#define VESK_ENUM_acme__LensState(E) \
  E(acme__LensState__Idle,   "Idle")  \
  E(acme__LensState__Moving, "Moving")
#define VESK_FIELDS_acme__Lens(F)                           \
  F(Name,        TOKEN, VAL, 1, EL,   0)                     \
  F(FocalRange,  REC,   PTR, 0, EL,   tt__FloatRange)        \
  F(State,       ENUM,  VAL, 1, EL,   acme__LensState)       \
  F(Aperture,    FLOAT, PTR, 0, EL,   0)                     \
  F(token,       STR,   VAL, 1, ATTR, 0)

/* acme:GetLensInfo: a video source token -> its lenses. */
#define VESK_FIELDS__acme__GetLensInfo(F) \
  F(VideoSourceToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__acme__GetLensInfoResponse(F) \
  F(Lens, REC, ARR, 0, EL, acme__Lens)

#define ACME_ENUMS(X) X(acme__LensState)
#define ACME_RECORDS(X) X(acme__Lens)
#define ACME_OPERATIONS(X) X(acme, GetLensInfo)

#define VESK_DECLARE_ENUMS ACME_ENUMS
#define VESK_DECLARE_RECORDS ACME_RECORDS
#define VESK_DECLARE_OPERATIONS ACME_OPERATIONS
#include <vesk/declare.h>

/* The rows to give each context (VeskOnvif_set_extensions). */
VESK_EXTERN_C_BEGIN
extern const struct VeskExtension acme_rows[];
extern const size_t acme_row_count;
VESK_EXTERN_C_END

#endif
