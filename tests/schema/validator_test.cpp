// SPDX-License-Identifier: MIT
// The schema validator every response check relies on (validate.sh over the
// vendored ONVIF schemas).  A validator that passes everything, skips what it
// cannot read or quietly does nothing without its tools would make every
// schema check in the suite worthless, so it is checked against messages
// whose verdict is known.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The envelope's namespace alone sets the SOAP version of a message. This one is the default of
// envelope(), so a case that wants SOAP 1.1 has to pass kSoap11 as the third argument.
const std::string kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
const std::string kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
// Starts with a space so that it can be spliced straight behind an element name or another
// attribute. Message fragments use these prefixes without declaring them, so they are well-formed
// only inside envelope() or with kNs spliced into their own start tag.
const std::string kNs =
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\""
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\""
    " xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\"";

std::string envelope(const std::string &body, const std::string &header = "", const std::string &soap = kSoap12) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:Envelope xmlns:s=\"" + soap + "\"" + kNs + ">\n" +
         (header.empty() ? "" : "<s:Header>" + header + "</s:Header>\n") + "<s:Body>" + body +
         "</s:Body>\n</s:Envelope>\n";
}

// The fields go in exactly as given, so a case can leave one out or swap two and get a message
// that is well-formed but breaks the schema.
std::string device_information(const std::string &fields) {
  return "<tds:GetDeviceInformationResponse>" + fields + "</tds:GetDeviceInformationResponse>";
}
const std::string kInformation =
    device_information("<tds:Manufacturer>Vesk</tds:Manufacturer><tds:Model>VC-100</tds:Model>"
                       "<tds:FirmwareVersion>1.0</tds:FirmwareVersion><tds:SerialNumber>7</tds:SerialNumber>"
                       "<tds:HardwareId>1</tds:HardwareId>");

// Only the DateTimeType varies. NTP gives a valid message and GPS one that differs in that value
// alone, so an error can come from nothing else.
std::string date_time(const std::string &type) {
  return "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>" + type +
         "</tt:DateTimeType><tt:DaylightSavings>false</tt:DaylightSavings><tt:UTCDateTime><tt:Time>"
         "<tt:Hour>1</tt:Hour><tt:Minute>2</tt:Minute><tt:Second>3</tt:Second></tt:Time><tt:Date>"
         "<tt:Year>2024</tt:Year><tt:Month>1</tt:Month><tt:Day>5</tt:Day></tt:Date></tt:UTCDateTime>"
         "</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>";
}

// The first literal is made a std::string because the conditional yields a plain char pointer, and
// two pointers cannot be added.
std::string pull_messages(bool with_termination) {
  return std::string("<tev:PullMessagesResponse><tev:CurrentTime>2024-01-01T00:00:00Z</tev:CurrentTime>") +
         (with_termination ? "<tev:TerminationTime>2024-01-01T00:01:00Z</tev:TerminationTime>" : "") +
         "</tev:PullMessagesResponse>";
}

// Not part of kNs, so each message for the plus service declares these prefixes on its own
// operation element.
const std::string kPlusNs = " xmlns:tvx=\"http://www.onvif.org/ver10/plus/wsdl\""
                            " xmlns:tvxt=\"http://www.onvif.org/ver10/plus/schema\"";
// `state` is the only part that varies: Paused is expected to pass and Parked to fail on the
// enumeration.
std::string plus_tracks(const std::string &state) {
  return "<tvx:GetTracksResponse" + kPlusNs + "><tvx:Track token=\"Track_1\"><tvxt:Name>Gate</tvxt:Name><tvxt:Status>"
         "<tvxt:State>" + state + "</tvxt:State></tvxt:Status><tvxt:AutoStart>false</tvxt:AutoStart></tvx:Track>"
         "</tvx:GetTracksResponse>";
}

std::string http_head(const std::string &extra) {
  return "HTTP/1.1 200 OK\r\nServer: vesk\r\nContent-Type: application/soap+xml; charset=utf-8\r\n" + extra + "\r\n";
}

