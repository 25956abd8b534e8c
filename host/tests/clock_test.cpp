// SPDX-License-Identifier: MIT
// Civil time arithmetic and POSIX TZ strings of the simulated clock.
#include <gtest/gtest.h>

#include "host/sim/clock.h"

namespace vesk_camera {
namespace {

// Checks the conversion between civil dates and seconds since 1970, and the parsing and use of
// POSIX TZ strings. The tests walk tables and name the failing row in the message. The later ones
// parse a zone first and then ask local_shift for its offset at UTC instants built by at(). Two
// sign conventions meet here: a parsed offset counts seconds west of UTC, as POSIX writes it,
// while a shift is added to UTC, so CET-1 parses to -3600 and shifts by 3600. The tests share no
// state.
TEST(Civil, SecondsAndDatesConvertBothWays) {
  struct Case {
    Civil civil;
    int64_t seconds;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{2000, 2, 29, 12, 0, 0}, 951825600},
      {{2000, 3, 1, 0, 0, 0}, 951868800},
      {{2038, 1, 19, 3, 14, 8}, 2147483648LL},  // one past the 32-bit time_t range
      {{2100, 3, 1, 23, 59, 59}, 4107628799LL},  // 2100 is no leap year
      {{1969, 12, 31, 23, 59, 59}, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(seconds_from_civil(c.civil), c.seconds) << c.seconds;
    // The way back starts from the table's seconds, not from the result above, so two errors that
    // cancel out would still show. The -1 row needs rounding down: rounding toward zero would land
    // on 1 January 1970.
    Civil back = civil_from_seconds(c.seconds);
    EXPECT_EQ(back.year, c.civil.year) << c.seconds;
    EXPECT_EQ(back.month, c.civil.month) << c.seconds;
    EXPECT_EQ(back.day, c.civil.day) << c.seconds;
    EXPECT_EQ(back.hour, c.civil.hour) << c.seconds;
    EXPECT_EQ(back.minute, c.civil.minute) << c.seconds;
    EXPECT_EQ(back.second, c.civil.second) << c.seconds;
  }
}

// Years run from 1970 to 9999, so 1969-12-31 is refused here although seconds_from_civil converts
// it. Hour 24 and second 60 are refused too: neither an end-of-day midnight nor a leap second
// counts as valid.
TEST(Civil, RangeCheck) {
  struct Case {
    Civil civil;
    bool valid;
  } cases[] = {
      {{2024, 2, 29, 23, 59, 59}, true}, {{2023, 2, 29, 0, 0, 0}, false}, {{1900, 2, 29, 0, 0, 0}, false},
      {{2024, 13, 1, 0, 0, 0}, false},   {{2024, 0, 1, 0, 0, 0}, false},  {{2024, 4, 31, 0, 0, 0}, false},
      {{2024, 1, 0, 0, 0, 0}, false},    {{2024, 1, 1, 24, 0, 0}, false}, {{2024, 1, 1, 25, 0, 0}, false},
      {{2024, 1, 1, 0, 60, 0}, false},   {{2024, 1, 1, 0, 0, 60}, false}, {{2024, 1, 1, -1, 0, 0}, false},
      {{1969, 12, 31, 0, 0, 0}, false},  {{1970, 1, 1, 0, 0, 0}, true},   {{9999, 12, 31, 0, 0, 0}, true},
      {{10000, 1, 1, 0, 0, 0}, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(valid_civil(c.civil), c.valid) << c.civil.year << "-" << c.civil.month << "-" << c.civil.day << " "
                                             << c.civil.hour << ":" << c.civil.minute << ":" << c.civil.second;
}

TEST(TimeZone, ParsesPosixStrings) {
  struct Case {
    const char *text;
    // Seconds west of UTC, so zones east of it are negative: <+0330>-3:30 gives -(10800 + 1800) =
    // -12600.
    int32_t std_offset;
    bool has_dst;
    int32_t dst_offset;
  } cases[] = {
      {"UTC0", 0, false, 0},
      {"CST-8", -8 * 3600, false, 0},
      {"GMT+08:00", 8 * 3600, false, 0},
      {"<+0330>-3:30", -(3 * 3600 + 1800), false, 0},
      {"EST5EDT", 5 * 3600, true, 4 * 3600},
      {"CET-1CEST,M3.5.0,M10.5.0/3", -3600, true, -7200},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", -12 * 3600, true, -13 * 3600},
      {"AAA3BBB1,J60/2,300/1:30:15", 3 * 3600, true, 3600},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 3 * 3600, true, 2 * 3600},
  };
  for (const Case &c : cases) {
    TimeZone tz;
    ASSERT_TRUE(parse_time_zone(c.text, &tz)) << c.text;
    EXPECT_EQ(tz.std_offset, c.std_offset) << c.text;
    EXPECT_EQ(tz.has_dst, c.has_dst) << c.text;
    // Without daylight time the table's 0 is only a filler and is not compared. Where the string
    // gives no daylight offset, it is one hour less than the standard one: EST5EDT has 18000 and
    // 14400.
    if (c.has_dst) {
      EXPECT_EQ(tz.dst_offset, c.dst_offset) << c.text;
    }
  }
}

// Many strings miss by one step: month 13, week 6, weekday 7, Julian day 0 or 366, a name of two
// letters. A start rule without an end rule fails, and so does text left over after a good string,
// even a single blank.
TEST(TimeZone, RejectsWhatIsNotPosix) {
  const char *bad[] = {
      "", "UTC", "UT0", "Europe/Berlin", "CET-25", "CET-1:60", "CET-1 ", "CET-1CEST,M3.5.0",
      "CET-1CEST,M13.5.0,M10.5.0", "CET-1CEST,M3.6.0,M10.5.0", "CET-1CEST,M3.5.7,M10.5.0", "CET-1CEST,J0,J10",
      "CET-1CEST,J366,J10", "<AB>1", "<A B>1", "<ABC", "123", "CET-1CEST,M3.5.0,M10.5.0/3x",
  };
  for (const char *text : bad) {
    TimeZone tz;
    EXPECT_FALSE(parse_time_zone(text, &tz)) << text;
  }
  // The name is followed by an offset, so only its length can be the reason for the refusal.
  std::string long_zone(200, 'A');
  TimeZone tz;
  EXPECT_FALSE(parse_time_zone(long_zone + "0", &tz));
}

int64_t at(int y, int mo, int d, int h, int mi, int s) { return seconds_from_civil({y, mo, d, h, mi, s}); }

TEST(TimeZone, DaylightSavingFollowsTheRules) {
  TimeZone cet, nz, us, feb;
  ASSERT_TRUE(parse_time_zone("CET-1CEST,M3.5.0,M10.5.0/3", &cet));
  ASSERT_TRUE(parse_time_zone("NZST-12NZDT,M9.5.0,M4.1.0/3", &nz));
  ASSERT_TRUE(parse_time_zone("EST5EDT", &us));
  // In February 2023 a fifth Sunday counted from the 5th would be day 33, so week 5 has to step
  // back to the 26th.
  ASSERT_TRUE(parse_time_zone("AAA0BBB,M2.5.0,M11.1.0", &feb));
  struct Case {
    const char *what;
    const TimeZone &tz;
    int64_t utc;
    bool dst_enabled;
    // Seconds to add to UTC, the opposite sign of std_offset: EST5EDT parses to 5 * 3600 and
    // shifts by -5 * 3600 in winter.
    int64_t shift;
  } cases[] = {
      // Europe 2024: summer time from 31 March 01:00 UTC to 27 October 01:00 UTC.
      {"cet winter", cet, at(2024, 1, 15, 12, 0, 0), true, 3600},
      {"cet before start", cet, at(2024, 3, 31, 0, 59, 59), true, 3600},
      {"cet at start", cet, at(2024, 3, 31, 1, 0, 0), true, 7200},
      {"cet summer", cet, at(2024, 7, 1, 10, 30, 0), true, 7200},
      {"cet before end", cet, at(2024, 10, 27, 0, 59, 59), true, 7200},
      {"cet at end", cet, at(2024, 10, 27, 1, 0, 0), true, 3600},
      {"cet summer, saving off", cet, at(2024, 7, 1, 10, 30, 0), false, 3600},
      // Southern hemisphere: daylight time spans the new year.
      {"nz january", nz, at(2024, 1, 10, 0, 0, 0), true, 13 * 3600},
      {"nz july", nz, at(2024, 7, 10, 0, 0, 0), true, 12 * 3600},
      // No rule given: the US rules; 2024 starts 10 March 07:00 UTC.
      {"us before start", us, at(2024, 3, 10, 6, 59, 59), true, -5 * 3600},
      {"us at start", us, at(2024, 3, 10, 7, 0, 0), true, -4 * 3600},
      // Week 5 is the last such weekday: February 2023 has four Sundays, the last the 26th.
      {"last sunday, day before", feb, at(2023, 2, 25, 12, 0, 0), true, 0},
      {"last sunday", feb, at(2023, 2, 26, 12, 0, 0), true, 3600},
  };
  // A change is timed by the clock in force before it. For cet the start is 02:00 at shift 3600
  // and the end 03:00 at shift 7200, both 01:00 UTC. For nz the start month comes after the end
  // month, so daylight time is what lies outside the span between them.
  for (const Case &c : cases) EXPECT_EQ(local_shift(c.tz, c.utc, c.dst_enabled), c.shift) << c.what;
}

TEST(TimeZone, JulianDayRules) {
  // J60 is 1 March in every year; day 59 (zero-based) is 29 February in a leap year.
  TimeZone j, d;
  // The /0 puts the change at midnight instead of the default 02:00, and with offset 0 that is
  // midnight UTC as well.
  ASSERT_TRUE(parse_time_zone("AAA0BBB,J60/0,J300/0", &j));
  ASSERT_TRUE(parse_time_zone("AAA0BBB,59/0,300/0", &d));
  EXPECT_EQ(local_shift(j, at(2024, 2, 29, 12, 0, 0), true), 0);
  EXPECT_EQ(local_shift(j, at(2024, 3, 1, 0, 0, 0), true), 3600);
  EXPECT_EQ(local_shift(d, at(2024, 2, 28, 23, 59, 59), true), 0);
  EXPECT_EQ(local_shift(d, at(2024, 2, 29, 0, 0, 0), true), 3600);
  // In an ordinary year January and February fill days 0 to 58, so day 59 is 1 March and both
  // forms agree.
  EXPECT_EQ(local_shift(d, at(2023, 3, 1, 0, 0, 0), true), 3600);
}

}  // namespace
}  // namespace vesk_camera
