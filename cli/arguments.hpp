// The command line the programs take: none (the run on their fixed files),
// --help or --version. Anything else is a usage error, before any file is
// opened.
#pragma once

#include <cstdio>
#include <cstring>

#include "cli/version.hpp"
#include "toolkit/extended.hpp"

namespace cli {

inline constexpr int kRun = -1;

// `help` is the text after the usage line. Returns kRun when there is no
// argument; else prints the help (standard output, status 0), the version
// (the same) or the usage line (standard error, status 2) and returns the
// status to exit with.
inline int arguments(int argc, char** argv, const char* program, const char* help) {
  if (argc <= 1) return kRun;
  const char* usage = "Usage: %s [--help | --version]\n";
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(usage, program);
    std::fputs(help, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s (batch-solvers) %s\n", program, kVersion);
    std::printf("Computes in x87 extended precision (64-bit significand): %s.\n",
                EXT::kSoftware ? "software, EXT::Float80" : "native, long double");
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc > 2)
    std::fprintf(stderr, "%s: takes at most one argument; usage: %s [--help | --version]\n",
                 program, program);
  else {
    // Quoted on the one line whatever it holds: control bytes show as '?'.
    std::fprintf(stderr, "%s: unknown argument \"", program);
    for (const char* c = argv[1]; *c != '\0'; ++c)
      std::fputc(static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f ? '?' : *c, stderr);
    std::fprintf(stderr, "\"; usage: %s [--help | --version]\n", program);
  }
  return 2;
}

}  // namespace cli
