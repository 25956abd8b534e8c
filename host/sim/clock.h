// SPDX-License-Identifier: MIT
// Civil dates and POSIX time-zone strings for the simulated camera clock.
// Seconds are held as int64_t everywhere, so the arithmetic does not depend
// on the width of time_t (32 bits on the armhf cameras).
#pragma once

#include <cstdint>
#include <string_view>

namespace vesk_camera {

struct Civil {
  int year, month, day;     // proleptic Gregorian, month 1-12
  int hour, minute, second;
};

// Days since 1970-01-01 of a date, and back.
int64_t days_from_civil(int year, int month, int day);
Civil civil_from_seconds(int64_t seconds);
int64_t seconds_from_civil(const Civil &c);
int days_in_month(int year, int month);

// Whether every field is in range: year 1970-9999, a real day of the month,
// hour 0-23, minute and second 0-59.
bool valid_civil(const Civil &c);

// A parsed POSIX TZ string, "std offset [dst [offset] [,start[/time],end[/time]]]".
// Offsets follow POSIX: seconds to add to local time to get UTC (west positive).
struct TimeZone {
  struct Rule {
    char kind;          // 'J' (1-365, no leap day), 'D' (0-365), 'M' (month.week.day)
    int day, week, month;
    int32_t time;       // local time of the change, seconds
  };
  int32_t std_offset = 0;
  bool has_dst = false;
  int32_t dst_offset = 0;
  Rule start{}, end{};
};

// Parses a TZ string; false when it is not a valid POSIX TZ.
bool parse_time_zone(std::string_view text, TimeZone *out);

// Offset in seconds to add to `utc` to get local time.  Daylight saving time
// is applied only when `daylight_savings` is set and the zone has a rule.
int64_t local_shift(const TimeZone &tz, int64_t utc, bool daylight_savings);

}  // namespace vesk_camera
