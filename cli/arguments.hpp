// SPDX-License-Identifier: MIT
// The programs' command line: none, --help or --version.
// Checked by tests/cli/cli_test.cpp.
//
// With no argument the program runs on its fixed files; anything else is
// refused before any file is opened.
#pragma once

#include <cstdio>
#include <cstring>

#include "cli/version.hpp"
#include "toolkit/extended.hpp"

namespace cli {

inline constexpr int kRun = -1;
inline constexpr long long kQuoted = 40;  // characters of an unknown argument shown

// A program's own part of its --help; lines of at most 80 characters.
struct Help {
  const char* about;   // what it does, reads and writes: paragraphs, each ending "\n\n"
  const char* done;    // exit status 0
  const char* failed;  // exit status 1; further lines indented by 5
};

// kRun without arguments; else the status to exit with, after the help or
// the version on standard output, or the usage on standard error.
inline int arguments(int argc, char** argv, const char* program, const Help& help) {
  if (argc <= 1) return kRun;
  const char* a = argv[1];
  if (argc == 2 && std::strcmp(a, "--help") == 0) {
    std::printf(
        "Usage: %s [--help | --version]\n%sOptions:\n"
        "  --help     print this help and exit\n"
        "  --version  print the version and the extended type it computes in, and exit\n\n"
        "Exit status:\n  0  %s\n  1  %s\n  2  an unknown argument: nothing is read or written\n\n"
        "Documentation:\n  the manual page %s(1), and README.md of the source, installed as\n"
        "  /usr/share/doc/batch-solvers/README.md\n",
        program, help.about, help.done, help.failed, program);
  } else if (argc == 2 && std::strcmp(a, "--version") == 0) {
    std::printf(
        "%s (batch-solvers) %s\nComputes in x87 extended precision (64-bit significand): %s.\n",
        program, kVersion, EXT::kSoftware ? "software, EXT::Float80" : "native, long double");
  } else {
    std::fprintf(stderr, "%s: ", program);
    if (argc > 2) std::fputs("takes at most one argument", stderr);
    if (argc == 2) {
      // On one line whatever it holds, control bytes as '?'; a long one, as
      // numbers are quoted, by its first 40 characters (UTF-8 ones kept
      // whole) and its length.
      std::fputs("unknown argument \"", stderr);
      long long characters = 0;
      for (; *a != '\0'; ++a) {
        const bool starts = (static_cast<unsigned char>(*a) & 0xC0) != 0x80;
        characters += starts;
        if (characters > kQuoted) continue;
        std::fputc(static_cast<unsigned char>(*a) < 32 || *a == 127 ? '?' : *a, stderr);
      }
      if (characters > kQuoted)
        std::fprintf(stderr, "...\" (%lld characters)", characters);
      else
        std::fputc('"', stderr);
    }
    std::fprintf(stderr, "; usage: %s [--help | --version]\n", program);
    return 2;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace cli
