// SPDX-License-Identifier: MIT
// The command line: values land where the camera reads them, every error is
// one line that points to --help, and --help lists every option.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/options.h"

namespace {

using vesk_camera::CameraOptions;
using vesk_camera::ParseOutcome;

// Runs the command-line parser in process and checks what its caller gets back: the outcome, the
// text on each of the two output streams and the filled options. parse() hands the parser two
// temporary files in place of the standard streams, drain() turns each into a string, and the
// tests inspect the Parsed that results. Calls share no state, since each starts from a default
// CameraOptions and fresh streams, so the order of the tests does not matter.
struct Parsed {
  ParseOutcome outcome;
  std::string out, err;
  CameraOptions options;
};

// The parser leaves the position after the text it wrote, so the rewind is needed before reading;
// C also demands a reposition between writing and reading one stream. Takes ownership of f:
// closing it deletes the temporary file.
std::string drain(std::FILE *f) {
  std::string text;
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

// args holds what follows the program name, which is inserted here as argv[0]. The array has no
// closing null pointer, so the parser has to go by the count.
Parsed parse(std::vector<const char *> args) {
  args.insert(args.begin(), "vesk-camera");
  Parsed p;
  std::FILE *out = std::tmpfile(), *err = std::tmpfile();
  p.outcome = vesk_camera::parse_options(static_cast<int>(args.size()), args.data(), &p.options, out, err);
  p.out = drain(out);
  p.err = drain(err);
  return p;
}

// Zero is a legal value for the port, --max-requests, --search-step and --rtsp-port, and must not
// be mistaken for an option that was not given.
TEST(Options, ValuesReachTheirFields) {
  Parsed p = parse({"--listen", "[::1]:0", "--workers", "7", "--max-requests", "0", "--timeout", "30",
                    "--max-size", "2048", "--max-connections", "9", "--max-per-peer", "3", "--tls-cert", "c.pem",
                    "--tls-key", "k.pem", "--user", "ann", "--password", "pw", "--user", "bob", "--password", "x",
                    "--level", "User", "--users", "u.txt", "--replay-cache", "5", "--allow-reroute",
                    "http://192.0.2.5:8080/", "--allow-consumer", "http://192.0.2.6/events", "--no-discovery",
                    "--discovery-uuid", "urn:uuid:6ba7b810-9dad-11d1-80b4-00c04fd430c8", "--search-step", "0",
                    "--rtsp-port", "0", "--no-rtsp", "--no-element-retry", "--allow-cleartext-passwords",
                    "--replay-cache-bytes", "65536", "--replay-share", "10", "--replay-reserve", "40",
                    "--user-share", "50", "--admin-reserve", "10"});
  ASSERT_EQ(p.outcome, ParseOutcome::run) << p.err;
  const CameraOptions &o = p.options;
  // "[::1]:0" is split at the colon after the bracket, and the host is kept without its brackets.
  EXPECT_EQ(o.server.host, "::1");
  EXPECT_EQ(o.server.port, 0);
  EXPECT_EQ(o.server.workers, 7);
  EXPECT_EQ(o.server.max_requests, 0);
  EXPECT_EQ(o.server.timeout, 30);
  EXPECT_EQ(o.server.max_size, 2048u);
  EXPECT_EQ(o.server.max_connections, 9);
  EXPECT_EQ(o.server.max_per_peer, 3);
  EXPECT_EQ(o.server.tls_certificate, "c.pem");
  EXPECT_EQ(o.server.tls_key, "k.pem");
  // A second --user adds an entry. --password and --level belong to the user named before them, so
  // ann, who has no --level, stays Administrator while bob becomes User.
  ASSERT_EQ(o.users.size(), 2u);
  EXPECT_EQ(o.users[0].name, "ann");
  EXPECT_EQ(o.users[0].level, "Administrator");
  EXPECT_EQ(o.users[1].password, "x");
  EXPECT_EQ(o.users[1].level, "User");
  EXPECT_EQ(o.users_files, std::vector<std::string>{"u.txt"});
  EXPECT_EQ(o.replay_cache, 5u);
  EXPECT_EQ(o.allow_reroute.size(), 1u);
  EXPECT_EQ(o.allow_consumer.size(), 1u);
  EXPECT_FALSE(o.discovery);
  EXPECT_EQ(o.discovery_uuid, "urn:uuid:6ba7b810-9dad-11d1-80b4-00c04fd430c8");
  EXPECT_EQ(o.search_step_ms, 0);
  EXPECT_EQ(o.rtsp_port, 0);
  EXPECT_FALSE(o.rtsp);
  EXPECT_FALSE(o.element_retry);
  EXPECT_TRUE(o.cleartext_passwords);
  EXPECT_EQ(o.replay_cache_bytes, 65536u);
  EXPECT_EQ(o.replay_share, 10u);
  EXPECT_EQ(o.replay_reserve, 40u);
  EXPECT_EQ(o.user_share, 50u);
  EXPECT_EQ(o.admin_reserve, 10u);
}

TEST(Options, NothingGivenKeepsTheDefaults) {
  Parsed p = parse({});
  ASSERT_EQ(p.outcome, ParseOutcome::run);
  EXPECT_EQ(p.options.server.host, "127.0.0.1");
  EXPECT_EQ(p.options.server.port, 8080);
  EXPECT_TRUE(p.options.discovery);
  EXPECT_TRUE(p.options.element_retry);
  EXPECT_FALSE(p.options.cleartext_passwords);
  // -1 stands for no --search-step given, which keeps it apart from an explicit 0.
  EXPECT_EQ(p.options.search_step_ms, -1);
  EXPECT_TRUE(p.out.empty() && p.err.empty());
}

// Each error is its own line, naming what was wrong, and points to --help
// rather than printing the whole usage.
TEST(Options, AnErrorIsOneLineThatPointsToHelp) {
  // line is the message without the program name in front and the help hint behind, which the loop
  // adds. Numbers must be read whole, so "4x" is refused rather than taken as 4, and an IPv6
  // address needs brackets, since "::1:80" does not show where the port begins. An option between
  // --user and --password, or between --password and --level, breaks the chain.
  const struct {
    std::vector<const char *> args;
    const char *line;
  } cases[] = {
      {{"--frobnicate"}, "unknown option: --frobnicate"},
      {{"--workers"}, "--workers needs N"},
      {{"--workers", "0"}, "bad --workers: 0"},
      {{"--workers", "4x"}, "bad --workers: 4x"},
      {{"--max-size", "1023"}, "bad --max-size: 1023"},
      {{"--listen", "localhost"}, "bad --listen: localhost"},
      {{"--listen", "[::1]8080"}, "bad --listen: [::1]8080"},
      {{"--listen", "::1:80"}, "bad --listen: ::1:80"},
      {{"--listen", "localhost:0"},
       "--listen needs a numeric address (127.0.0.1, 0.0.0.0, [::1], [::]), not a host name: localhost:0"},
      {{"--listen", "[camera.local]:80"},
       "--listen needs a numeric address (127.0.0.1, 0.0.0.0, [::1], [::]), not a host name: [camera.local]:80"},
      {{"--listen", "127.0.0.1.5:80"},
       "--listen needs a numeric address (127.0.0.1, 0.0.0.0, [::1], [::]), not a host name: 127.0.0.1.5:80"},
      {{"--rtsp-port", "65536"}, "bad --rtsp-port: 65536"},
      {{"--user-share", "0"}, "bad --user-share: 0"},
      {{"--admin-reserve", "100"}, "bad --admin-reserve: 100"},
      {{"--tls-cert", ""}, "bad --tls-cert: "},
      {{"--tls-cert", "c.pem"}, "--tls-cert and --tls-key go together"},
      {{"--user", "ann"}, "--user ann needs --password TEXT after it"},
      {{"--user", "ann", "--workers", "2", "--password", "pw"}, "--password must follow --user NAME: pw"},
      {{"--password", "pw"}, "--password must follow --user NAME: pw"},
      {{"--user", "a", "--password", "p", "--workers", "2", "--level", "User"},
       "--level must follow --user NAME --password TEXT: User"},
      {{"--discovery-uuid", "6ba7b810"}, "--discovery-uuid needs urn:uuid:UUID: 6ba7b810"},
      {{"--allow-consumer", "http://a@b/"},
       "--allow-consumer needs http://HOST[:PORT][/PATH] (no '@', '\\', '#' or white space): http://a@b/"},
  };
  for (const auto &c : cases) {
    Parsed p = parse(c.args);
    EXPECT_EQ(p.outcome, ParseOutcome::error) << c.line;
    // Equality, not a search, proves that parsing stops at the first error: "--user ann --workers
    // 2 --password pw" reports the stray password and not also that ann has none.
    EXPECT_EQ(p.err, std::string("vesk-camera: ") + c.line + " (see --help)\n");
    EXPECT_TRUE(p.out.empty()) << c.line;
  }
}

TEST(Options, HelpListsEveryOptionAndVersionNamesTheRelease) {
  Parsed help = parse({"--workers", "2", "--help"});
  ASSERT_EQ(help.outcome, ParseOutcome::exit);
  EXPECT_TRUE(help.err.empty());
  for (const char *name : {"--listen HOST:PORT", "--workers N", "--tls-key FILE", "--user NAME", "--users FILE",
                           "--discovery-uuid urn:uuid:UUID", "--no-discovery", "--no-element-retry", "--version",
                           "--help", "--help-man"})
    EXPECT_NE(help.out.find(std::string("  ") + name), std::string::npos) << name;
  // start moves just past each newline, so nl - start is the line's length without it.
  size_t longest = 0, start = 0;
  for (size_t nl; (nl = help.out.find('\n', start)) != std::string::npos; start = nl + 1)
    longest = std::max(longest, nl - start);
  EXPECT_LE(longest, 100u);

  Parsed version = parse({"--version"});
  ASSERT_EQ(version.outcome, ParseOutcome::exit);
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(version.out.rfind("vesk-camera ", 0), 0u);
}

}  // namespace
