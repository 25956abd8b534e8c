// SPDX-License-Identifier: MIT
/*
 * Plus service (tvx), recorder half: the smart recording search (started,
 * its results fetched, possibly answered later, ended), the recorder's
 * disks, per-channel recording control, and the backup-server operations
 * (hosts registered and removed, their channels, move-back progress and
 * completion, storage status).
 *
 * Record elements carry the prefix "tvxt", operation elements "tvx".  The
 * polyline tt:Polyline is declared here, the search state is the recording
 * search service's (vesk/search.h); the polygon, vector and IP
 * address records are the common schema's (vesk/tt.h).
 */
#ifndef VESK_PLUS_STORE_H
#define VESK_PLUS_STORE_H

#include "vesk/server.h"
#include "vesk/search.h"
#include "vesk/tt.h"

/* ---- enumerations ----------------------------------------------------- */

/* The search state is the recording search service's tt:SearchState
 * (vesk/search.h). */
#define VESK_PLUS_STORE_ENUMS(X)

/* xsd:base64Binary: __size bytes at __ptr; id, type and options describe an
 * attachment (XOP or DIME) the bytes came from. */
#ifndef SOAP_TYPE_xsd__base64Binary_DEFINED
#define SOAP_TYPE_xsd__base64Binary_DEFINED
struct xsd__base64Binary {
  unsigned char *__ptr;
  int __size;
  char *id;
  char *type;
  char *options;
};
#endif
/* The rows of xsd__base64Binary, for the library's table (the struct above is
 * written out by hand; the table checks it field by field). */
#define VESK_FIELDS_xsd__base64Binary(F) \
  F(__ptr,   VOID, PTR, 0, HIDE, 0)      \
  F(__size,  INT,  VAL, 0, HIDE, 0)      \
  F(id,      STR,  VAL, 0, HIDE, 0)      \
  F(type,    STR,  VAL, 0, HIDE, 0)      \
  F(options, STR,  VAL, 0, HIDE, 0)

/* ---- smart recording search (read only) ------------------------------- */

/* A polyline: two points or more (strict mode). */
#define VESK_FIELDS_tt__Polyline(F) \
  F(Point, REC, ARR, 2, EL, tt__Vector)

#define VESK_FIELDS_tvxt__MotionRuleExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* Cells is the cell mask of a Columns by Rows grid, decoded from Base64 (an
 * XOP include or a DIME reference is resolved to its attachment). */
#define VESK_FIELDS_tvxt__MotionRule(F)                               \
  F(Columns,        INT, VAL, 1, EL,   0)                             \
  F(Rows,           INT, VAL, 1, EL,   0)                             \
  F(Sensitivity,    INT, VAL, 1, EL,   0)                             \
  F(Cells,          REC, VAL, 1, EL,   xsd__base64Binary)             \
  F(Extension,      REC, PTR, 0, EL,   tvxt__MotionRuleExtension)     \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tvxt__LineRuleExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tvxt__LineRule(F)                               \
  F(Polyline,       REC, PTR, 1, EL,   tt__Polyline)                \
  F(Extension,      REC, PTR, 0, EL,   tvxt__LineRuleExtension)     \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tvxt__FieldRuleExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* The polygon has three points or more (strict mode). */
#define VESK_FIELDS_tvxt__FieldRule(F)                               \
  F(Polygon,        REC, PTR, 1, EL,   tt__Polygon)                  \
  F(Extension,      REC, PTR, 0, EL,   tvxt__FieldRuleExtension)     \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
/* Written "tvxt:TypeExtension". */
#define VESK_FIELDS_tvxt__SmartRuleTypeExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* Each rule optional; TypeExtension required (strict mode). */
#define VESK_FIELDS_tvxt__SmartRule(F)                                  \
  F(Motion,         REC, PTR, 0, EL,   tvxt__MotionRule)                \
  F(Line,           REC, PTR, 0, EL,   tvxt__LineRule)                  \
  F(Field,          REC, PTR, 0, EL,   tvxt__FieldRule)                 \
  F(TypeExtension,  REC, PTR, 1, EL,   tvxt__SmartRuleTypeExtension)    \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tvxt__SearchFilterExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tvxt__SearchFilter(F)                                \
  F(RecordingType,  STR, ARR, 0, EL,   0)                                \
  F(RelationType,   STR, VAL, 1, EL,   0)                                \
  F(SmartRule,      REC, PTR, 0, EL,   tvxt__SmartRule)                  \
  F(Extension,      REC, PTR, 0, EL,   tvxt__SearchFilterExtension)      \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tvxt__SearchScopeExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tvxt__SearchScope(F)                                 \
  F(IncludedSources, STR, ARR, 0, EL,   0)                               \
  F(Filter,          REC, PTR, 0, EL,   tvxt__SearchFilter)              \
  F(Extension,       REC, PTR, 0, EL,   tvxt__SearchScopeExtension)      \
  F(__anyAttribute,  ANY, VAL, 0, ATTR, 0)

