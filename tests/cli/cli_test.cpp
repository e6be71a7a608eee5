// SPDX-License-Identifier: MIT
// The programs as a user starts them: arguments, an output that is the
// input, failed writes cut back to whole lines, numbers quoted as written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/messages.hpp"
#include "cli/version.hpp"
#include "testing/program_runner.hpp"
#include "testing/terminal.hpp"
#include "toolkit/extended.hpp"

#define CLI_UNDER_ASAN 0
#if defined(__SANITIZE_ADDRESS__)
#undef CLI_UNDER_ASAN
#define CLI_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#undef CLI_UNDER_ASAN
#define CLI_UNDER_ASAN 1
#endif
#endif

namespace {

using TESTING::runProgram;
using TESTING::TempDir;

struct Program {
  std::string name;
  std::string path;
  std::string input;   // the file it reads
  std::string output;  // the file it writes; empty: standard output
  std::string sample;  // an input, and the output it gives
  std::string answers;
};

const std::vector<Program>& programs() {
  static const std::vector<Program> all = {
      {"vision", VISION_PATH, "vision05.in", "vision05.out", "4 3 1 4 2 4 0 3 5 100",
       "1\n2\n2\n4\n"},
      {"motif", MOTIF_PATH, "in.txt", "", "2 3 101 0?0 1 2 ??", "1 1\n0 4\n"},
      {"conic", CONIC_PATH, "conic03.in", "conic03.out", "1\n1 0 1 0 0 -1 1 0 1 -4 -6 12\n", "Y\n"},
  };
  return all;
}

// What the program wrote as its answers: its output file or standard output.
std::string answersOf(const Program& p, const TempDir& dir, const TESTING::RunResult& r) {
  if (p.output.empty()) return r.out;
  return dir.exists(p.output) ? dir.read(p.output) : "(no output file)";
}

TEST(CliArguments, TablePerProgram) {
  const std::string extended = EXT::kSoftware ? "software, EXT::Float80" : "native, long double";
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    const std::string usage = "usage: " + p.name + " [--help | --version]\n";
    struct Case {
      std::vector<std::string> args;
      int status;
      std::string out;  // standard output exactly, or its start for --help
      std::string err;  // standard error exactly
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: " + p.name + " [--help | --version]\n", ""},
        {{"--version"},
         0,
         p.name + " (batch-solvers) " + cli::kVersion +
             "\nComputes in x87 extended precision (64-bit significand): " + extended + ".\n",
         ""},
        {{"-h"}, 2, "", p.name + ": unknown argument \"-h\"; " + usage},
        {{"--HELP"}, 2, "", p.name + ": unknown argument \"--HELP\"; " + usage},
        {{"--version=2"}, 2, "", p.name + ": unknown argument \"--version=2\"; " + usage},
        {{p.input}, 2, "", p.name + ": unknown argument \"" + p.input + "\"; " + usage},
        {{""}, 2, "", p.name + ": unknown argument \"\"; " + usage},
        {{"a\nb"}, 2, "", p.name + ": unknown argument \"a?b\"; " + usage},
        {{"a\037b"}, 2, "", p.name + ": unknown argument \"a?b\"; " + usage},
        {{"a\177b"}, 2, "", p.name + ": unknown argument \"a?b\"; " + usage},
        {{"\001 "}, 2, "", p.name + ": unknown argument \"? \"; " + usage},
        // A long one as numbers are quoted: its first 40 characters and its
        // length, a UTF-8 character kept whole.
        {{std::string(40, 'x')},
         2,
         "",
         p.name + ": unknown argument \"" + std::string(40, 'x') + "\"; " + usage},
        {{std::string(100000, 'y')},
         2,
         "",
         p.name + ": unknown argument \"" + std::string(40, 'y') + "...\" (100000 characters); " +
             usage},
        {{std::string(39, 'a') + "\xC3\xA9\tb"},
         2,
         "",
         p.name + ": unknown argument \"" + std::string(39, 'a') +
             "\xC3\xA9...\" (42 characters); " + usage},
        {{"--help", "--version"}, 2, "", p.name + ": takes at most one argument; " + usage},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.args[0].substr(0, 50));
      // With and without the input file: no argument opens a file.
      for (const bool withInput : {true, false}) {
        TempDir dir;
        if (withInput) dir.write(p.input, p.sample);
        const auto r = runProgram(p.path, dir, "", 0, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out.substr(0, c.args[0] == "--help" ? c.out.size() : std::string::npos), c.out);
        EXPECT_EQ(r.err, c.err);
        if (!p.output.empty()) {
          EXPECT_FALSE(dir.exists(p.output));
        }
        if (withInput) {
          EXPECT_EQ(dir.read(p.input), p.sample);
        }
      }
    }
    // The help says what is read and written and what the statuses mean.
    TempDir dir;
    const std::string help = runProgram(p.path, dir, "", 0, {"--help"}).out;
    for (const std::string& part :
         {"\"" + p.input + "\"", std::string("Exit status:\n  0  "), std::string("\n  1  "),
          std::string("\n  2  "), p.name + "(1)", std::string("/usr/share/doc/batch-solvers/")})
      EXPECT_NE(help.find(part), std::string::npos) << part;
    if (!p.output.empty()) {
      EXPECT_NE(help.find("\"" + p.output + "\""), std::string::npos);
    }
    // No argument: the run on the fixed files, as ever.
    dir.write(p.input, p.sample);
    const auto r = runProgram(p.path, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(answersOf(p, dir, r), p.answers);
  }
}

