// SPDX-License-Identifier: MIT
/*
 * Recording search service (tse): the summary and information of what the
 * camera recorded, the media attributes of recordings at a time, and the
 * searches for recordings and for recorded events (started by a Find
 * request that returns a search token, polled for results, observed and
 * ended), with the two result requests also offered as deferred pairs.
 *
 * Recording and search tokens are texts without length limit; the source
 * token of an included source is a reference token (64 characters).  The
 * video and audio encodings are the media service's (vesk/media.h), the
 * notification message of a found event the event service's
 * (vesk/events.h).  Durations (KeepAliveTime, WaitTime) are the texts sent.
 */
#ifndef VESK_SEARCH_H
#define VESK_SEARCH_H

#include "vesk/events.h"
#include "vesk/media.h"
#include "vesk/server.h"
#include "vesk/tt.h"

/* ---- enumerations ------------------------------------------------------- */

#define VESK_ENUM_tt__SearchState(E)           \
  E(tt__SearchState__Queued,    "Queued")      \
  E(tt__SearchState__Searching, "Searching")   \
  E(tt__SearchState__Completed, "Completed")   \
  E(tt__SearchState__Unknown,   "Unknown")
#define VESK_ENUM_tt__RecordingStatus(E)           \
  E(tt__RecordingStatus__Initiated, "Initiated")   \
  E(tt__RecordingStatus__Recording, "Recording")   \
  E(tt__RecordingStatus__Stopped,   "Stopped")     \
  E(tt__RecordingStatus__Removing,  "Removing")    \
  E(tt__RecordingStatus__Removed,   "Removed")     \
  E(tt__RecordingStatus__Unknown,   "Unknown")
#define VESK_ENUM_tt__TrackType(E)         \
  E(tt__TrackType__Video,    "Video")      \
  E(tt__TrackType__Audio,    "Audio")      \
  E(tt__TrackType__Metadata, "Metadata")   \
  E(tt__TrackType__Extended, "Extended")

#define VESK_SEARCH_ENUMS(X) \
  X(tt__SearchState)         \
  X(tt__RecordingStatus)     \
  X(tt__TrackType)

/* ---- service capabilities --------------------------------------------- */

#define VESK_FIELDS_tse__Capabilities(F)               \
  F(__any,              ANY,  LIST, 0, EL,   0)        \
  F(MetadataSearch,     BOOL, PTR,  0, ATTR, 0)        \
  F(GeneralStartEvents, BOOL, PTR,  0, ATTR, 0)        \
  F(__anyAttribute,     ANY,  VAL,  0, ATTR, 0)

/* ---- search scope and event filter (read only) ------------------------- */

#define VESK_FIELDS_tt__SourceReference(F)        \
  F(Token,          TOKEN, VAL,  1, EL,   0)      \
  F(__any,          ANY,   LIST, 0, EL,   0)      \
  F(Type,           STR,   VAL,  0, ATTR, 0)      \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__SearchScopeExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* IncludedRecordings are recording tokens in document order; the
 * information filter is an XPath expression text, not evaluated here (null
 * when absent). */
#define VESK_FIELDS_tt__SearchScope(F)                                   \
  F(IncludedSources,            REC, ARR, 0, EL,   tt__SourceReference)   \
  F(IncludedRecordings,         STR, ARR, 0, EL,   0)                     \
  F(RecordingInformationFilter, STR, VAL, 0, EL,   0)                     \
  F(Extension,                  REC, PTR, 0, EL,   tt__SearchScopeExtension) \
  F(__anyAttribute,             ANY, VAL, 0, ATTR, 0)
/* The topic and message-content expressions of an event search reach the
 * host as literal XML, one text per child element. */
#define VESK_FIELDS_tt__EventFilter(F)     \
  F(__any,          ANY, LIST, 0, EL,   0) \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)

/* ---- recordings (written only) ----------------------------------------- */