/* ---- search results (written only) ------------------------------------ */

#define VESK_FIELDS_tvxt__TimePeriod(F) \
  F(StartTime, DT, VAL, 1, EL, 0)       \
  F(EndTime,   DT, VAL, 1, EL, 0)
#define VESK_FIELDS_tvxt__RecordingSearchResultExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* One "tvxt:Result". */
#define VESK_FIELDS_tvxt__RecordingSearchResult(F)                                \
  F(RecordingToken, STR, VAL, 1, EL,   0)                                         \
  F(TimePeriod,     REC, PTR, 0, EL,   tvxt__TimePeriod)                          \
  F(RecordingType,  STR, ARR, 0, EL,   0)                                         \
  F(RecordingSize,  INT, PTR, 0, EL,   0)                                         \
  F(Extension,      REC, PTR, 0, EL,   tvxt__RecordingSearchResultExtension)      \
  F(__anyAttribute, ANY, VAL, 0, ATTR, 0)
/* "tvx:ResultList": the state always written (a code outside the map as its
 * number), then the results in array order. */
#define VESK_FIELDS_tvxt__RecordingSearchResultList(F)            \
  F(SearchState, ENUM, VAL, 1, EL, tt__SearchState)               \
  F(Result,      REC,  ARR, 0, EL, tvxt__RecordingSearchResult)

/* ---- disks and recording control --------------------------------------- */

/* One "tvx:DisksInfo" (written only); capacities always written. */
#define VESK_FIELDS_tvxt__DisksInfo(F)        \
  F(DiskCabinetIndex, INT, VAL, 1, EL, 0)     \
  F(SlotIndex,        INT, VAL, 1, EL, 0)     \
  F(TotalCapacity,    INT, VAL, 1, EL, 0)     \
  F(UsedCapacity,     INT, VAL, 1, EL, 0)     \
  F(Status,           STR, VAL, 0, EL, 0)     \
  F(Manufacturer,     STR, VAL, 0, EL, 0)

#define VESK_FIELDS_tvxt__RecordingControlExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* Read only. */
#define VESK_FIELDS_tvxt__RecordingControl(F)                               \
  F(VideoSourceToken,     TOKEN, VAL, 1, EL, 0)                             \
  F(ProfileToken,         TOKEN, VAL, 0, EL, 0)                             \
  F(RecordStoreType,      STR,   VAL, 1, EL, 0)                             \
  F(RecordingStoreEnable, BOOL,  VAL, 1, EL, 0)                             \
  F(LinkVideoSourceToken, TOKEN, VAL, 0, EL, 0)                             \
  F(LinkIOToken,          TOKEN, VAL, 0, EL, 0)                             \
  F(LinkAudioSourceToken, TOKEN, VAL, 0, EL, 0)                             \
  F(Extension,            REC,   PTR, 0, EL, tvxt__RecordingControlExtension)

/* ---- backup-server hosts (read only) ----------------------------------- */

#define VESK_FIELDS_tvxt__HostInfoExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* OperType required; everything else optional. */
#define VESK_FIELDS_tvxt__HostInfo(F)                             \
  F(HostID,           INT, PTR, 0, EL, 0)                         \
  F(BackupID,         INT, PTR, 0, EL, 0)                         \
  F(HostAddress,      REC, PTR, 0, EL, tt__IPAddress)             \
  F(VMPPort,          INT, PTR, 0, EL, 0)                         \
  F(ONVIFPort,        INT, PTR, 0, EL, 0)                         \
  F(SerialNumber,     STR, VAL, 0, EL, 0)                         \
  F(MaxDigitalChlNum, INT, PTR, 0, EL, 0)                         \
  F(OperType,         STR, VAL, 1, EL, 0)                         \
  F(Extension,        REC, PTR, 0, EL, tvxt__HostInfoExtension)
#define VESK_FIELDS_tvxt__HostChlInfoExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* Username and Password are what the backup server logs in to the remote
 * channel with; the password reaches the handler as received. */
