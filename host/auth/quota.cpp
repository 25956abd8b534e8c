// SPDX-License-Identifier: MIT
#include "host/auth/quota.h"

#include <algorithm>

namespace vesk_camera {

bool valid_shares(Shares s) { return s.per_account >= 1 && s.per_account <= 100 && s.reserved <= 99; }

bool may_take(const Shares &s, const Owner &who, size_t capacity, const std::vector<Holder> &holders) {
  // A capacity of zero ends here too, so capacity - 1 below cannot wrap.
  if (holders.size() >= capacity) return false;
  if (who.administrator) return true;
  // At least one each, and the reserve never all of it.
  const size_t per_account = std::max<size_t>(1, capacity * s.per_account / 100);
  // Division rounds the reserve down: 10 slots at 25 percent keep 2 back, leaving 8.
  const size_t for_others = capacity - std::min(capacity - 1, capacity * s.reserved / 100);
  size_t others = 0, own = 0;
  for (const Holder &h : holders) {
    // An Administrator's slot counts toward the capacity check above, not toward the limit on
    // others.
    if (h.administrator) continue;
    ++others;
    if (h.name == who.name) ++own;
  }
  return others < for_others && own < per_account;
}

// Two empty names match, so anonymous callers share what they made.
bool may_use(const Owner &who, const Owner &holder) { return who.administrator || who.name == holder.name; }

}  // namespace vesk_camera
