// SPDX-License-Identifier: MIT
// Quotas and ownership of the camera's bounded resources: one User cannot
// take all subscriptions or searches (the Administrator keeps room), and
// nobody but an Administrator can use what another account made: to them
// it answers as an unknown token does.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <ctime>
#include <string>
#include <vector>

#include "host/auth/auth.h"
#include "host/auth/quota.h"
#include "host/sim/events_engine.h"
#include "host/sim/plus_store_state.h"
#include "host/sim/search_engine.h"
#include "host/tests/support.h"

using namespace vesk_test;
using vesk_camera::EventEngine;

namespace {

const std::string kXmlns =
    " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
    " xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\" xmlns:tse=\"http://www.onvif.org/ver10/search/wsdl\""
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\""
    " xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\"";
constexpr const char kPassword[] = "Quota-pw-1";

std::string base64(const unsigned char *data, size_t n) {
  std::string out(4 * ((n + 2) / 3) + 1, '\0');
  int len = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()), data, static_cast<int>(n));
  out.resize(static_cast<size_t>(len));
  return out;
}

// A fresh password digest token of `user`.
std::string digest_token(const std::string &user) {
  unsigned char nonce[16];
  EXPECT_EQ(RAND_bytes(nonce, sizeof nonce), 1);
  time_t t = time(nullptr);
  struct tm tm;
  gmtime_r(&t, &tm);
  char created[40];
  strftime(created, sizeof created, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::string material(reinterpret_cast<char *>(nonce), sizeof nonce);
  material += std::string(created) + kPassword;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int dlen = 0;
  EVP_Digest(material.data(), material.size(), digest, &dlen, EVP_sha1(), nullptr);
  return "<wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/"
         "oasis-200401-wss-wssecurity-secext-1.0.xsd\" xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/"
         "oasis-200401-wss-wssecurity-utility-1.0.xsd\"><wsse:UsernameToken><wsse:Username>" +
         user +
         "</wsse:Username><wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
         "oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">" +
         base64(digest, dlen) + "</wsse:Password><wsse:Nonce>" + base64(nonce, sizeof nonce) +
         "</wsse:Nonce><wsu:Created>" + created + "</wsu:Created></wsse:UsernameToken></wsse:Security>";
}

class Quota : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    add_user("admin", kPassword);
    add_user("vms", kPassword);
    add_user("alice", kPassword, "User");
    add_user("bob", kPassword, "User");
    add_user("carol", kPassword, "Operator");
    add_user("dave", kPassword, "User");
  }
  void TearDown() override { reset(); }

 public:
  static void reset() {
    vesk_test::accounts().clear_users();
    vesk_test::sim().events.stop();
    vesk_test::sim().search.reset();
    vesk_test::sim().plus_searches.reset();
  }
  // `body` on `path` as `user`, through the host's serve loop with its
  // security plugins.
  static Reply as(const std::string &user, const std::string &body, const std::string &path) {
    Request r;
    r.xmlns = kXmlns;
    r.path = path;
    r.header = digest_token(user);
    return exchange(body, r, {.security = true, .loop = Loop::host});
  }
};

constexpr const char kEvents[] = "/onvif/events_service";
constexpr const char kSubscriptions[] = "/onvif/events/subscription/";

// A pull-point subscription of `user`: its path, empty when refused.
std::string subscribe(const std::string &user, Reply *reply = nullptr) {
  Reply r = Quota::as(user, "<tev:CreatePullPointSubscription/>", kEvents);
  if (reply) *reply = r;
  if (r.status != 200) return "";
  std::string address = element(r.body, "wsa5:Address");
  size_t at = address.find(kSubscriptions);
  return at == std::string::npos ? "" : address.substr(at);
}

// How many of `tries` subscriptions `user` gets.
int subscriptions_taken(const std::string &user, int tries) {
  int taken = 0;
  for (int i = 0; i < tries; ++i) {
    Reply r;
    if (!subscribe(user, &r).empty()) {
      ++taken;
      continue;
    }
    EXPECT_TRUE(has(r.body, "ter:MaxSubscriptions")) << r.body;
  }
  return taken;
}

