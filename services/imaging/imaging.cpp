// Imaging service: capabilities, settings, options and focus moves.
#include "services/imaging/imaging_records.h"

#include "core/skeleton.h"

VESK_IMAGING_RECORDS(VESK_DESCRIBE_X)
VESK_IMAGING_MESSAGES(VESK_DESCRIBE_X)

#define VESK_IMAGING_SKELETON(OP) \
  VESK_SKELETON(timg, OP, _timg__##OP, "timg:" #OP, _timg__##OP##Response, "timg:" #OP "Response")
VESK_IMAGING_OPERATIONS(VESK_IMAGING_SKELETON)