#define VESK_FIELDS_tvxt__HostChlInfo(F)                              \
  F(HostID,         INT,  VAL, 1, EL, 0)                              \
  F(ChlID,          INT,  VAL, 1, EL, 0)                              \
  F(RemoteChlID,    INT,  VAL, 1, EL, 0)                              \
  F(Enable,         BOOL, VAL, 1, EL, 0)                              \
  F(ChlName,        STR,  VAL, 0, EL, 0)                              \
  F(ChlAddress,     REC,  PTR, 0, EL, tt__IPAddress)                  \
  F(ChlPort,        INT,  PTR, 0, EL, 0)                              \
  F(Username,       STR,  VAL, 0, EL, 0)                              \
  F(Password,       STR,  VAL, 0, EL, 0)                              \
  F(TimeSyncEnable, BOOL, PTR, 0, EL, 0)                              \
  F(ResID,          STR,  VAL, 0, EL, 0)                              \
  F(ProtocolType,   STR,  VAL, 0, EL, 0)                              \
  F(TransType,      STR,  VAL, 0, EL, 0)                              \
  F(AddType,        STR,  VAL, 0, EL, 0)                              \
  F(Extension,      REC,  PTR, 0, EL, tvxt__HostChlInfoExtension)
#define VESK_FIELDS_tvxt__HostStorageStatusExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tvxt__HostStorageStatus(F)                           \
  F(HostID,        INT, VAL, 1, EL, 0)                                   \
  F(StorageStatus, STR, VAL, 1, EL, 0)                                   \
  F(Extension,     REC, PTR, 0, EL, tvxt__HostStorageStatusExtension)

/* ---- requests and responses --------------------------------------------- */

/* KeepAliveTime is an xsd:duration text, not parsed; MaxMatches null when
 * absent. */
#define VESK_FIELDS__tvx__StartRecordingSearch(F)        \
  F(StartPoint,    DT,  VAL, 1, EL, 0)                   \
  F(EndPoint,      DT,  VAL, 1, EL, 0)                   \
  F(Scope,         REC, PTR, 1, EL, tvxt__SearchScope)   \
  F(MaxMatches,    INT, PTR, 0, EL, 0)                   \
  F(KeepAliveTime, STR, VAL, 1, EL, 0)
