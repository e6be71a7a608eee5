// How the three programs tell the user what went wrong: one line on standard
// error that starts with the program's name, a failed read that names the
// file and the system's reason, and a number quoted as it was written.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace cli {

// The messages of one program; `input` is the file its reads name.
struct Messages {
  const char* program;
  const char* input;

  // "<program>: <text>" on `err` (when not null). Returns 1, the status of a
  // failed run.
  [[gnu::format(printf, 3, 4)]] int fail(std::FILE* err, const char* fmt, ...) const {
    if (err != nullptr) {
      std::va_list args;
      va_start(args, fmt);
      std::fprintf(err, "%s: ", program);
      std::vfprintf(err, fmt, args);
      std::fputc('\n', err);
      va_end(args);
    }
    return 1;
  }

  // A failed read of the input: the file, where it failed (`where`) and the
  // reason, `error` being errno saved at the failure. Returns 1.
  [[gnu::format(printf, 4, 5)]] int cannotRead(std::FILE* err, int error, const char* where,
                                               ...) const {
    if (err != nullptr) {
      std::va_list args;
      va_start(args, where);
      std::fprintf(err, "%s: cannot read \"%s\" at ", program, input);
      std::vfprintf(err, where, args);
      std::fprintf(err, ": %s\n", std::strerror(error));
      va_end(args);
    }
    return 1;
  }
};

// A decimal number as written (an optional sign, then digits), gathered a
// character at a time and kept small whatever its length: the sign, the run
// of leading zeros as a count, and the first kKept significant digits.
class NumberText {
 public:
  static constexpr std::size_t kKept = 40;

  // A sign, only as the first character, or a digit.
  void add(char c) {
    ++length_;
    if (c == '-' || c == '+') {
      sign_ = c;
    } else if (c == '0' && significant_ == 0) {
      ++zeros_;
    } else if (significant_++ < kKept) {
      head_ += c;
    }
  }

  static NumberText of(const std::string& text) {
    NumberText t;
    for (char c : text) t.add(c);
    return t;
  }

  std::size_t length() const { return length_; }

  // The number as it would be quoted, in double quotes when `quotes`.
  // Up to kKept characters it stands as written. A longer one is cut after
  // kKept characters, and its length follows; when leading zeros would fill
  // half of that, the zeros are left out and counted, so that the digits
  // that matter show: "0...4294967297" (1000010 characters: 1000000 zeros,
  // then 10 digits).
  std::string quoted(bool quotes) const {
    const std::string q = quotes ? "\"" : "";
    std::string sign = sign_ != 0 ? std::string(1, sign_) : "";
    if (length_ <= kKept) return q + sign + std::string(zeros_, '0') + head_ + q;
    const std::string more = significant_ > kKept ? "..." : "";
    if (zeros_ < kKept / 2) {
      std::string shown = sign + std::string(zeros_, '0') + head_;
      shown.resize(kKept);
      return q + shown + "..." + q + " (" + std::to_string(length_) + " characters)";
    }
    return q + sign + "0..." + head_ + more + q + " (" + std::to_string(length_) +
           " characters: " + std::to_string(zeros_) + " zeros, then " +
           std::to_string(significant_) + (significant_ == 1 ? " digit)" : " digits)");
  }

 private:
  char sign_ = 0;
  std::size_t length_ = 0;
  std::size_t zeros_ = 0;
  std::size_t significant_ = 0;
  std::string head_;
};

}  // namespace cli
