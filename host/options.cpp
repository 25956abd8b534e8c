// SPDX-License-Identifier: MIT
#include "host/options.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/discovery/discovery.h"
#include "host/net/endpoint.h"
#include "host/stream/rtsp.h"

#ifndef VESK_VERSION
// A build may define this beforehand; the fallback applies only when it did not. The value has to
// be a string literal, because man_page() and the --version answer join it to neighbouring
// literals at compile time.
#define VESK_VERSION "unknown"
#endif

namespace vesk_camera {

// The other members take their defaults in the class; these two start here. rtsp begins as
// whatever stream_built() reports and --no-rtsp can only clear it: no option turns it on.
CameraOptions::CameraOptions() : rtsp_port(kDefaultRtspPort), rtsp(stream_built()) {}

namespace {

// A decimal integer in [min, max], the whole text.
template <typename T>
bool number(const char *text, long long min, long long max, T *out) {
  // strtoll turns "" into 0 and leaves `end` at the terminator, so without this test an empty
  // value would pass as 0 wherever 0 is in range.
  if (!text || !*text) return false;
  char *end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an error left by an
  // earlier call would make a good number look bad.
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  // The range is tested on the long long, before the cast, so 65536 for a port is refused and not
  // narrowed. In "80x" `end` stops at the x, which is refused too. On failure *out keeps its old
  // value.
  if (errno || *end || v < min || v > max) return false;
  *out = static_cast<T>(v);
  // Reached only for a value within [min, max]; the caller picks bounds that fit T, since the cast
  // itself checks nothing.
  return true;
}

// HOST:PORT, with the host of an IPv6 address in brackets.  The host is a
// numeric address: a name is never looked up, and is refused saying so.
bool listen_address(const std::string &text, ServerOptions *o, std::string *why) {
  std::string host, port;
  // In "[::1]:8080" the bracket closes at index 4 and the colon must be at 5, which gives the host
  // "::1" and the port "8080". The colons inside the brackets are never taken for the separator.
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    // The size test comes before text[close + 1] is read, so "[::1]" without a port ends here. No
    // reason is set, and the error line then falls back to "bad --listen".
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    size_t colon = text.rfind(':');
    // First and last colon must be the same one. "::1:8080" has several and is refused, as nothing
    // tells where its address ends and its port begins.
    if (colon == std::string::npos || text.find(':') != colon) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  int p;
  if (host.empty() || !number(port.c_str(), 0, 65535, &p)) return false;
  // Sized for the larger of the two families, so an IPv4 result fits as well. The converted bytes
  // are dropped; only whether the conversion succeeded matters.
  unsigned char address[sizeof(struct in6_addr)];
  if (inet_pton(text[0] == '[' ? AF_INET6 : AF_INET, host.c_str(), address) != 1) {
    *why = "needs a numeric address (127.0.0.1, 0.0.0.0, [::1], [::]), not a host name";
    return false;
  }
  // Host and port are stored together once all checks have passed, so a refused value changes
  // neither. The host is kept without its brackets.
  o->host = host;
  o->port = p;
  return true;
}

// `previous` is null until one option has been stored, hence the test before strcmp. Only the
// option directly before counts: with "--user a --timeout 5 --password x" the password no longer
// follows its user.
bool follows(const CameraOptions &o, const char *option) { return o.previous && !std::strcmp(o.previous, option); }

// Lets a setter give its reason and fail in one return statement; the result is false in every
// case.
bool refuse(std::string *why, const char *reason) {
  *why = reason;
  return false;
}

// A file name, which may not be empty.
bool file(std::string *into, const char *value) {
  *into = value;
  // The value is stored even when it is empty, but the false result ends parsing with an error.
  return !into->empty();
}

bool endpoint_prefix(const char *value, std::vector<std::string> *into, std::string *why) {
  // The parsed form serves only as a check. What is kept is the text as typed, appended, so that
  // repeating the option adds prefixes and does not replace them.
  if (!parse_endpoint(value)) return refuse(why, "needs http://HOST[:PORT][/PATH] (no '@', '\\', '#' or white space)");
  into->push_back(value);
  return true;
}

using O = CameraOptions;
using Why = std::string;

// The options, in the order --help lists them.  A row's setter checks and
// stores its value; checks that span options are in finish() below.
const Option kOptions[] = {
    {"--listen", "HOST:PORT",
     "address to serve on (default 127.0.0.1:8080; IPv6 as [::1]:8080; port 0 picks a free one)",
     [](O &o, const char *v, Why *why) { return listen_address(v, &o.server, why); }},
    {"--workers", "N",
     "worker threads running the requests that may block (default 4; the others are served by the I/O "
     "thread); connections waiting for a request, or still sending one, "
     "hold none",
     [](O &o, const char *v, Why *) { return number(v, 1, 1024, &o.server.workers); }},
    {"--max-requests", "N", "requests per keep-alive connection, 0 = no limit (default 100)",
     [](O &o, const char *v, Why *) { return number(v, 0, 1000000, &o.server.max_requests); }},
    {"--timeout", "SECONDS",
     "how long a connection may wait idle, a request body take to arrive and a response wait for the client "
     "(default 10); a request head must arrive within 5 seconds or this, whichever is shorter",
     [](O &o, const char *v, Why *) { return number(v, 1, 3600, &o.server.timeout); }},
    {"--max-size", "BYTES",
     "largest request body accepted (default 65536: every ONVIF request fits with room to spare; larger ones "
     "get HTTP 413)",
     [](O &o, const char *v, Why *) { return number(v, 1024, 1LL << 30, &o.server.max_size); }},
    {"--max-connections", "N",
     "open connections in all (default 4096); when full, the one that has waited longest for a request is "
     "closed for a new one",
     [](O &o, const char *v, Why *) { return number(v, 1, 1000000, &o.server.max_connections); }},
    {"--max-per-peer", "N", "open connections of one client address (default 256)",
     [](O &o, const char *v, Why *) { return number(v, 1, 1000000, &o.server.max_per_peer); }},
    {"--tls-cert", "FILE",
     "serve HTTPS (TLS 1.2 or later) instead of HTTP, with this PEM certificate chain (the camera's "
     "certificate first) and the key of --tls-key; the addresses the camera hands out are https ones",
     [](O &o, const char *v, Why *) { return file(&o.server.tls_certificate, v); }},
    {"--tls-key", "FILE", "the unencrypted PEM private key of --tls-cert's certificate",
     [](O &o, const char *v, Why *) { return file(&o.server.tls_key, v); }},
    {"--user", "NAME",
     "with --password TEXT [--level LEVEL] right after it: a user allowed to call protected operations "
     "(repeatable); LEVEL is Administrator (default), Operator or User",
     [](O &o, const char *v, Why *) {
       // Opens a new group that a following --password and --level fill in through users.back().
       // has_password stays false until then, and finish() refuses a group left that way.
       o.users.push_back(UserOption{v, "", "Administrator", false});
       return true;
     }},
    {"--password", "TEXT", nullptr,
     [](O &o, const char *v, Why *why) {
       // This test also guards the next lines: a directly preceding --user has just appended an
       // entry, so users.back() exists and is the one meant.
       if (!follows(o, "--user")) return refuse(why, "must follow --user NAME");
       o.users.back().password = v;
       // A flag of its own, since an empty password is still a given one: --password "" passes
       // finish(), while leaving the option out does not.
       o.users.back().has_password = true;
       return true;
     }},
    {"--level", "LEVEL", nullptr,
     [](O &o, const char *v, Why *why) {
       // Following --password implies following --user as well, because --password insists on it.
       // A second --level in a row is refused, as its predecessor is then --level. The level's
       // text is not checked here.
       if (!follows(o, "--password")) return refuse(why, "must follow --user NAME --password TEXT");
       o.users.back().level = v;
       return true;
     }},
    {"--users", "FILE",
     "users from a file of name:password[:level] lines (without users every request is served anonymously)",
     [](O &o, const char *v, Why *) {
       // Files pile up in the order given. Their number matters later: sim_options() passes a file
       // on for keeping user changes only when there is exactly one.
       o.users_files.push_back(v);
       return true;
     }},
    {"--state", "FILE",
     "keep the camera's settings (hostname, scopes, network, discovery mode, clock, imaging, video sources and encoders, "
     "OSDs, PTZ home, presets, tours and tracks, privacy masks, analytics, relay modes) in FILE: read at "
     "start, written shortly after each change and kept across reboots; factory default clears them.  A "
     "missing FILE starts from the factory settings; a FILE the camera cannot take stops it at start",
     [](O &o, const char *v, Why *) { return file(&o.state_file, v); }},
    {"--allow-cleartext-passwords", nullptr,
     "also accept passwords in clear on plain HTTP: HTTP Basic credentials and WS-Security PasswordText "
     "tokens, for old clients that know nothing else (the camera warns at start).  By default they are "
     "accepted over TLS only, since on plain HTTP anyone on the path reads them; Digest works everywhere",
     [](O &o, const char *, Why *) {
       o.cleartext_passwords = true;
       return true;
     }},
    {"--replay-cache", "N",
     "room for N password digest tokens of a typical size in the cache that refuses their replays "
     "(default: what 2 MiB holds, over 20000); the same as --replay-cache-bytes N times 70 to 90",
     [](O &o, const char *v, Why *) { return number(v, 1, 1LL << 26, &o.replay_cache); }},
    {"--replay-cache-bytes", "BYTES",
     "the size of that cache in bytes (default 2097152).  A token is kept until it goes stale, at most 9 "
     "minutes; when the cache is full its oldest tokens go, and tokens no newer than a forgotten one are "
     "refused, never accepted unrecorded",
     [](O &o, const char *v, Why *) { return number(v, 1024, 1LL << 30, &o.replay_cache_bytes); }},
    {"--replay-share", "PERCENT",
     "the most of that cache the tokens of one user who is not an Administrator may fill (default 25): a "
     "user who sends more pushes out its own oldest tokens, nobody else's; Administrators may fill all of it",
     [](O &o, const char *v, Why *) { return number(v, 1, 100, &o.replay_share); }},
    {"--replay-reserve", "PERCENT",
     "the part of that cache only Administrators fill (default 25), so that other users together never "
     "crowd them out",
     [](O &o, const char *v, Why *) { return number(v, 0, 99, &o.replay_reserve); }},
    {"--allow-reroute", "URL-PREFIX",
     "WS-Addressing replies and faults may be sent to ReplyTo and FaultTo endpoints on this prefix's host and "
     "port, under its path, e.g. http://192.0.2.5:8080/ (repeatable; without it nothing is rerouted)",
     [](O &o, const char *v, Why *why) { return endpoint_prefix(v, &o.allow_reroute, why); }},
    {"--allow-consumer", "URL-PREFIX",
     "event notifications may be pushed only to consumers on this prefix's host and port, under its path "
     "(repeatable); a host name in it is looked up at each push and must give ordinary unicast addresses. "
     "Without it (changed default) only consumers whose host is an ordinary unicast IP address, written "
     "plainly (192.0.2.5, [2001:db8::5]): no names, loopback, link-local, multicast, broadcast or camera "
     "addresses",
     [](O &o, const char *v, Why *why) { return endpoint_prefix(v, &o.allow_consumer, why); }},
    {"--push-to-subscriber-only", nullptr, "a consumer must be on the address its subscriber calls from",
     [](O &o, const char *, Why *) { o.push_to_subscriber_only = true;
       return true; }},
    {"--user-share", "PERCENT",
     "the most of the event subscriptions (64), of the recording searches (16) and of the smart searches (16) "
     "that one account below Administrator may hold, in percent of each (default 25; at least one each); "
     "subscriptions and searches belong to the account that made them, and only it and Administrators can "
     "use them",
     [](O &o, const char *v, Why *) { return number(v, 1, 100, &o.user_share); }},
    {"--admin-reserve", "PERCENT",
     "the share of each of them kept for Administrators: accounts below Administrator together hold at most "
     "the rest (default 25)",
     [](O &o, const char *v, Why *) { return number(v, 0, 99, &o.admin_reserve); }},
    {"--no-discovery", nullptr,
     "not discoverable: no WS-Discovery (by default the camera answers probes on UDP 3702 and announces "
     "itself, unless it serves on a loopback address, which no other machine could reach)",
     [](O &o, const char *, Why *) { o.discovery = false;
       return true; }},
    {"--discovery-uuid", "urn:uuid:UUID",
     "the endpoint address discovery names the camera by, a UUID URN such as "
     "urn:uuid:6ba7b810-9dad-11d1-80b4-00c04fd430c8 (default: derived from the machine and the port served on)",
     [](O &o, const char *v, Why *why) {
       // The check runs before the store, so discovery_uuid is either empty or a value that
       // valid_urn_uuid() accepted.
       if (!valid_urn_uuid(v)) return refuse(why, "needs urn:uuid:UUID");
       o.discovery_uuid = v;
       return true;
     }},
    {"--search-step", "MS",
     "how long one step of the simulated recording index scan takes (default 100); each step finds one more "
     "recording or 50 more events of a search, so result requests may wait for them",
     [](O &o, const char *v, Why *) { return number(v, 0, 86400000, &o.search_step_ms); }},
    {"--rtsp-port", "N",
     "port of the RTSP stream at each profile's stream URI (default 8554; 0 picks a free one), on the --listen "
     "address; needs the same credentials as the services when users are configured",
     [](O &o, const char *v, Why *) { return number(v, 0, 65535, &o.rtsp_port); }},
    {"--no-rtsp", nullptr,
     "serve no stream: stream URIs still name the RTSP port, 8554 for 0 (also what a build without GStreamer's "
     "RTSP server does)",
     [](O &o, const char *, Why *) { o.rtsp = false;
       // rtsp_port is left as it is, so the order of --no-rtsp and --rtsp-port does not matter;
       // sim_options() combines the two.
       return true; }},
    {"--no-element-retry", nullptr,
     "refuse a request whose SOAP action names no operation instead of dispatching it again by its body "
     "element",
     [](O &o, const char *, Why *) { o.element_retry = false;
       return true; }},
};

// Checks that span options, once every row has been read.
bool finish(const CameraOptions &o, std::string *line) {
  // Catches what the --password setter cannot see: "--user a --user b --password x" leaves the
  // first user without one, and so does a --user at the very end.
  for (const UserOption &u : o.users)
    if (!u.has_password) return *line = "--user " + u.name + " needs --password TEXT after it", false;
  // The two tests differ only when exactly one of the files was given; neither (HTTP) and both
  // (HTTPS) pass.
  if (o.server.tls_certificate.empty() != o.server.tls_key.empty())
    return *line = "--tls-cert and --tls-key go together", false;
  return true;
}

// Names must match in full: there are no abbreviations, and "--workers=4" is an unknown option.
// The row returned lies in the static table, so pointers into it stay valid after parsing.
const Option *find(const char *name) {
  for (const Option &row : kOptions)
    if (!std::strcmp(row.name, name)) return &row;
  return nullptr;
}

// Prints the line in its final shape. parse_options() drops the false through the comma operator
// and returns ParseOutcome::error in its place.
bool error(std::FILE *err, const std::string &line) {
  std::fprintf(err, "vesk-camera: %s (see --help)\n", line.c_str());
  return false;
}

// Appends `text` wrapped at `width` columns, every line indented by `indent`.
void wrap(std::string *out, const char *text, size_t indent, size_t width, size_t column) {
  std::string word;
  // Writes the collected word, if there is one. Two spaces in a row give an empty second word,
  // which is skipped, so double spaces in the help texts come out single.
  auto flush = [&] {
    if (word.empty()) return;
    // The 1 counts the space before the word. With a width of 100 and column at 95, a word of four
    // letters ends at 100 and stays, while one of five goes to the next line. At the indent no
    // break is made, so an overlong word cannot cause blank lines; it just runs past the width.
    if (column > indent && column + 1 + word.size() > width) {
      *out += '\n';
      out->append(indent, ' ');
      column = indent;
    } else if (column > indent) {
      *out += ' ';
      ++column;
    }
    *out += word;
    column += word.size();
    word.clear();
  };
  for (const char *p = text; *p; ++p)
    if (*p == ' ')
      flush();
    else
      word += *p;
  // The last word has no space after it to flush it.
  flush();
  *out += '\n';
}

}  // namespace

std::string usage_text() {
  // Help text starts at column 23 and lines end by column 100.
  constexpr size_t kIndent = 23, kWidth = 100;
  std::string out = "usage: vesk-camera [options]\n";
  auto row = [&](std::string head, const char *help) {
    head = "  " + head;
    out += head;
    // At least one space must separate the option from its help. "  --listen HOST:PORT" has 20
    // characters and gets 3 spaces; "  --allow-reroute URL-PREFIX" has 28, so its help starts on
    // the next line.
    if (head.size() + 1 > kIndent) {
      out += '\n';
      out.append(kIndent, ' ');
    } else {
      out.append(kIndent - head.size(), ' ');
    }
    // The cursor already stands at the indent, which makes wrap() put the first word down without
    // a space or a break.
    wrap(&out, help, kIndent, kWidth, kIndent);
  };
  // Rows without help are left out: --password and --level are described in the text of --user.
  for (const Option &o : kOptions)
    if (o.help) row(o.argument ? std::string(o.name) + " " + o.argument : std::string(o.name), o.help);
  // These three have no table row, since parse_options() answers them itself. Another option of
  // this kind has to be added there, here and in man_page().
  row("--version", "show the version");
  row("--help", "show this help");
  row("--help-man", "write this help as the manual page vesk-camera(1), in roff");
  return out;
}

namespace {

// Text for roff: backslashes and minus signs escaped, and a line that
// would start with a control character kept as text.
std::string roff(const char *text) {
  std::string out;
  for (const char *p = text; *p; ++p) {
    // "--tls-key" becomes "\-\-tls\-key". An unescaped backslash would start a roff escape, and a
    // bare minus may be typeset as a hyphen, which does not work when copied to a shell.
    if (*p == '\\')
      out += "\\e";
    else if (*p == '-')
      out += "\\-";
    else
      out += *p;
  }
  // roff reads a line starting with a dot or an apostrophe as a request. The zero-width \& in
  // front prevents that. Checking the first character is enough as long as the text holds no
  // newline.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string man_page() {
  // The fixed text does not go through roff(), so its minus signs and font changes are escaped by
  // hand, and additions to it must be as well.
  std::string out =
      ".TH VESK\\-CAMERA 1 \"\" \"vesk\\-camera " VESK_VERSION "\" \"User Commands\"\n"
      ".SH NAME\n"
      "vesk\\-camera \\- the reference ONVIF camera daemon of libvesk_server\n"
      ".SH SYNOPSIS\n"
      ".B vesk\\-camera\n"
      "[\\fIoptions\\fR]\n"
      ".SH DESCRIPTION\n"
      "A simulated IP camera served over ONVIF by libvesk_server: the device, media, imaging, device\\-IO, "
      "PTZ, event, analytics, recording search, replay, receiver and plus services on HTTP or HTTPS, "
      "WS\\-Discovery, an RTSP test stream and JPEG snapshots.  It prints the address it listens on "
      "(\\fBlistening on\\fR \\fIURL\\fR) and, with a stream, where it streams "
      "(\\fBstreaming on\\fR \\fIURL\\fR) on standard output, and stops on SIGINT or SIGTERM.\n"
      ".SH OPTIONS\n";
  // .TP takes the next line as the tag of an indented paragraph and what comes after as its body,
  // so the three parts must stay in this order.
  auto row = [&](const char *name, const char *argument, const char *help) {
    out += ".TP\n";
    // .BI sets its arguments in bold and italic by turns and joins them without a gap. The space
    // between name and argument therefore stands inside the quotes.
    if (argument)
      out += ".BI " + roff(name) + " \" " + roff(argument) + "\"\n";
    else
      out += ".B " + roff(name) + "\n";
    out += roff(help);
    out += "\n";
  };
  for (const Option &o : kOptions)
    if (o.help) row(o.name, o.argument, o.help);
  row("--version", nullptr, "show the version");
  row("--help", nullptr, "show the options");
  row("--help-man", nullptr, "write this manual page (roff)");
  out +=
      ".SH EXIT STATUS\n"
      "0 after a stop by SIGINT or SIGTERM, or after \\fB\\-\\-help\\fR or \\fB\\-\\-version\\fR; "
      "1 when the camera cannot start (an address or port in use, unusable TLS files); 2 on a bad command "
      "line.\n"
      ".SH SEE ALSO\n"
      "The host author's guide, host\\-guide.md, and README.md of libvesk_server.\n";
  return out;
}

ParseOutcome parse_options(int argc, const char *const *argv, CameraOptions *options, std::FILE *out,
                           std::FILE *err) {
  // Options take effect from left to right, straight into *options. When a later one fails, the
  // earlier ones remain stored.
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    // Answered at the point where it is met: "--help --bogus" prints the help, "--bogus --help" is
    // an error. finish() does not run on this way out.
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(usage_text().c_str(), out);
      return ParseOutcome::exit;
    }
    if (!std::strcmp(arg, "--help-man")) {
      std::fputs(man_page().c_str(), out);
      return ParseOutcome::exit;
    }
    if (!std::strcmp(arg, "--version")) {
      std::fputs("vesk-camera " VESK_VERSION "\n", out);
      return ParseOutcome::exit;
    }
    const Option *row = find(arg);
    if (!row) return error(err, std::string("unknown option: ") + arg), ParseOutcome::error;
    const char *value = nullptr;
    if (row->argument) {
      // The next argument is the value whatever it looks like, so "--state --help" names a file
      // called --help. Only the end of the line counts as a missing value.
      if (i + 1 >= argc) return error(err, std::string(arg) + " needs " + row->argument), ParseOutcome::error;
      value = argv[++i];
    }
    std::string why;
    // A flag's setter gets the null value and must not read it.
    if (!row->set(*options, value, &why)) {
      // Without a reason from the setter, "--workers 0" reports "bad --workers: 0"; with one, the
      // reason follows the name, as in "--discovery-uuid needs urn:uuid:UUID: x".
      std::string line = why.empty() ? std::string("bad ") + arg : std::string(arg) + " " + why;
      if (value) line += std::string(": ") + value;
      return error(err, line), ParseOutcome::error;
    }
    // Set after the setter has run, so that follows() compares with the option before and not with
    // the current one.
    options->previous = row->name;
  }
  options->previous = nullptr;
  std::string line;
  // Has to wait for the whole line: --tls-key may come before or after --tls-cert.
  if (!finish(*options, &line)) return error(err, line), ParseOutcome::error;
  return ParseOutcome::run;
}