TEST(QuotaShares, ShareAndReserveOfACapacity) {
  using vesk_camera::Holder;
  const vesk_camera::Owner alice{"alice", false}, admin{"admin", true};
  auto holders = [](int alices, int others, int admins) {
    std::vector<Holder> h;
    for (int i = 0; i < alices; ++i) h.push_back({"alice", false});
    for (int i = 0; i < others; ++i) h.push_back({"other", false});
    for (int i = 0; i < admins; ++i) h.push_back({"admin", true});
    return h;
  };
  struct Case {
    size_t capacity;
    int alices, others, admins;
    bool alice_may, admin_may;
  } cases[] = {
      {64, 0, 0, 0, true, true},    {64, 15, 0, 0, true, true},  {64, 16, 0, 0, false, true},
      {64, 0, 47, 0, true, true},   {64, 0, 48, 0, false, true}, {64, 10, 38, 15, false, true},
      {64, 0, 0, 63, true, true},   {64, 0, 48, 16, false, false}, {16, 3, 0, 0, true, true},
      {16, 4, 0, 0, false, true},   {16, 0, 12, 0, false, true}, {16, 0, 11, 4, true, true},
      {16, 0, 12, 4, false, false}, {1, 0, 0, 0, true, true},     {1, 0, 0, 1, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << ": " << c.alices << " " << c.others << " " << c.admins);
    EXPECT_EQ(vesk_camera::may_take({}, alice, c.capacity, holders(c.alices, c.others, c.admins)), c.alice_may);
    EXPECT_EQ(vesk_camera::may_take({}, admin, c.capacity, holders(c.alices, c.others, c.admins)), c.admin_may);
  }
  EXPECT_FALSE(vesk_camera::valid_shares({0, 25}));
  EXPECT_FALSE(vesk_camera::valid_shares({25, 100}));
  ASSERT_TRUE(vesk_camera::valid_shares({50, 0}));
  EXPECT_TRUE(vesk_camera::may_take({50, 0}, alice, 16, holders(7, 8, 0)));
  EXPECT_FALSE(vesk_camera::may_take({50, 0}, alice, 16, holders(8, 0, 0)));
  EXPECT_TRUE(vesk_camera::may_use(admin, alice));
  EXPECT_TRUE(vesk_camera::may_use(alice, {"alice", false}));
  EXPECT_FALSE(vesk_camera::may_use(alice, {"bob", false}));
  EXPECT_FALSE(vesk_camera::may_use(alice, admin));
}

// One User takes at most a quarter of the subscriptions; non-administrators
// together leave a quarter to the Administrators, who take the rest.
TEST_F(Quota, SubscriptionsKeepRoomForAdministrators) {
  const int kAll = EventEngine::kMaxSubscriptions, kQuarter = kAll / 4;
  EXPECT_EQ(subscriptions_taken("alice", kAll), kQuarter);
  EXPECT_EQ(subscriptions_taken("bob", kAll), kQuarter);
  EXPECT_EQ(subscriptions_taken("carol", kAll), kQuarter);  // an Operator is no Administrator
  EXPECT_EQ(subscriptions_taken("dave", 4), 0);             // the reserve is the Administrators'
  EXPECT_EQ(subscriptions_taken("admin", kQuarter - 2), kQuarter - 2);
  EXPECT_EQ(subscriptions_taken("vms", kAll), 2);
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), static_cast<size_t>(kAll));
}