// The body in chunks of `size` bytes, which cut through lines and tags.
std::string chunked(const std::string &body, size_t size) {
  std::string out;
  char line[32];
  // `size` must be above zero, or `at` would not advance.
  for (size_t at = 0; at < body.size(); at += size) {
    // Chunk sizes are written in hexadecimal, so a full chunk of 37 bytes is announced as 25. The
    // minimum gives the last chunk its true, shorter length.
    std::snprintf(line, sizeof line, "%zx\r\n", std::min(size, body.size() - at));
    out += line + body.substr(at, size) + "\r\n";
  }
  // The chunk of size zero ends the body. An empty body consists of it alone.
  return out + "0\r\n\r\n";
}

// The s prefix comes from envelope(), which must be called with the SOAP 1.2 namespace for this
// Code and Reason form. The SOAP 1.1 fault in kCases has faultcode and faultstring instead.
const std::string kSoap12Fault =
    "<s:Fault><s:Code><s:Value>s:Sender</s:Value></s:Code><s:Reason><s:Text xml:lang=\"en\">no</s:Text>"
    "</s:Reason></s:Fault>";
const std::string kSecurity =
    "<wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\">"
    "<wsse:UsernameToken><wsse:Username>admin</wsse:Username></wsse:UsernameToken></wsse:Security>";

// One message and the verdict expected for it. The name also becomes the file name and part of a
// shell command, so it must be unique and free of quotes and slashes; a second case of the same
// name would overwrite the first one's file.
struct Case {
  const char *name;
  std::string message;
  const char *verdict;  // ok, fault or invalid
  // An empty string accepts whatever reason is given, since it is found in any text.
  const char *error;    // for invalid: a part of the reason given
};

