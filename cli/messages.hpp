// SPDX-License-Identifier: MIT
// The programs' messages: one line on standard error, numbers quoted as written.
// Checked by tests/cli/cli_test.cpp and each program's tests of its messages.
//
// Each starts with the program's name; a failed read names the file and the
// reason.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace cli {

struct Messages {
  const char* program;
  const char* input;  // the file a failed read names

  // "<program>: <text>" on err (when not null); returns 1, a failed run's status.
  [[gnu::format(printf, 3, 4)]] int fail(std::FILE* err, const char* fmt, ...) const {
    if (err == nullptr) return 1;
    std::va_list args;
    va_start(args, fmt);
    std::fprintf(err, "%s: ", program);
    std::vfprintf(err, fmt, args);
    std::fputc('\n', err);
    va_end(args);
    return 1;
  }

  // `error`: errno saved at the failure.
  [[gnu::format(printf, 4, 5)]] int cannotRead(std::FILE* err, int error, const char* where,
                                               ...) const {
    if (err == nullptr) return 1;
    std::va_list args;
    va_start(args, where);
    std::fprintf(err, "%s: cannot read \"%s\" at ", program, input);
    std::vfprintf(err, where, args);
    std::fprintf(err, ": %s\n", std::strerror(error));
    va_end(args);
    return 1;
  }
};

// A number as written (a sign, digits), a character at a time, kept small
// however long it is: the leading zeros counted, the first kKept other digits.
class NumberText {
 public:
  static constexpr std::size_t kKept = 40;

  void add(char c) {
    ++length_;
    if (c == '-' || c == '+')
      sign_ = c;
    else if (c == '0' && digits_ == 0)
      ++zeros_;
    else if (digits_++ < kKept)
      head_ += c;
  }
  static NumberText of(const std::string& text) {
    NumberText t;
    for (char c : text) t.add(c);
    return t;
  }
  std::size_t length() const { return length_; }

  // Up to kKept characters, as written; a longer number by its first kKept
  // and its length, unless zeros would fill half of them: then they are
  // counted and the digits after them shown, "0...4294967297" (1000010
  // characters: 1000000 zeros, then 10 digits).
  std::string quoted(bool quotes) const {
    const std::string q = quotes ? "\"" : "", sign = sign_ != 0 ? std::string(1, sign_) : "";
    std::string shown = sign + std::string(zeros_ < kKept ? zeros_ : kKept, '0') + head_;
    if (length_ <= kKept) return q + shown + q;
    const std::string length = " (" + std::to_string(length_) + " characters";
    if (zeros_ < kKept / 2) return q + shown.substr(0, kKept) + "..." + q + length + ")";
    return q + sign + "0..." + head_ + (digits_ > kKept ? "..." : "") + q + length + ": " +
           std::to_string(zeros_) + " zeros, then " + std::to_string(digits_) +
           (digits_ == 1 ? " digit)" : " digits)");
  }

 private:
  char sign_ = 0;
  std::size_t length_ = 0, zeros_ = 0, digits_ = 0;
  std::string head_;
};

}  // namespace cli