// A subscription is its maker's: another User's requests on it answer as
// for an unknown subscription, its maker's and an Administrator's are served.
TEST_F(Quota, SubscriptionsBelongToTheirMaker) {
  const std::string mine = subscribe("alice");
  ASSERT_FALSE(mine.empty());
  const std::string unknown = std::string(kSubscriptions) + std::string(32, 'a');
  const char *requests[] = {
      "<wsnt:Renew><wsnt:TerminationTime>PT1M</wsnt:TerminationTime></wsnt:Renew>",
      "<tev:PullMessages><tev:Timeout>PT0S</tev:Timeout><tev:MessageLimit>1</tev:MessageLimit></tev:PullMessages>",
      "<wsnt:PauseSubscription/>",
      "<wsnt:ResumeSubscription/>",
      "<tev:Seek><tev:UtcTime>2026-01-01T00:00:00Z</tev:UtcTime></tev:Seek>",
      "<tev:SetSynchronizationPoint/>",
      "<wsnt:Unsubscribe/>",  // last: the Administrator ends it
  };
  for (const char *body : requests) {
    SCOPED_TRACE(body);
    Reply foreign = as("bob", body, mine), missing = as("bob", body, unknown);
    EXPECT_NE(foreign.status, 200) << foreign.body;
    EXPECT_EQ(foreign.status, missing.status);
    EXPECT_EQ(foreign.body, missing.body);
    const bool last = std::string(body) == "<wsnt:Unsubscribe/>";
    if (!last) {
      EXPECT_EQ(as("alice", body, mine).status, 200);
    }
    EXPECT_EQ(as("admin", body, mine).status, 200);
  }
  EXPECT_EQ(vesk_test::sim().events.subscriptions(), 0u);
  // The pull point of base notification is its maker's too.
  Reply created = as("alice", "<wsnt:CreatePullPoint/>", kEvents);
  ASSERT_EQ(created.status, 200) << created.body;
  std::string address = element(created.body, "wsa5:Address");
  const std::string point = address.substr(address.find(kSubscriptions));
  EXPECT_NE(as("bob", "<wsnt:GetMessages/>", point).status, 200);
  EXPECT_NE(as("bob", "<wsnt:DestroyPullPoint/>", point).status, 200);
  EXPECT_EQ(as("alice", "<wsnt:GetMessages/>", point).status, 200);
  EXPECT_EQ(as("admin", "<wsnt:DestroyPullPoint/>", point).status, 200);
}

constexpr const char kSearch[] = "/onvif/search_service";
constexpr const char kPlus[] = "/onvif/plus_service";

