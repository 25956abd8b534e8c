// SPDX-License-Identifier: MIT
#include "host/sim/clock.h"

#include <cctype>

namespace vesk_camera {

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t floor_mod(int64_t a, int64_t b) { return a - floor_div(a, b) * b; }
}  // namespace

int days_in_month(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && leap(year));
}

// H. Hinnant's days_from_civil / civil_from_days.
int64_t days_from_civil(int year, int month, int day) {
  int64_t y = static_cast<int64_t>(year) - (month <= 2);
  int64_t era = floor_div(y, 400);
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Civil civil_from_seconds(int64_t seconds) {
  int64_t days = floor_div(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  int64_t z = days + 719468;
  int64_t era = floor_div(z, 146097);
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  Civil c;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2));
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest / 60 % 60);
  c.second = static_cast<int>(rest % 60);
  return c;
}

int64_t seconds_from_civil(const Civil &c) {
  return days_from_civil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
}

bool valid_civil(const Civil &c) {
  return c.year >= 1970 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
         c.day <= days_in_month(c.year, c.month) && c.hour >= 0 && c.hour <= 23 && c.minute >= 0 &&
         c.minute <= 59 && c.second >= 0 && c.second <= 59;
}

namespace {

struct Cursor {
  std::string_view s;
  size_t i = 0;
  bool end() const { return i >= s.size(); }
  char peek() const { return end() ? '\0' : s[i]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++i;
    return true;
  }
  // Unsigned decimal of 1 to `digits` digits.
  bool number(int digits, int *out) {
    int v = 0, n = 0;
    while (n < digits && std::isdigit(static_cast<unsigned char>(peek()))) v = v * 10 + (s[i++] - '0'), ++n;
    *out = v;
    return n > 0;
  }
};

// A zone abbreviation: three or more letters, or <...> quoted with letters,
// digits, '+' and '-'.
bool name(Cursor &c) {
  size_t n = 0;
  if (c.take('<')) {
    while (!c.end() && c.peek() != '>') {
      char ch = c.peek();
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-') return false;
      ++c.i, ++n;
    }
    return c.take('>') && n >= 3;
  }
  while (std::isalpha(static_cast<unsigned char>(c.peek()))) ++c.i, ++n;
  return n >= 3;
}

// [+|-]hh[:mm[:ss]] with hh up to `max_hours`.
bool hms(Cursor &c, int max_hours, int32_t *out) {
  int sign = 1;
  if (c.take('-')) sign = -1;
  else c.take('+');
  int h, m = 0, s = 0;
  if (!c.number(3, &h) || h > max_hours) return false;
  if (c.take(':')) {
    if (!c.number(2, &m) || m > 59) return false;
    if (c.take(':') && (!c.number(2, &s) || s > 59)) return false;
  }
  *out = sign * (h * 3600 + m * 60 + s);
  return true;
}

bool rule(Cursor &c, TimeZone::Rule *r) {
  r->time = 2 * 3600;
  if (c.take('M')) {
    r->kind = 'M';
    if (!c.number(2, &r->month) || r->month < 1 || r->month > 12 || !c.take('.') || !c.number(1, &r->week) ||
        r->week < 1 || r->week > 5 || !c.take('.') || !c.number(1, &r->day) || r->day > 6)
      return false;
  } else if (c.take('J')) {
    r->kind = 'J';
    if (!c.number(3, &r->day) || r->day < 1 || r->day > 365) return false;
  } else {
    r->kind = 'D';
    if (!c.number(3, &r->day) || r->day > 365) return false;
  }
  if (c.take('/') && !hms(c, 167, &r->time)) return false;
  return true;
}

// Local-time seconds since the epoch at which a rule fires in `year`.
int64_t rule_local(const TimeZone::Rule &r, int year) {
  int64_t day;
  if (r.kind == 'J') {
    day = days_from_civil(year, 1, 1) + r.day - 1 + (leap(year) && r.day >= 60);
  } else if (r.kind == 'D') {
    day = days_from_civil(year, 1, 1) + r.day;
  } else {
    int64_t first = days_from_civil(year, r.month, 1);
    int64_t dow = floor_mod(first + 4, 7);  // 1970-01-01 was a Thursday; 0 = Sunday
    int mday = 1 + static_cast<int>((r.day - dow + 7) % 7) + 7 * (r.week - 1);
    while (mday > days_in_month(year, r.month)) mday -= 7;
    day = first + mday - 1;
  }
  return day * 86400 + r.time;
}

}  // namespace

bool parse_time_zone(std::string_view text, TimeZone *out) {
  if (text.empty() || text.size() > 128) return false;
  Cursor c{text};
  TimeZone tz;
  if (!name(c) || !hms(c, 24, &tz.std_offset)) return false;
  if (!c.end()) {
    if (!name(c)) return false;
    tz.has_dst = true;
    tz.dst_offset = tz.std_offset - 3600;
    if (!c.end() && c.peek() != ',' && !hms(c, 24, &tz.dst_offset)) return false;
    // Without rules, the United States rules apply, as the C library does.
    tz.start = {'M', 0, 2, 3, 2 * 3600};
    tz.end = {'M', 0, 1, 11, 2 * 3600};
    if (c.take(',')) {
      if (!rule(c, &tz.start) || !c.take(',') || !rule(c, &tz.end)) return false;
    }
  }
  if (!c.end()) return false;
  *out = tz;
  return true;
}

int64_t local_shift(const TimeZone &tz, int64_t utc, bool daylight_savings) {
  if (!tz.has_dst || !daylight_savings) return -static_cast<int64_t>(tz.std_offset);
  int year = civil_from_seconds(utc - tz.std_offset).year;
  int64_t start = rule_local(tz.start, year) + tz.std_offset;  // to UTC from standard time
  int64_t end = rule_local(tz.end, year) + tz.dst_offset;      // to UTC from daylight time
  bool dst = start < end ? (utc >= start && utc < end) : (utc >= start || utc < end);
  return -static_cast<int64_t>(dst ? tz.dst_offset : tz.std_offset);
}

}  // namespace vesk_camera
