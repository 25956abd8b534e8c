// SPDX-License-Identifier: MIT
// The users file the camera keeps its user list in: one "name:password:level"
// line per user, rewritten whole after each change, atomically (a temporary
// file beside it, flushed to disk, renamed over it, the directory flushed),
// readable by its owner only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "host/auth/auth.h"

namespace vesk_camera {

namespace {

bool write_all(int fd, const std::string &s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool write_users_file(const std::string &path, const UserTable &users) {
  std::string text = "# The camera's users (name:password:level), rewritten by the camera\n";
  for (const auto &[name, account] : users) {
    text.append(name).append(1, ':').append(account.password).append(1, ':');
    text.append(level_name(account.level)).append(1, '\n');
  }
  std::string tmp = path;
  tmp.append(".tmp");
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 && write_all(fd, text) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  size_t slash = path.rfind('/');
  const std::string dir(slash == std::string::npos ? std::string_view(".")
                        : slash == 0               ? std::string_view("/")
                                                   : std::string_view(path).substr(0, slash));
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return true;
}

}  // namespace vesk_camera