// The help or the version that cannot be written is a failure.
TEST(CliArguments, AHelpThatCannotBeWrittenFails) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(option);
      TempDir dir;
      EXPECT_EQ(runProgram(p.path, dir, "/dev/full", 0, {option}).status, 1);
    }
  }
}

TEST(CliOutputIsNeverTheInput, LinksToTheInputAreRefused) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    for (const std::string link : {"symbolic", "hard"}) {
      SCOPED_TRACE(link);
      TempDir dir;
      dir.write(p.input, p.sample);
      const auto in = dir.path() / p.input;
      TESTING::RunResult r;
      if (p.output.empty()) {
        // motif writes to standard output: opened (appending, as `>>` does)
        // on the input through the link.
        const auto target = dir.path() / "link";
        if (link == "hard")
          std::filesystem::create_hard_link(in, target);
        else
          std::filesystem::create_symlink(in, target);
        // Without the refusal motif would read its own lines back without
        // end: a file size limit ends such a run.
        r = runProgram(p.path, dir, target.string(), 0, {}, rlim_t{1} << 20, true);
        EXPECT_EQ(r.err,
                  "motif: standard output is the input file \"in.txt\"; nothing is written\n");
      } else {
        const auto out = dir.path() / p.output;
        if (link == "hard")
          std::filesystem::create_hard_link(in, out);
        else
          std::filesystem::create_symlink(p.input, out);
        r = runProgram(p.path, dir);
        EXPECT_EQ(r.err, p.name + ": \"" + p.output + "\" is the input file \"" + p.input +
                             "\" (a link to it); the input is left as it is\n");
      }
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(dir.read(p.input), p.sample);
    }
    // A link to another file is an output like any other.
    if (!p.output.empty()) {
      TempDir dir;
      dir.write(p.input, p.sample);
      dir.write("elsewhere", "old text that is replaced\n");
      std::filesystem::create_symlink("elsewhere", dir.path() / p.output);
      const auto r = runProgram(p.path, dir);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(dir.read("elsewhere"), p.answers);
    }
  }
}

// A terminal is no file: typed at it, the answers appear on it.
TEST(CliOutputIsNeverTheInput, ATerminalMayBeBoth) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    TESTING::Terminal terminal;
    terminal.type(p.sample + "\n" + TESTING::Terminal::kEndOfFile);
    TempDir dir;
    std::filesystem::create_symlink(terminal.path(), dir.path() / p.input);
    if (!p.output.empty()) std::filesystem::create_symlink(terminal.path(), dir.path() / p.output);
    const auto r = runProgram(p.path, dir, p.output.empty() ? terminal.path() : "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(terminal.written(), p.answers);
  }
}

// Inputs whose answers are many short lines.
struct Bulk {
  std::string input;
  std::string line;   // every answer line
  std::string where;  // the message up to the reason, for the first line that fails
};

Bulk bulk(const Program& p, long long failing) {
  const std::string f = std::to_string(failing);
  if (p.name == "vision") {
    std::string in = "1 5 20000";
    for (int i = 0; i < 20000; ++i) in += " 7";
    return {in, "1\n", "vision: cannot write answer " + f + " of 20000 to \"vision05.out\": "};
  }
  if (p.name == "motif") {
    std::string in;
    for (int i = 0; i < 5000; ++i) in += "1 2 ??\n";
    return {in, "0 4\n", "motif: test case " + f + ": cannot write the answer: "};
  }
  return {"100000\n1 0 1 0 0 -1 1 0 1 0 0 -1\n", "Y\n",
          "conic: cannot write the verdicts to \"conic03.out\": "};
}

