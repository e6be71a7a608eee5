// SPDX-License-Identifier: MIT
// The programs' messages: one line on standard error.
// Checked by tests/cli/cli_test.cpp and each program's tests of its messages.
//
// Each starts with the program's name; a failed read names the file and the
// reason.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>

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

}  // namespace cli
