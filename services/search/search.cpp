// SPDX-License-Identifier: MIT
// Recording search service: records, skeletons and the deferred pairs of the
// two result requests.
#include "services/search/search_records.h"

VESK_SEARCH_ENUMS(VESK_DESCRIBE_ENUM)
VESK_SEARCH_RECORDS(VESK_DESCRIBE)
VESK_SEARCH_EXPORTED(VESK_EXPORT_RECORD)
VESK_SEARCH_EXPORTED_ENUMS(VESK_EXPORT_ENUM)
VESK_SEARCH_OPERATIONS(VESK_DESCRIBE_MESSAGES)
VESK_SEARCH_OPERATIONS(VESK_SKELETON_X)
VESK_DEFERRED_PAIR(tse, GetRecordingSearchResults, tse, soap_recv___tse__GetRecordingSearchResults,
                   soap_send___tse__GetRecordingSearchResults)
VESK_DEFERRED_PAIR(tse, GetEventSearchResults, tse, soap_recv___tse__GetEventSearchResults,
                   soap_send___tse__GetEventSearchResults)