TEST(CliFailedWrite, AFileSizeLimitLeavesWholeLinesAndAMessage) {
  // ulimit -f with SIGXFSZ at its default, as a shell leaves it: the programs
  // ignore it themselves, so the write fails (EFBIG) instead of the signal
  // ending them mid-line with no word. Limits inside a line and on its end.
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    const bool chunks = p.name == "conic";  // its lines go out 32768 at a time
    const Bulk b = bulk(p, 0);
    for (const rlim_t limit : chunks ? std::vector<rlim_t>{65536, 70001, 131071}
                                     : std::vector<rlim_t>{1024, 8191, 8192}) {
      SCOPED_TRACE(limit);
      const long long whole = chunks ? static_cast<long long>(limit / 65536 * 32768)
                                     : static_cast<long long>(limit / b.line.size());
      const Bulk failing = bulk(p, whole + 1);
      TempDir dir;
      dir.write(p.input, b.input);
      TESTING::RunOptions o;
      o.stdout_path = p.output.empty() ? (dir.path() / "stdout").string() : "";
      o.file_size = limit;
      const auto r = runProgram(p.path, dir, o);
      EXPECT_EQ(r.status, 1);
      std::string expected;
      for (long long i = 0; i < whole; ++i) expected += b.line;
      EXPECT_EQ(dir.read(p.output.empty() ? "stdout" : p.output), expected);
      const std::string noun = p.name == "vision" ? "answers" : "lines";
      EXPECT_EQ(r.err, failing.where + "File too large; the file holds the first " +
                           std::to_string(whole) + (chunks ? " of 100000" : " " + noun) + "\n");
    }
  }
}

TEST(CliFailedWrite, AClosedOutputIsSaidToBeClosed) {
  // motif >&-: neither a pipe nor a device; nothing can have been written.
  const Program& motif = programs()[1];
  TempDir dir;
  dir.write(motif.input, motif.sample);
  TESTING::RunOptions o;
  o.close_stdout = true;
  const auto r = runProgram(motif.path, dir, o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "motif: test case 1: cannot write the answer: Bad file descriptor; the output is not "
            "open for writing (a closed or read-only descriptor), so nothing was written\n");
}

// One whole line is "the first answer", not "the first 1 answers".
TEST(CliFailedWrite, OneWholeLineIsSaidInTheSingular) {
  struct Case {
    std::string name, input, output;
    rlim_t limit;  // the first line's size
    std::string answers, says;
  };
  const Case cases[] = {
      {"vision", "1\n5\n2\n9\n9\n", "vision05.out", 2, "1\n",
       "; the file holds the first answer\n"},
      {"motif", "1 1\n0\n1 1\n0\n", "", 4, "0 1\n", "; the file holds the first line\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Program& p = c.name == "vision" ? programs()[0] : programs()[1];
    TempDir dir;
    dir.write(p.input, c.input);
    const std::string out = (dir.path() / "stdout").string();
    const auto r = runProgram(p.path, dir, c.output.empty() ? out : "", 0, {}, c.limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.read(c.output.empty() ? "stdout" : c.output), c.answers);
    ASSERT_GE(r.err.size(), c.says.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.says.size()), c.says) << r.err;
  }
}

// Standard output opened for appending (`motif >> old.txt`): the lines begin
// at the file's end, and a failed write cuts the file back to there and the
// whole lines after it, never into what it held.
TEST(CliFailedWrite, AnAppendedFileKeepsWhatItHeld) {
  const std::string old = std::string(999, 'x') + "\n";
  std::string input;
  for (int i = 0; i < 200; ++i) input += "1 1\n0\n";
  TempDir dir;
  dir.write("in.txt", input);
  dir.write("old.txt", old);
  // 1024 bytes in all (ulimit -f 1): 6 lines of 4 bytes after the 1000.
  const auto r = runProgram(MOTIF_PATH, dir, (dir.path() / "old.txt").string(), 0, {}, 1024, true);
  EXPECT_EQ(r.status, 1);
  std::string want = old;
  for (int i = 0; i < 6; ++i) want += "0 1\n";
  EXPECT_EQ(dir.read("old.txt"), want);
  // The message counts this run's lines and says the earlier content is kept.
  EXPECT_EQ(r.err,
            "motif: test case 7: cannot write the answer: File too large; the file keeps its "
            "earlier content and, after it, the first 6 lines of this run\n");
}