/* Search tokens are texts without length bound. */
#define VESK_FIELDS__tvx__StartRecordingSearchResponse(F) \
  F(SearchToken, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__EndRecordingSearch(F) \
  F(SearchToken, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__EndRecordingSearchResponse(F)
/* WaitTime is an xsd:duration text, not parsed; null when absent. */
#define VESK_FIELDS__tvx__GetRecordingSearchResults(F) \
  F(SearchToken, STR, VAL, 1, EL, 0)                   \
  F(MinResults,  INT, PTR, 0, EL, 0)                   \
  F(MaxResults,  INT, PTR, 0, EL, 0)                   \
  F(WaitTime,    STR, VAL, 0, EL, 0)
#define VESK_FIELDS__tvx__GetRecordingSearchResultsResponse(F) \
  F(ResultList, REC, PTR, 1, EL, tvxt__RecordingSearchResultList)
/* Any children of the request are skipped. */
#define VESK_FIELDS__tvx__GetDisksInfo(F)
#define VESK_FIELDS__tvx__GetDisksInfoResponse(F) \
  F(DisksInfo, REC, ARR, 0, EL, tvxt__DisksInfo)
#define VESK_FIELDS__tvx__AddHostToBackupServer(F) \
  F(HostInfo, REC, PTR, 1, EL, tvxt__HostInfo)
/* HostID is always written ("0" when the handler sets none). */
#define VESK_FIELDS__tvx__AddHostToBackupServerResponse(F) \
  F(HostID, INT, VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__RemoveHostFromBackupServer(F) \
  F(HostID,       INT, VAL, 1, EL, 0)                   \
  F(SerialNumber, STR, VAL, 0, EL, 0)
#define VESK_FIELDS__tvx__RemoveHostFromBackupServerResponse(F)
#define VESK_FIELDS__tvx__ChangeHostChlInfo(F) \
  F(HostChlInfo, REC, PTR, 1, EL, tvxt__HostChlInfo)
#define VESK_FIELDS__tvx__ChangeHostChlInfoResponse(F)
#define VESK_FIELDS__tvx__UpdateMoveBackProgress(F) \
  F(HostID,    INT,   VAL, 1, EL, 0)                \
  F(Progress,  FLOAT, VAL, 1, EL, 0)                \
  F(CurStatus, STR,   VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__UpdateMoveBackProgressResponse(F)
/* CompleteTime in seconds since the epoch. */
#define VESK_FIELDS__tvx__MoveBackComplete(F) \
  F(HostID,       INT, VAL, 1, EL, 0)         \
  F(ChlID,        INT, VAL, 1, EL, 0)         \
  F(CompleteTime, DT,  VAL, 1, EL, 0)
#define VESK_FIELDS__tvx__MoveBackCompleteResponse(F)
#define VESK_FIELDS__tvx__SendHostStorageStatus(F) \
  F(HostStorageStatus, REC, PTR, 1, EL, tvxt__HostStorageStatus)
#define VESK_FIELDS__tvx__SendHostStorageStatusResponse(F)
#define VESK_FIELDS__tvx__SetRecordingControl(F) \
  F(RecordingControl, REC, PTR, 1, EL, tvxt__RecordingControl)
#define VESK_FIELDS__tvx__SetRecordingControlResponse(F)

/* ---- record lists ------------------------------------------------------- */

/* Records of this header: X(record), the schema type derived from the name
 * (xsd__base64Binary, written out above, is described by the library). */
#define VESK_PLUS_STORE_RECORDS(X)            \
  X(tt__Polyline)                             \
  X(tvxt__MotionRuleExtension)                \
  X(tvxt__MotionRule)                         \
  X(tvxt__LineRuleExtension)                  \
  X(tvxt__LineRule)                           \
  X(tvxt__FieldRuleExtension)                 \
  X(tvxt__FieldRule)                          \
  X(tvxt__SmartRuleTypeExtension)             \
  X(tvxt__SmartRule)                          \
  X(tvxt__SearchFilterExtension)              \
  X(tvxt__SearchFilter)                       \
  X(tvxt__SearchScopeExtension)               \
  X(tvxt__SearchScope)                        \
  X(tvxt__TimePeriod)                         \
  X(tvxt__RecordingSearchResultExtension)     \
  X(tvxt__RecordingSearchResult)              \
  X(tvxt__RecordingSearchResultList)          \
  X(tvxt__DisksInfo)                          \
  X(tvxt__RecordingControlExtension)          \
  X(tvxt__RecordingControl)                   \
  X(tvxt__HostInfoExtension)                  \
  X(tvxt__HostInfo)                           \
  X(tvxt__HostChlInfoExtension)               \
  X(tvxt__HostChlInfo)                        \
  X(tvxt__HostStorageStatusExtension)         \
  X(tvxt__HostStorageStatus)

/* Operations: X(service, operation), request _tvx__<operation>, response
 * _tvx__<operation>Response, in the order of the dispatch table. */
#define VESK_PLUS_STORE_OPERATIONS(X)                                                    \
  /* time span, scope and smart rule, match cap, keep-alive; the search token */     \
  X(tvx, StartRecordingSearch)                                                       \
  /* the search token; nothing */                                                    \
  X(tvx, EndRecordingSearch)                                                         \
  /* search token, result bounds, wait time; the search state and results */         \
  X(tvx, GetRecordingSearchResults)                                                  \
  /* nothing; one entry per disk with its slot, capacities and status */             \
  X(tvx, GetDisksInfo)                                                               \
  /* the host's address, ports, serial number and operation; its host ID */          \
  X(tvx, AddHostToBackupServer)                                                      \
  /* host ID and serial number; nothing */                                           \
  X(tvx, RemoveHostFromBackupServer)                                                 \
  /* one channel of a host with its address and login; nothing */                    \
  X(tvx, ChangeHostChlInfo)                                                          \
  /* host ID, move-back progress and status; nothing */                              \
  X(tvx, UpdateMoveBackProgress)                                                     \
  /* host ID, channel and completion time; nothing */                                \
  X(tvx, MoveBackComplete)                                                           \
  /* host ID and its storage status; nothing */                                      \
  X(tvx, SendHostStorageStatus)                                                      \
  /* a channel's recording switch, store type and links; nothing */                  \
  X(tvx, SetRecordingControl)

#define VESK_DECLARE_ENUMS VESK_PLUS_STORE_ENUMS
#define VESK_DECLARE_RECORDS VESK_PLUS_STORE_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_PLUS_STORE_OPERATIONS
#include "vesk/declare.h"

VESK_EXTERN_C_BEGIN
/* GetRecordingSearchResults answered later: the receive half reads the
 * request and calls __tvx__GetRecordingSearchResults (its response is
 * dropped, nothing is written); the send half writes the response the host
 * filled since, on the same context. */
VESK_API int soap_recv___tvx__GetRecordingSearchResults(struct soap *);
VESK_API int soap_send___tvx__GetRecordingSearchResults(struct soap *,
                                                        struct _tvx__GetRecordingSearchResultsResponse *);
VESK_EXTERN_C_END

#endif