#define VESK_FIELDS_tt__RecordingSummary(F)      \
  F(DataFrom,         DT,  VAL,  1, EL,   0)     \
  F(DataUntil,        DT,  VAL,  1, EL,   0)     \
  F(NumberRecordings, INT, VAL,  1, EL,   0)     \
  F(__any,            ANY, LIST, 0, EL,   0)     \
  F(__anyAttribute,   ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__RecordingSourceInformation(F) \
  F(SourceId,       STR, VAL,  1, EL,   0)            \
  F(Name,           STR, VAL,  1, EL,   0)            \
  F(Location,       STR, VAL,  1, EL,   0)            \
  F(Description,    STR, VAL,  1, EL,   0)            \
  F(Address,        STR, VAL,  1, EL,   0)            \
  F(__any,          ANY, LIST, 0, EL,   0)            \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
/* Written as "tt:Track" and "tt:TrackInformation"; DataFrom and DataTo are
 * always written. */
#define VESK_FIELDS_tt__TrackInformation(F)              \
  F(TrackToken,     STR,  VAL,  1, EL,   0)              \
  F(TrackType,      ENUM, VAL,  1, EL,   tt__TrackType)  \
  F(Description,    STR,  VAL,  1, EL,   0)              \
  F(DataFrom,       DT,   VAL,  1, EL,   0)              \
  F(DataTo,         DT,   VAL,  1, EL,   0)              \
  F(__any,          ANY,  LIST, 0, EL,   0)              \
  F(__anyAttribute, ANY,  VAL,  0, ATTR, 0)
/* The tracks come after "tt:Content", before "tt:RecordingStatus". */
#define VESK_FIELDS_tt__RecordingInformation(F)                               \
  F(RecordingToken,    STR,  VAL,  1, EL,   0)                                \
  F(Source,            REC,  PTR,  1, EL,   tt__RecordingSourceInformation)   \
  F(EarliestRecording, DT,   PTR,  0, EL,   0)                                \
  F(LatestRecording,   DT,   PTR,  0, EL,   0)                                \
  F(Content,           STR,  VAL,  1, EL,   0)                                \
  F(Track,             REC,  ARR,  0, EL,   tt__TrackInformation)             \
  F(RecordingStatus,   ENUM, VAL,  1, EL,   tt__RecordingStatus)              \
  F(__any,             ANY,  LIST, 0, EL,   0)                                \
  F(__anyAttribute,    ANY,  VAL,  0, ATTR, 0)

/* ---- media attributes (written only) ------------------------------------ */

#define VESK_FIELDS_tt__VideoAttributes(F)                \
  F(Bitrate,        INT,   PTR,  0, EL,   0)              \
  F(Width,          INT,   VAL,  1, EL,   0)              \
  F(Height,         INT,   VAL,  1, EL,   0)              \
  F(Encoding,       ENUM,  VAL,  1, EL,   tt__VideoEncoding) \
  F(Framerate,      FLOAT, VAL,  1, EL,   0)              \
  F(__any,          ANY,   LIST, 0, EL,   0)              \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__AudioAttributes(F)                \
  F(Bitrate,        INT,   PTR,  0, EL,   0)              \
  F(Encoding,       ENUM,  VAL,  1, EL,   tt__AudioEncoding) \
  F(Samplerate,     INT,   VAL,  1, EL,   0)              \
  F(__any,          ANY,   LIST, 0, EL,   0)              \
  F(__anyAttribute, ANY,   VAL,  0, ATTR, 0)
/* PtzSpaces is the list of PTZ space URIs as one text, written unchanged. */
#define VESK_FIELDS_tt__MetadataAttributes(F)             \
  F(CanContainPTZ,           BOOL, VAL,  1, EL,   0)      \
  F(CanContainAnalytics,     BOOL, VAL,  1, EL,   0)      \
  F(CanContainNotifications, BOOL, VAL,  1, EL,   0)      \
  F(__any,                   ANY,  LIST, 0, EL,   0)      \
  F(PtzSpaces,               STR,  VAL,  0, ATTR, 0)      \
  F(__anyAttribute,          ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__TrackAttributesExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS_tt__TrackAttributes(F)                                 \
  F(TrackInformation,   REC, PTR, 1, EL,   tt__TrackInformation)           \
  F(VideoAttributes,    REC, PTR, 0, EL,   tt__VideoAttributes)            \
  F(AudioAttributes,    REC, PTR, 0, EL,   tt__AudioAttributes)            \
  F(MetadataAttributes, REC, PTR, 0, EL,   tt__MetadataAttributes)         \
  F(Extension,          REC, PTR, 0, EL,   tt__TrackAttributesExtension)   \
  F(__anyAttribute,     ANY, VAL, 0, ATTR, 0)
/* The track attributes come before "tt:From" and "tt:Until". */
#define VESK_FIELDS_tt__MediaAttributes(F)                       \
  F(RecordingToken,  STR, VAL,  1, EL,   0)                      \
  F(TrackAttributes, REC, ARR,  0, EL,   tt__TrackAttributes)    \
  F(From,            DT,  VAL,  1, EL,   0)                      \
  F(Until,           DT,  VAL,  1, EL,   0)                      \
  F(__any,           ANY, LIST, 0, EL,   0)                      \
  F(__anyAttribute,  ANY, VAL,  0, ATTR, 0)

/* ---- search results (written only) -------------------------------------- */

#define VESK_FIELDS_tt__FindRecordingResultList(F)                     \
  F(SearchState,          ENUM, VAL, 1, EL, tt__SearchState)           \
  F(RecordingInformation, REC,  ARR, 0, EL, tt__RecordingInformation)
/* The found event is a notification message written as "tt:Event", between
 * "tt:Time" and "tt:StartStateEvent". */
#define VESK_FIELDS_tt__FindEventResult(F)                                   \
  F(RecordingToken,  STR,  VAL,  1, EL,   0)                                 \
  F(TrackToken,      STR,  VAL,  1, EL,   0)                                 \
  F(Time,            DT,   VAL,  1, EL,   0)                                 \
  F(Event,           REC,  PTR,  1, EL,   wsnt__NotificationMessageHolderType) \
  F(StartStateEvent, BOOL, VAL,  1, EL,   0)                                 \
  F(__any,           ANY,  LIST, 0, EL,   0)                                 \
  F(__anyAttribute,  ANY,  VAL,  0, ATTR, 0)
#define VESK_FIELDS_tt__FindEventResultList(F)               \
  F(SearchState, ENUM, VAL, 1, EL, tt__SearchState)          \
  F(Result,      REC,  ARR, 0, EL, tt__FindEventResult)

/* ---- requests and responses ------------------------------------------- */

#define VESK_FIELDS__tse__GetServiceCapabilities(F)
#define VESK_FIELDS__tse__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, tse__Capabilities)
#define VESK_FIELDS__tse__GetRecordingSummary(F)
#define VESK_FIELDS__tse__GetRecordingSummaryResponse(F) \
  F(Summary, REC, PTR, 1, EL, tt__RecordingSummary)
#define VESK_FIELDS__tse__GetRecordingInformation(F) \
  F(RecordingToken, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tse__GetRecordingInformationResponse(F) \
  F(RecordingInformation, REC, PTR, 1, EL, tt__RecordingInformation)
#define VESK_FIELDS__tse__GetMediaAttributes(F)  \
  F(RecordingTokens, STR, ARR, 0, EL, 0)         \
  F(Time,            DT,  VAL, 1, EL, 0)
#define VESK_FIELDS__tse__GetMediaAttributesResponse(F) \
  F(MediaAttributes, REC, ARR, 0, EL, tt__MediaAttributes)
#define VESK_FIELDS__tse__FindRecordings(F)          \
  F(Scope,         REC, PTR, 1, EL, tt__SearchScope) \
  F(MaxMatches,    INT, PTR, 0, EL, 0)               \
  F(KeepAliveTime, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tse__FindRecordingsResponse(F) \
  F(SearchToken, STR, VAL, 1, EL, 0)
/* EndPoint is null when absent. */
#define VESK_FIELDS__tse__FindEvents(F)                   \
  F(StartPoint,        DT,   VAL, 1, EL, 0)               \
  F(EndPoint,          DT,   PTR, 0, EL, 0)               \
  F(Scope,             REC,  PTR, 1, EL, tt__SearchScope) \
  F(SearchFilter,      REC,  PTR, 1, EL, tt__EventFilter) \
  F(IncludeStartState, BOOL, VAL, 1, EL, 0)               \
  F(MaxMatches,        INT,  PTR, 0, EL, 0)               \
  F(KeepAliveTime,     STR,  VAL, 1, EL, 0)
#define VESK_FIELDS__tse__FindEventsResponse(F) \
  F(SearchToken, STR, VAL, 1, EL, 0)
/* WaitTime is null when absent. */
#define VESK_FIELDS__tse__GetRecordingSearchResults(F) \
  F(SearchToken, STR, VAL, 1, EL, 0)                   \
  F(MinResults,  INT, PTR, 0, EL, 0)                   \
  F(MaxResults,  INT, PTR, 0, EL, 0)                   \
  F(WaitTime,    STR, VAL, 0, EL, 0)
#define VESK_FIELDS__tse__GetRecordingSearchResultsResponse(F) \
  F(ResultList, REC, PTR, 1, EL, tt__FindRecordingResultList)
#define VESK_FIELDS__tse__GetEventSearchResults(F) \
  F(SearchToken, STR, VAL, 1, EL, 0)               \
  F(MinResults,  INT, PTR, 0, EL, 0)               \
  F(MaxResults,  INT, PTR, 0, EL, 0)               \
  F(WaitTime,    STR, VAL, 0, EL, 0)
#define VESK_FIELDS__tse__GetEventSearchResultsResponse(F) \
  F(ResultList, REC, PTR, 1, EL, tt__FindEventResultList)
#define VESK_FIELDS__tse__GetSearchState(F) \
  F(SearchToken, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tse__GetSearchStateResponse(F) \
  F(State, ENUM, VAL, 1, EL, tt__SearchState)
#define VESK_FIELDS__tse__EndSearch(F) \
  F(SearchToken, STR, VAL, 1, EL, 0)
#define VESK_FIELDS__tse__EndSearchResponse(F) \
  F(Endpoint, DT, VAL, 1, EL, 0)

/* ---- record lists ------------------------------------------------------- */

/* Records of this header, every record after the records it holds. */
#define VESK_SEARCH_RECORDS(X)            \
  X(tse__Capabilities)                    \
  X(tt__SourceReference)                  \
  X(tt__SearchScopeExtension)             \
  X(tt__SearchScope)                      \
  X(tt__EventFilter)                      \
  X(tt__RecordingSummary)                 \
  X(tt__RecordingSourceInformation)       \
  X(tt__TrackInformation)                 \
  X(tt__RecordingInformation)             \
  X(tt__VideoAttributes)                  \
  X(tt__AudioAttributes)                  \
  X(tt__MetadataAttributes)               \
  X(tt__TrackAttributesExtension)         \
  X(tt__TrackAttributes)                  \
  X(tt__MediaAttributes)                  \
  X(tt__FindRecordingResultList)          \
  X(tt__FindEventResult)                  \
  X(tt__FindEventResultList)

/* Operations: X(service, operation), request _tse__<operation>, response
 * _tse__<operation>Response, in the order of the dispatch table. */
#define VESK_SEARCH_OPERATIONS(X)                                                        \
  /* nothing; the search capabilities */                                                 \
  X(tse, GetServiceCapabilities)                                                         \
  /* nothing; the span and number of all recordings */                                   \
  X(tse, GetRecordingSummary)                                                            \
  /* a recording token; that recording's source, span, tracks and status */              \
  X(tse, GetRecordingInformation)                                                        \
  /* recording tokens and a time; each recording's track attributes at that time */      \
  X(tse, GetMediaAttributes)                                                             \
  /* a scope, match limit and keep-alive; the token of the recording search started */   \
  X(tse, FindRecordings)                                                                 \
  /* a search token, result bounds and wait time; found recordings and search state */   \
  X(tse, GetRecordingSearchResults)                                                      \
  /* a time span, scope, event filter, match limit and keep-alive; the search token */   \
  X(tse, FindEvents)                                                                     \
  /* a search token, result bounds and wait time; found events and search state */       \
  X(tse, GetEventSearchResults)                                                          \
  /* a search token; the state of that search */                                        \
  X(tse, GetSearchState)                                                                 \
  /* a search token; the point in time the ended search had reached */                   \
  X(tse, EndSearch)

/* The tables a host's own records may carry (vesk/describe.hpp). */
#define VESK_SEARCH_EXPORTED(X) X(tt__SourceReference) X(tt__RecordingSourceInformation)
#define VESK_SEARCH_EXPORTED_ENUMS(X) X(tt__TrackType)
#define VESK_DECLARE_EXPORTED VESK_SEARCH_EXPORTED
#define VESK_DECLARE_EXPORTED_ENUMS VESK_SEARCH_EXPORTED_ENUMS
#define VESK_DECLARE_ENUMS VESK_SEARCH_ENUMS
#define VESK_DECLARE_RECORDS VESK_SEARCH_RECORDS
#define VESK_DECLARE_OPERATIONS VESK_SEARCH_OPERATIONS
#include "vesk/declare.h"

VESK_EXTERN_C_BEGIN
/* The result requests answered later: the receive half reads the request
 * and calls the operation's handler (its response is dropped, nothing is
 * written); the send half writes the response filled later, on the same
 * untouched context, with the header records it still holds.  Each returns
 * 0 or the runtime's error code, or the handler's non-zero result; neither
 * sends a fault. */
VESK_API int soap_recv___tse__GetRecordingSearchResults(struct soap *);
VESK_API int soap_send___tse__GetRecordingSearchResults(struct soap *,
                                                        struct _tse__GetRecordingSearchResultsResponse *);
VESK_API int soap_recv___tse__GetEventSearchResults(struct soap *);
VESK_API int soap_send___tse__GetEventSearchResults(struct soap *, struct _tse__GetEventSearchResultsResponse *);
VESK_EXTERN_C_END

#endif