TEST(CliFailedWrite, ADeviceCannotBeCutBackAndTheMessageSaysSo) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    TempDir dir;
    dir.write(p.input, bulk(p, 0).input);
    if (!p.output.empty()) std::filesystem::create_symlink("/dev/full", dir.path() / p.output);
    const auto r = runProgram(p.path, dir, p.output.empty() ? "/dev/full" : "");
    EXPECT_EQ(r.status, 1);
    const std::string noun = p.name == "vision"  ? "answers"
                             : p.name == "motif" ? "lines"
                                                 : "verdicts";
    EXPECT_EQ(r.err, bulk(p, 1).where + "No space left on device; 0 " + noun +
                         " were written whole before it; the output is not a regular file (a "
                         "pipe or a device) and cannot be cut back, so a part of the next may "
                         "follow\n");
  }
}

// The least address space, to 4 KiB, in which `program` run with `args` in
// `dir` exits with status 0; 0 when 256 MiB is not enough.
[[maybe_unused]] rlim_t leastAddressSpace(const Program& p, const TempDir& dir,
                                          const std::vector<std::string>& args) {
  TESTING::RunOptions o;
  o.args = args;
  rlim_t low = rlim_t{1} << 20, high = rlim_t{256} << 20;
  o.address_space = high;
  if (runProgram(p.path, dir, o).status != 0) return 0;
  while (high - low > 4096) {
    o.address_space = low + (high - low) / 2;
    (runProgram(p.path, dir, o).status == 0 ? high : low) = o.address_space;
  }
  return high;
}

TEST(CliOutOfMemory, EveryAddressSpaceAtWhichItStartsEndsWithTheAnswersOrAMessage) {
  // ulimit -v stepped down, a page at a time, from above the least limit at
  // which the run succeeds to the least at which the program starts at all
  // (--version succeeds): never an abort (std::bad_alloc that cannot itself
  // be allocated), never a signal, a message whenever the status is 1, and
  // the answers written are whole lines of the right ones.
#if CLI_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves address space of its own";
#elif defined(SOLVERS_TEST_EMULATOR)
  GTEST_SKIP() << "the emulator does not hold the program to its memory limit";
#else
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    // An input whose run needs memory beyond the start: 50,000 thresholds,
    // a table of 2^12 masks, a long number that widens conic's window.
    std::string input;
    if (p.name == "vision") {
      input = "50000";
      for (int i = 0; i < 50000; ++i) {
        input += ' ';
        input += std::to_string(i * 7919 % 100003);
      }
      input += " 3 0 50000 99999\n";
    } else if (p.name == "motif") {
      input = "1 2 ??\n2 12\n0101?0?1?0?1\n????????????\n1 3 1?1\n";
    } else {
      input = "2\n1 0 1 0 0 -1 1 0 1 0 0 -1\n" + std::string(300000, '1') +
              " 0 1 0 0 -1 1 0 1 0 0 -1\n";
    }
    TempDir dir;
    dir.write(p.input, input);
    const auto plain = runProgram(p.path, dir);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string want = answersOf(p, dir, plain);
    const rlim_t starts = leastAddressSpace(p, dir, {"--version"});
    const rlim_t runs = leastAddressSpace(p, dir, {});
    ASSERT_NE(starts, 0u);
    ASSERT_GE(runs, starts);
    int failed = 0;
    for (rlim_t limit = runs + (64 << 10); limit >= starts; limit -= 4096) {
      SCOPED_TRACE(limit);
      TESTING::RunOptions o;
      o.address_space = limit;
      const auto r = runProgram(p.path, dir, o);
      const std::string answers = answersOf(p, dir, r);
      if (r.status == 0) {
        EXPECT_EQ(answers, want);
        EXPECT_EQ(r.err, "");
        continue;
      }
      ++failed;
      ASSERT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(r.err.rfind(p.name + ": ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      if (answers != "(no output file)") {
        EXPECT_EQ(want.compare(0, answers.size(), answers), 0) << answers;
        EXPECT_TRUE(answers.empty() || answers.back() == '\n') << answers;
      }
    }
    // Between the two limits the run does not fit: the message was met.
    EXPECT_GT(failed, 0) << "starts at " << starts << ", runs at " << runs;
    std::printf("%s: starts at %llu KiB, runs at %llu KiB, %d runs out of memory\n", p.name.c_str(),
                static_cast<unsigned long long>(starts >> 10),
                static_cast<unsigned long long>(runs >> 10), failed);
  }
#endif
}

}  // namespace
