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

namespace {

using testing_support::runProgram;
using testing_support::TempDir;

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
std::string answersOf(const Program& p, const TempDir& dir, const testing_support::RunResult& r) {
  if (p.output.empty()) return r.out;
  return dir.exists(p.output) ? dir.read(p.output) : "(no output file)";
}

TEST(Arguments, TablePerProgram) {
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
        {{"--help", "--version"}, 2, "", p.name + ": takes at most one argument; " + usage},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.args[0]);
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
TEST(Arguments, AHelpThatCannotBeWrittenFails) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(option);
      TempDir dir;
      EXPECT_EQ(runProgram(p.path, dir, "/dev/full", 0, {option}).status, 1);
    }
  }
}

TEST(OutputIsNeverTheInput, LinksToTheInputAreRefused) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    for (const std::string link : {"symbolic", "hard"}) {
      SCOPED_TRACE(link);
      TempDir dir;
      dir.write(p.input, p.sample);
      const auto in = dir.path() / p.input;
      testing_support::RunResult r;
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
TEST(OutputIsNeverTheInput, ATerminalMayBeBoth) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    testing_support::Terminal terminal;
    terminal.type(p.sample + "\n" + testing_support::Terminal::kEndOfFile);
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

TEST(FailedWrite, TheFileIsCutBackToWholeLines) {
  // A file size limit (ulimit -f, SIGXFSZ ignored) that falls inside a line.
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    const bool chunks = p.name == "conic";  // its lines go out 32768 at a time
    const rlim_t limit = chunks ? 70001 : 8191;
    const Bulk b = bulk(p, 0);
    const long long whole = chunks ? 32768 : static_cast<long long>(limit / b.line.size());
    const Bulk failing = bulk(p, whole + 1);
    TempDir dir;
    dir.write(p.input, b.input);
    const std::string out = (dir.path() / "stdout").string();
    const auto r = runProgram(p.path, dir, p.output.empty() ? out : "", 0, {}, limit);
    EXPECT_EQ(r.status, 1);
    std::string expected;
    for (long long i = 0; i < whole; ++i) expected += b.line;
    EXPECT_EQ(dir.read(p.output.empty() ? "stdout" : p.output), expected);
    const std::string noun = p.name == "vision" ? "answers" : "lines";
    EXPECT_EQ(r.err, failing.where + "File too large; the file holds the first " +
                         std::to_string(whole) + (chunks ? " of 100000" : " " + noun) + "\n");
  }
}

// One whole line is "the first answer", not "the first 1 answers".
TEST(FailedWrite, OneWholeLineIsSaidInTheSingular) {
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
TEST(FailedWrite, AnAppendedFileKeepsWhatItHeld) {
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
}

TEST(FailedWrite, ADeviceCannotBeCutBackAndTheMessageSaysSo) {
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

TEST(NumberText, QuotedAsWrittenOrShortened) {
  const std::string d30 = "123456789012345678901234567890";
  struct Case {
    std::string text;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"4294967297", "\"4294967297\""},
      {"-00042", "\"-00042\""},
      {"+" + d30 + "123456789", "\"+" + d30 + "123456789\""},  // 40 characters: whole
      {d30 + "12345678901", "\"" + d30 + "1234567890...\" (41 characters)"},
      {std::string(19, '0') + d30,
       std::string("\"") + std::string(19, '0') + d30.substr(0, 21) + "...\" (49 characters)"},
      {std::string(20, '0') + d30, "\"0..." + d30 + "\" (50 characters: 20 zeros, then 30 digits)"},
      {std::string("-") + std::string(1000000, '0') + "7",
       "\"-0...7\" (1000002 characters: 1000000 zeros, then 1 digit)"},
      {std::string(100, '0') + d30 + d30,
       "\"0..." + d30 + d30.substr(0, 10) + "...\" (160 characters: 100 zeros, then 60 digits)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(cli::NumberText::of(c.text).quoted(true), c.quoted);
    EXPECT_EQ(cli::NumberText::of(c.text).length(), c.text.size());
  }
}

}  // namespace