std::string iso(time_t t) {
  char buf[32];
  struct tm tm;
  gmtime_r(&t, &tm);
  strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// The two kinds of search, each with how it starts, and the requests on a
// search of it (the token spliced in at its place).
struct SearchKind {
  const char *name;
  const char *path;
  std::string start;
  const char *token_element;
  size_t capacity;
  std::vector<std::string> uses;  // each with "@" for the token; the last one ends it
};

std::vector<SearchKind> search_kinds() {
  const time_t now = time(nullptr);
  const std::string span = "<tvx:StartPoint>" + iso(now - 3 * 86400) + "</tvx:StartPoint><tvx:EndPoint>" +
                           iso(now) + "</tvx:EndPoint>";
  return {
      {"recording search",
       kSearch,
       "<tse:FindRecordings><tse:Scope/><tse:KeepAliveTime>PT1M</tse:KeepAliveTime></tse:FindRecordings>",
       "tse:SearchToken",
       vesk_camera::SearchEngine::kMaxSearches,
       {"<tse:GetRecordingSearchResults><tse:SearchToken>@</tse:SearchToken><tse:MaxResults>1</tse:MaxResults>"
        "</tse:GetRecordingSearchResults>",
        "<tse:GetSearchState><tse:SearchToken>@</tse:SearchToken></tse:GetSearchState>",
        "<tse:EndSearch><tse:SearchToken>@</tse:SearchToken></tse:EndSearch>"}},
      {"event search",
       kSearch,
       "<tse:FindEvents><tse:StartPoint>" + iso(now - 86400) +
           "</tse:StartPoint><tse:Scope/><tse:IncludeStartState>false</tse:IncludeStartState>"
           "<tse:KeepAliveTime>PT1M</tse:KeepAliveTime></tse:FindEvents>",
       "tse:SearchToken",
       vesk_camera::SearchEngine::kMaxSearches,
       {"<tse:GetEventSearchResults><tse:SearchToken>@</tse:SearchToken><tse:MaxResults>1</tse:MaxResults>"
        "</tse:GetEventSearchResults>",
        "<tse:GetSearchState><tse:SearchToken>@</tse:SearchToken></tse:GetSearchState>",
        "<tse:EndSearch><tse:SearchToken>@</tse:SearchToken></tse:EndSearch>"}},
      {"smart search",
       kPlus,
       "<tvx:StartRecordingSearch>" + span +
           "<tvx:Scope/><tvx:KeepAliveTime>PT1M</tvx:KeepAliveTime></tvx:StartRecordingSearch>",
       "tvx:SearchToken",
       vesk_camera::PlusSearches::kMaxSearches,
       {"<tvx:GetRecordingSearchResults><tvx:SearchToken>@</tvx:SearchToken></tvx:GetRecordingSearchResults>",
        "<tvx:EndRecordingSearch><tvx:SearchToken>@</tvx:SearchToken></tvx:EndRecordingSearch>"}},
  };
}

std::string with_token(std::string body, const std::string &token) { return body.replace(body.find('@'), 1, token); }

// A search of `kind` by `user`: its token, empty when refused.
std::string start_search(const SearchKind &kind, const std::string &user) {
  Reply r = Quota::as(user, kind.start, kind.path);
  if (r.status != 200) {
    EXPECT_TRUE(has(r.body, "ter:ResourceProblem")) << r.body;
    return "";
  }
  return element(r.body, kind.token_element);
}

int searches_taken(const SearchKind &kind, const std::string &user, int tries) {
  int taken = 0;
  for (int i = 0; i < tries; ++i)
    if (!start_search(kind, user).empty()) ++taken;
  return taken;
}

// Both search services: one User takes a quarter of the searches, the
// non-administrators together leave a quarter to Administrators.
TEST_F(Quota, SearchesKeepRoomForAdministrators) {
  for (const SearchKind &kind : search_kinds()) {
    SCOPED_TRACE(kind.name);
    const int all = static_cast<int>(kind.capacity), quarter = all / 4;
    EXPECT_EQ(searches_taken(kind, "alice", all), quarter);
    EXPECT_EQ(searches_taken(kind, "bob", all), quarter);
    EXPECT_EQ(searches_taken(kind, "carol", all), quarter);
    EXPECT_EQ(searches_taken(kind, "dave", 2), 0);
    EXPECT_EQ(searches_taken(kind, "admin", all), quarter);
    reset();
    SetUp();
  }
}

// A search is its maker's: another User's results, state and end requests
// answer as for an unknown token; its maker and an Administrator are served.
TEST_F(Quota, SearchesBelongToTheirMaker) {
  for (const SearchKind &kind : search_kinds()) {
    SCOPED_TRACE(kind.name);
    const std::string mine = start_search(kind, "alice");
    ASSERT_FALSE(mine.empty());
    const std::string unknown = mine.substr(0, mine.size() - 4) + (mine.substr(mine.size() - 4) == "abcd" ? "dcba" : "abcd");
    for (size_t i = 0; i < kind.uses.size(); ++i) {
      const std::string &use = kind.uses[i];
      SCOPED_TRACE(use);
      Reply foreign = as("bob", with_token(use, mine), kind.path), missing = as("bob", with_token(use, unknown), kind.path);
      EXPECT_NE(foreign.status, 200) << foreign.body;
      EXPECT_EQ(foreign.status, missing.status);
      EXPECT_EQ(foreign.body, missing.body);
      const bool last = i + 1 == kind.uses.size();
      if (!last) {
        EXPECT_EQ(as("alice", with_token(use, mine), kind.path).status, 200);
      }
      Reply admin = as("admin", with_token(use, mine), kind.path);
      EXPECT_EQ(admin.status, 200) << admin.body;
    }
    // Ended by the Administrator: gone for its maker too.
    Reply gone = as("alice", with_token(kind.uses.back(), mine), kind.path);
    EXPECT_NE(gone.status, 200);
  }
}

// Without users everybody is the one anonymous administrator, as before:
// the whole capacity, and everybody's subscriptions.
TEST(QuotaAnonymous, WithoutUsersEverybodyIsTheAdministrator) {
  vesk_test::accounts().clear_users();
  vesk_test::sim().events.stop();
  Request r;
  r.xmlns = kXmlns;
  r.path = kEvents;
  int taken = 0;
  for (int i = 0; i < EventEngine::kMaxSubscriptions + 1; ++i)
    if (exchange("<tev:CreatePullPointSubscription/>", r, {.loop = Loop::host}).status == 200) ++taken;
  EXPECT_EQ(taken, EventEngine::kMaxSubscriptions);
  vesk_test::sim().events.stop();
}

}  // namespace
