// SPDX-License-Identifier: MIT
// A pseudo-terminal to type into, as a user types at a terminal: its line
// editing on (a line, or the text before an end-of-file key, is one read;
// that key at the start of a line is a read of nothing), no echo, and the
// bytes a program writes to it kept as written.
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace TESTING {

class Terminal {
 public:
  static constexpr char kEndOfFile = '\x04';  // Ctrl-D

  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
      throw std::runtime_error("cannot open a pseudo-terminal");
    path_ = ptsname(master_);
    // Held open so that what is typed waits for the program, and so that
    // reading back what it wrote does not fail once it has closed its end.
    slave_ = open(path_.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) throw std::runtime_error("cannot open " + path_);
    t.c_lflag |= ICANON;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_cc[VEOF] = kEndOfFile;
    if (tcsetattr(slave_, TCSANOW, &t) != 0) throw std::runtime_error("cannot set up " + path_);
  }
  ~Terminal() {
    close(slave_);
    close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The terminal's device, for a program to open by name.
  const std::string& path() const { return path_; }

  void type(const std::string& keys) const {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      throw std::runtime_error("cannot type into " + path_);
  }

  // What has been written to the terminal so far.
  std::string written() const {
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;)
      s.append(buf, static_cast<size_t>(n));
    fcntl(master_, F_SETFL, flags);
    return s;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

}  // namespace TESTING
