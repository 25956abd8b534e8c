// SPDX-License-Identifier: MIT
// Who holds the camera's bounded resources (event subscriptions, recording
// searches, smart searches) and how much of each one account may take.
//
// Every subscription and search belongs to the account that made it.  Only
// that account, or an Administrator, may use it; to anybody else it does
// not exist.  Of each kind's capacity, one non-administrator account may
// hold at most its share (a quarter by default), and a reserve (a quarter
// by default) is kept that only Administrators can take, so that a User
// filling what it may leaves the VMS's administrator account room.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesk_camera {

// The account a request was served for: its name (empty when served
// anonymously) and whether it is an Administrator.  With no users
// configured everybody is the same anonymous Administrator.
struct Owner {
  std::string name;
  bool administrator = false;
};

// How a capacity is shared, in percent of it.
struct Shares {
  unsigned per_account = 25;  // the most one non-administrator account holds
  unsigned reserved = 25;     // kept for Administrators
};
// False for a share outside 1..100 or a reserve outside 0..99.
bool valid_shares(Shares shares);

// Whether `who` may take one more of `capacity` slots, shared as `shares`
// says, when `holders` hold the slots in use (one entry per slot in use).
struct Holder {
  std::string_view name;
  bool administrator;
};
bool may_take(const Shares &shares, const Owner &who, size_t capacity, const std::vector<Holder> &holders);

// Whether `who` may use what `holder` made.
bool may_use(const Owner &who, const Owner &holder);

}  // namespace vesk_camera
