// SPDX-License-Identifier: MIT
// Every row of the dispatch table against the access table: without
// credentials a camera with users answers 401 to everything but the
// pre-authentication operations, and a User or an Operator reaches exactly
// the operations the access policy gives their level.  Each request is the
// operation's bare element, so what answers is the access check, never a
// handler that happens to refuse an empty request first.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/auth/access.h"
#include "host/auth/auth.h"
#include "host/sim/events_engine.h"
#include "host/sim/reset.h"
#include "host/tests/dispatch_rows.h"
#include "host/tests/support.h"

namespace {

using vesk_camera::Access;
using vesk_camera::Level;
using vesk_test::has;
using vesk_test::Reply;

struct Row {
  int row;
  std::string handler;  // "__tds__GetServices"
  std::string element;  // "tds:GetServices"
  const char *action;   // path below the ONVIF root; null for the event rows
};

std::vector<Row> rows() {
  std::vector<Row> out;
  for (const vesk_test::DispatchRow &r : vesk_test::kDispatchRows)
    out.push_back({r.row, std::string("__") + r.infix + "__" + r.op, r.element, r.action});
  return out;
}

const char kXmlns[] =
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\""
    " xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\" xmlns:tmd=\"http://www.onvif.org/ver10/deviceIO/wsdl\""
    " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\" xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\""
    " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" xmlns:tan=\"http://www.onvif.org/ver20/analytics/wsdl\""
    " xmlns:tse=\"http://www.onvif.org/ver10/search/wsdl\" xmlns:trp=\"http://www.onvif.org/ver10/replay/wsdl\""
    " xmlns:trv=\"http://www.onvif.org/ver10/receiver/wsdl\" xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\""
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\"";

// The row's bare request, by its SOAP action where it has one (so that rows
// sharing an element are each reached), with `header` as the SOAP header.
Reply send(const Row &r, const std::string &header) {
  vesk_test::Request request;
  request.xmlns = kXmlns;
  request.header = header;
  if (r.action) request.http_action = std::string("http://www.onvif.org/") + r.action;
  vesk_test::Context context;
  context.security = true;
  // Row 66 is the device-IO binding of the media operation: its request is
  // the media service's element.
  const std::string element = r.row == 66 ? "trt:GetVideoSources" : r.element;
  return vesk_test::exchange("<" + element + "/>", request, context);
}

bool refused(const Reply &r) { return r.status == 401 || has(r.body, "ter:NotAuthorized"); }
// A request the skeleton could not read never reached the access check.
bool unread(const Reply &r) { return has(r.body, "tag name or namespace mismatch"); }

class EveryRow : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
    vesk_test::accounts().clear_users();
    vesk_test::add_user("admin", "adm-pw");
    vesk_test::add_user("operator", "op-pw", "Operator");
    vesk_test::add_user("viewer", "view-pw", "User");
  }
  void TearDown() override {
    vesk_test::accounts().clear_users();
    vesk_test::sim().events.stop();
    vesk_test::sim().reset(vesk_camera::ResetKind::kHard);
  }
};

TEST_F(EveryRow, WithoutCredentialsIsChallengedButThePreAuthenticationOnes) {
  const std::vector<Row> all = rows();
  ASSERT_EQ(all.size(), 163u);
  int open = 0;
  for (const Row &r : all) {
    std::optional<Access> access = vesk_camera::access_of(r.handler.c_str());
    ASSERT_TRUE(access) << r.handler;
    Reply reply = send(r, "");
    ASSERT_FALSE(unread(reply)) << "row " << r.row << " " << r.handler << "\n" << reply.body;
    if (*access == Access::PreAuth) {
      ++open;
      EXPECT_FALSE(refused(reply)) << "row " << r.row << " " << r.handler << "\n" << reply.raw;
    } else {
      EXPECT_EQ(reply.status, 401) << "row " << r.row << " " << r.handler << "\n" << reply.raw;
    }
  }
  EXPECT_GT(open, 0);
}

TEST_F(EveryRow, AsUserAndOperatorReachesWhatTheLevelMay) {
  const struct {
    const char *user, *password;
    Level level;
  } callers[] = {{"viewer", "view-pw", Level::User}, {"operator", "op-pw", Level::Operator}};
  for (const auto &c : callers) {
    int allowed = 0, denied = 0;
    for (const Row &r : rows()) {
      Access access = *vesk_camera::access_of(r.handler.c_str());
      Reply reply = send(r, vesk_test::digest_token(c.user, c.password));
      ASSERT_FALSE(unread(reply)) << "row " << r.row << " " << r.handler << "\n" << reply.body;
      if (vesk_camera::permits(c.level, access)) {
        ++allowed;
        EXPECT_FALSE(refused(reply)) << c.user << ", row " << r.row << " " << r.handler << "\n" << reply.raw;
      } else {
        ++denied;
        EXPECT_TRUE(has(reply.body, "ter:NotAuthorized"))
            << c.user << ", row " << r.row << " " << r.handler << "\n" << reply.raw;
      }
    }
    EXPECT_GT(allowed, 0) << c.user;
    EXPECT_GT(denied, 0) << c.user;
  }
}

}  // namespace
