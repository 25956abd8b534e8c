// Descriptors of the common records, for the services that embed them.
#pragma once

#include "core/codec.h"
#include "vesk/tt.h"

#define VESK_DESC_DECL_X(NAME, TYPE) VESK_DESC_DECL(NAME)
#define VESK_DESCRIBE_X(NAME, TYPE) VESK_DESCRIBE(NAME, TYPE)
VESK_COMMON_RECORDS(VESK_DESC_DECL_X)
VESK_ENUM_DECL(tt__IPType)