// Built at start-up from the strings above, which must stay defined before it: within one source
// file such objects are initialised in order of definition. In BareElement, 33 is the length of
// "<tds:GetDeviceInformationResponse", so kNs lands just before the closing bracket of the start
// tag. Renaming that element means changing the number.
const Case kCases[] = {
    {"Soap12Answer", envelope(kInformation), "ok", ""},
    {"Soap11Answer", envelope(kInformation, "", kSoap11), "ok", ""},
    {"BareElement", "<?xml version=\"1.0\"?>\n" + kInformation.substr(0, 33) + kNs + kInformation.substr(33), "ok",
     ""},
    {"DefaultNamespace", envelope("<GetSystemDateAndTime xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/>"), "ok",
     ""},
    {"BehindHttpHead", http_head("Content-Length: " + std::to_string(envelope(kInformation).size()) + "\r\n") +
     envelope(kInformation), "ok", ""},
    {"ChunkedBehindHttpHead", http_head("Transfer-Encoding: chunked\r\n") + chunked(envelope(kInformation), 37), "ok",
     ""},
    {"AddressingAndSecurityHeaders",
     envelope(kInformation,
              "<wsa5:Action s:mustUnderstand=\"true\">http://www.onvif.org/ver10/device/wsdl/"
              "GetDeviceInformationResponse</wsa5:Action><wsa5:RelatesTo>urn:uuid:1</wsa5:RelatesTo>" + kSecurity),
     "ok", ""},
    {"EventsOverOasisSchemas", envelope(pull_messages(true)), "ok", ""},
    {"DateAndTime", envelope(date_time("NTP")), "ok", ""},
    {"Soap12Fault", envelope(kSoap12Fault), "fault", ""},
    {"Soap11Fault",
     envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>no</faultstring></s:Fault>", "", kSoap11),
     "fault", ""},
    {"MissingElement",
     envelope(device_information("<tds:Manufacturer>V</tds:Manufacturer><tds:Model>M</tds:Model>"
                                 "<tds:FirmwareVersion>1</tds:FirmwareVersion><tds:HardwareId>1</tds:HardwareId>")),
     "invalid", "SerialNumber"},
    {"ElementsOutOfOrder",
     envelope(device_information("<tds:Model>M</tds:Model><tds:Manufacturer>V</tds:Manufacturer>"
                                 "<tds:FirmwareVersion>1</tds:FirmwareVersion><tds:SerialNumber>7</tds:SerialNumber>"
                                 "<tds:HardwareId>1</tds:HardwareId>")),
     "invalid", "Expected is ( {http://www.onvif.org/ver10/device/wsdl}Manufacturer )"},
    {"MisspeltOperation", envelope("<tds:GetDeviceInfo/>"), "invalid", "No matching global element declaration"},
    {"OperationInAnotherService", envelope("<trt:GetDeviceInformation/>"), "invalid",
     "No matching global element declaration"},
    {"OperationInNoNamespace", envelope("<GetDeviceInformation/>"), "invalid", "GetDeviceInformation"},
    {"ValueOutsideEnumeration", envelope(date_time("GPS")), "invalid", "DateTimeType': [facet 'enumeration']"},
    {"MissingEventElement", envelope(pull_messages(false)), "invalid", "TerminationTime"},
    {"AttributeMissing",
     envelope("<trt:GetProfilesResponse><trt:Profiles><tt:Name>main</tt:Name></trt:Profiles></trt:GetProfilesResponse>"),
     "invalid", "'token' is required"},
    {"SecondBodyChildInvalid", envelope(kInformation + "<tds:Nonsense/>"), "invalid", "Nonsense"},
    {"BadAddressingHeader", envelope(kInformation, "<wsa5:MessageID><x/></wsa5:MessageID>"), "invalid", "MessageID"},
    {"MismatchedEndTag", envelope("<tds:GetScopes></tds:GetScope>"), "invalid", "line 3: Opening and ending tag mismatch"},
    // Line numbers count the HTTP head's lines too.
    {"MismatchedEndTagBehindHttpHead", http_head("") + envelope("<tds:GetScopes></tds:GetScope>"), "invalid",
     "line 7: Opening and ending tag mismatch"},
    {"UndeclaredPrefix", envelope("<x:GetScopes/>"), "invalid", "Namespace prefix x"},
    {"EmptyBody", envelope(""), "invalid", "Body is empty"},
    {"NoBody",
     "<s:Envelope xmlns:s=\"" + kSoap12 + "\"><s:Header/></s:Envelope>", "invalid", "no Body"},
    {"HeaderAfterBody",
     "<s:Envelope xmlns:s=\"" + kSoap12 + "\"" + kNs + "><s:Body>" + kInformation + "</s:Body><s:Header/></s:Envelope>",
     "invalid", "Header"},
    // The plus service, checked against the project's own schema of it.
    {"PlusAnswer", envelope(plus_tracks("Paused")), "ok", ""},
    {"PlusValueOutsideEnumeration", envelope(plus_tracks("Parked")), "invalid", "State': [facet 'enumeration']"},
    {"PlusRelayRequestWithoutSuffix", envelope("<tvx:GetRelayOutputs" + kPlusNs + "/>"), "invalid",
     "No matching global element declaration"},
    {"NotXml", "GetDeviceInformation, please", "invalid", "line 1"},
    {"EmptyFile", "", "invalid", ""},
};