// Copies the settings the simulation needs; server, state and replay settings are not among them.
// The port rule at the end groups as (rtsp or a nonzero port): with --no-rtsp, port 9000 stays
// 9000 and 0 becomes the default, while with a stream 0 is passed on to pick a free one.
SimOptions sim_options(const CameraOptions &o) {
  SimOptions s;
  // Only the initial -1 is negative, and it leaves the simulation's own default in place. 0 is a
  // real setting that --search-step accepts.
  if (o.search_step_ms >= 0) s.search_step = std::chrono::milliseconds(o.search_step_ms);
  s.allow_consumer = o.allow_consumer;
  s.push_to_subscriber_only = o.push_to_subscriber_only;
  s.shares = {o.user_share, o.admin_reserve};
  // The users themselves come from their options and files in main, which
  // refuses those it cannot use.  Started with one users file: user changes
  // are kept there.
  if (o.users_files.size() == 1) s.accounts.users_file = o.users_files.front();
  s.accounts.cleartext_passwords = o.cleartext_passwords;
  s.accounts.reroutes = o.allow_reroute;
  // Without a stream, port 0 has nothing to pick: the URIs name the default.
  s.rtsp_port = o.rtsp || o.rtsp_port ? o.rtsp_port : kDefaultRtspPort;
  return s;
}

}  // namespace vesk_camera
