// A record written on its own, for the tests of the record tables.
#pragma once

#include <string>

#include "core/codec.h"
#include "support/fixture.h"

namespace vesk_test {

// The record written as element `tag` on a fresh context.
inline std::string written(const void *record, const vesk::RecordDesc *d, const char *tag) {
  Context ctx;
  soap_begin_send(ctx.soap);
  EXPECT_EQ(vesk::write_record(ctx.soap, tag, -1, record, d, ""), 0);
  soap_end_send(ctx.soap);
  return ctx.output();
}

}  // namespace vesk_test