struct Verdicts {
  // Stays -1 when the command did not exit normally, which no test expects.
  int rc = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SchemaValidator : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's files.
    dir_ = std::filesystem::path(::testing::TempDir()) / ("vesk-validator-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Returns the path as the string that goes on the command line, because verdict_of() looks for
  // that same string in the output.
  std::string write(const std::string &name, const std::string &content) {
    std::filesystem::path p = dir_ / (name + ".xml");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the validator reads it. Binary mode keeps the CRLFs of the HTTP heads as they are.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

  // validate.sh -v over `files`, with `env` (NAME=VALUE ...) in front.
  Verdicts validate(const std::vector<std::string> &files, const std::string &env = "") {
    // An assignment in front of a command holds for that command only, so one run's `env` does not
    // reach the next. The quotes let paths contain spaces, but not single quotes.
    std::string command = env + " sh '" VESK_VALIDATE "' -v --cache '" VESK_SCHEMA_CACHE "'";
    for (const std::string &f : files) command += " '" + f + "'";
    // Neither name ends in .xml, so these two cannot collide with a message from write(). Each run
    // overwrites the last one's output.
    command += " >'" + (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    Verdicts r;
    int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code, so the code has to be extracted before it
    // can be compared with 0, 1 or 2.
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir_ / "out");
    r.err = slurp(dir_ / "err");
    return r;
  }

  std::filesystem::path dir_;
};

// The line the validator printed for `file`, without the file name.
std::string verdict_of(const std::string &out, const std::string &file) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Only the first space separates the verdict from the rest, so a path with spaces still
    // matches.
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    std::string rest = line.substr(space + 1);
    if (rest == file) return line.substr(0, space);
    // Turns "invalid a.xml: no Body" into "invalid: no Body". Requiring the colon and space keeps
    // a path from matching a longer one that merely begins with it.
    if (rest.compare(0, file.size() + 2, file + ": ") == 0) return line.substr(0, space) + rest.substr(file.size());
  }
  // Equal to no verdict, so a file the validator skipped fails its check.
  return "(no line for the file)";
}

TEST_F(SchemaValidator, GivesEveryMessageItsVerdict) {
  std::vector<std::string> files;
  // Files are written in table order, so files[i] belongs to kCases[i] below.
  for (const Case &c : kCases) files.push_back(write(c.name, c.message));
  Verdicts r = validate(files);
  EXPECT_EQ(r.rc, 1) << r.err;  // some are invalid
  EXPECT_EQ(r.err, "");
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case &c = kCases[i];
    SCOPED_TRACE(c.name);
    std::string v = verdict_of(r.out, files[i]);
    if (std::string(c.verdict) == "invalid") {
      // Nine is the length of "invalid: ", so the verdict must come with a reason part.
      EXPECT_EQ(v.compare(0, 9, "invalid: "), 0) << v << "\n" << c.message;
      EXPECT_NE(v.find(c.error), std::string::npos) << v;
    } else {
      // Compared whole: an ok or fault line with anything after the file name fails.
      EXPECT_EQ(v, c.verdict) << c.message;
    }
  }
}

// 0 only when every message is an answer or a fault, 1 when any is invalid.
TEST_F(SchemaValidator, ExitStatusIsThatOfTheWorstMessage) {
  const std::string answer = write("answer", envelope(kInformation));
  const std::string fault = write("fault", envelope(kSoap12Fault));
  const std::string invalid = write("invalid", envelope("<tds:GetDeviceInfo/>"));
  // Only the path is made; nothing is written there.
  const std::string unreadable = (dir_ / "no-such-file.xml").string();
  // The invalid message stands in the middle and at the front, so a good one after it must not
  // reset the status. A file that cannot be read counts like an invalid one.
  const struct {
    std::vector<std::string> files;
    int rc;
  } runs[] = {
      {{answer}, 0},
      {{answer, fault}, 0},
      {{answer, invalid, fault}, 1},
      {{invalid, answer}, 1},
      {{answer, unreadable}, 1},
  };
  for (const auto &run : runs) {
    Verdicts r = validate(run.files);
    EXPECT_EQ(r.rc, run.rc) << r.out << r.err;
    // Every file gets exactly one line, the unreadable one included, and the run does not stop at
    // the first bad message.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(run.files.size())) << r.out;
  }
}

// Without its tools the validator says which is missing and gives no
// verdict at all: a missing tool must never look like a pass.
TEST_F(SchemaValidator, MissingToolIsAnErrorNamingIt) {
  const std::string answer = write("answer", envelope(kInformation));
  // Each pass replaces one tool through its environment variable and leaves the other as it is, so
  // the error must name the one replaced.
  for (const char *tool : {"XMLLINT", "XSLTPROC"}) {
    SCOPED_TRACE(tool);
    Verdicts r = validate({answer}, std::string(tool) + "=/nonexistent/tool");
    // Distinct from 1, so a caller can tell a validator that could not run from a message that
    // failed.
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("/nonexistent/tool not found"), std::string::npos) << r.err;
  }
}

}  // namespace
