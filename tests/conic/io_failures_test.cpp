// SPDX-License-Identifier: MIT
// Read errors, counts beyond int, inputs that cannot be read and failed
// writes: each ends the run with status 1 and a message that says only what
// is true, the verdicts already written kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "conic_harness.hpp"
#include "testing/failing_stream.hpp"
#include "testing/program_runner.hpp"
#include "testing/terminal.hpp"

namespace {

using TESTING::contents;
using TESTING::Outcome;

// run() on `input` read through a stream that fails with EIO at `failAt`.
Outcome runFailingAt(const std::string& input, std::size_t failAt) {
  return conic_test::kConic.onStream(TESTING::failingInput(input, failAt, /*once=*/false));
}

const std::string kExample =
    "3\n"
    "1 0 1 0 0 -1\n1 0 1 -4 -6 12\n"
    "1 0 4 0 0 -4\n2.5 3 2.5 0 0 -4\n"
    "1 0 1 0 0 -1\n2 0 2 0 0 -2";  // no line break after the last number

TEST(ConicReadError, IsAFailureAndCutsOffTheTestItMeets) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t failAt;
    const char* out;
    const char* where;  // part of the message; empty: no failure
  };
  const std::size_t test2 = kExample.find("1 0 4");
  const std::vector<Case> cases = {
      {"at the first byte", kExample, 0, "", "the number of tests"},
      // The count might go on: "3" alone is not known to be it.
      {"right after the count", kExample, 1, "", "the number of tests"},
      {"inside a number", kExample, kExample.find("2.5") + 2, "Y\n", "number 7 of test 2 of 3"},
      {"between two numbers", kExample, test2 + 6, "Y\n", "number 4 of test 2 of 3"},
      {"after the space ending test 1", kExample, test2, "Y\n", "number 1 of test 2 of 3"},
      // The last number might go on when no byte ends it.
      {"after the last number", kExample, kExample.size(), "Y\nY\n", "number 12 of test 3 of 3"},
      {"after the last line break", kExample + "\n", kExample.size() + 1, "Y\nY\nN\n", ""},
      // A broken "nan" is consumed: the next read meets the error.
      {"after a word", "2\n1 0 1 0 0 -1  1 0 1 -4 -6 12 nax", 34, "Y\n", "number 2 of test 2 of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = runFailingAt(c.input, c.failAt);
    EXPECT_EQ(o.out, c.out);
    if (*c.where == '\0') {
      EXPECT_EQ(o.status, 0);
      EXPECT_EQ(o.err, "");
      continue;
    }
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("conic: cannot read ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.where), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("\"conic03.in\": Input/output error\n"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
  }
}

TEST(ConicCount, AtAndBeyondTheLimitsOfInt) {
  struct Case {
    std::string count;
    std::string message;  // part of it
  };
  const std::string digits30 = "123456789012345678901234567890";
  const std::string digits60 = digits30 + digits30;
  const std::vector<Case> cases = {
      // In range: the run goes on, and stops at the missing numbers.
      {"2147483647", "the input ends at number 1 of test 1 of 2147483647"},
      {"+2147483647", "the input ends at number 1 of test 1 of 2147483647"},
      {"-2147483648", "the number of tests is -2147483648; it must be 0 or more"},
      {"0002147483647", "the input ends at number 1 of test 1 of 2147483647"},
      {"2147483648", "the number of tests \"2147483648\" is out of range"},
      {"-2147483649", "the number of tests \"-2147483649\" is out of range"},
      {"4294967296", "\"4294967296\" is out of range"},
      {"4294967297", "\"4294967297\" is out of range"},
      {"-4294967295", "\"-4294967295\" is out of range"},
      {"99999999999999999999", "\"99999999999999999999\" is out of range"},
      {digits30, "\"" + digits30 + "\" is out of range"},
      {"-" + digits60, "\"-" + digits60.substr(0, 39) + "...\" (61 characters) is out"},
      // Forty characters are quoted whole, forty-one are cut.
      {digits60.substr(0, 40), std::string(1, '"').append(digits60, 0, 40) + "\" is out"},
      {std::string("-").append(digits60, 0, 39),
       std::string("\"-").append(digits60, 0, 39) + "\" is out"},
      {digits60.substr(0, 41),
       std::string(1, '"').append(digits60, 0, 40) + "...\" (41 characters) is out"},
      {"-" + digits30 + "123456789", "\"-" + digits30 + "123456789\" is out"},
      {std::string(1000000, '0') + "4294967297",
       "\"0...4294967297\" (1000010 characters: 1000000 zeros, then 10 digits) is out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::fopen("/dev/null", "w");  // 2147483647 lines
    std::FILE* err = std::tmpfile();
    std::fputs((c.count + "\n").c_str(), in);
    std::rewind(in);
    conic::reset();
    EXPECT_EQ(conic::run(in, out, err), 1);
    const std::string message = contents(err);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
  }
}

TEST(ConicWriteError, TheMessageClaimsOnlyWhatReachedTheOutput) {
  // 100,000 tests over one test's numbers: the rest repeat its verdict, in
  // chunks of 32768 lines, each written and flushed whole.
  const std::string input = "100000\n1 0 1 0 0 -1 1 0 1 0 0 -1\n";
  struct Case {
    std::size_t limit;  // bytes the output takes
    int whole;          // verdicts in the chunks that went out whole
  };
  const Case cases[] = {{0, 0},         {1, 0},         {65535, 0},
                        {65536, 32768}, {70001, 32768}, {150000, 65536}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bytes taken: " + std::to_string(c.limit));
    std::string written;
    std::FILE* out = TESTING::failingOutput(&written, c.limit);
    const Outcome o = conic_test::kConic.onStream(TESTING::openBytes(input), out);
    std::fclose(out);
    EXPECT_EQ(o.status, 1);
    // Not a file: nothing can be cut back, and the message says so.
    EXPECT_EQ(o.err,
              "conic: cannot write the verdicts to \"conic03.out\": No space left on device; " +
                  std::to_string(c.whole) +
                  " verdicts were written whole before it; the output is not a regular "
                  "file (a pipe or a device) and cannot be cut back, so a part of the next "
                  "may follow\n");
    EXPECT_EQ(written.size(), c.limit);
    for (std::size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], i % 2 == 0 ? 'Y' : '\n');
  }
}

TEST(ConicProgram, AnInputThatIsAFolderIsNamedWithTheReason) {
  TESTING::TempDir dir;
  std::filesystem::create_directory(dir.path() / "conic03.in");
  const auto r = TESTING::runProgram(CONIC_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "conic: cannot read the number of tests from \"conic03.in\": Is a directory\n");
  EXPECT_EQ(dir.read("conic03.out"), "");
}

// A huge count over a short input that ends in a word: once a read fails
// without consuming anything, no later read is tried, on a pipe as on a file.
// (Noticing it by the file position would take hours on a pipe.)
TEST(ConicProgram, APipeWithAHugeCountEndsAsAFileDoes) {
  const std::string input = "2147483647\n1 0 1 0 0 -1\n1 0 1 -4 -6 x\n";
  const std::string message =
      "conic: number 12 of test 1 of 2147483647 is not a number; the fields not read kept their "
      "previous values\n";
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "regular file");
    TESTING::TempDir dir;
    const auto in = dir.path() / "conic03.in";
    std::thread writer;
    if (fifo) {
      ASSERT_EQ(mkfifo(in.c_str(), 0600), 0);
      writer = std::thread([&] {
        std::FILE* f = std::fopen(in.c_str(), "w");  // waits for the program
        if (f == nullptr) return;
        std::fputs(input.c_str(), f);
        std::fclose(f);
      });
    } else {
      dir.write("conic03.in", input);
    }
    std::filesystem::create_symlink("/dev/null", dir.path() / "conic03.out");
    const auto r = TESTING::runProgram(CONIC_PATH, dir);
    if (writer.joinable()) writer.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, message);
  }
}

// A terminal's end of input (Ctrl-D) may be followed by more typing. Once the
// end has been met nothing more is read, by the program as by glibc's fscanf
// in the two runs it is compared with.
TEST(ConicInput, NothingIsReadAfterTheEndOfATerminal) {
  // The first Ctrl-D hands over the line so far, the second is the end.
  const std::string eof(1, TESTING::Terminal::kEndOfFile);
  const std::string typed =
      "2\n1 0 1 0 0 -1 1 0 1 0 0 -1" + eof + eof + "1 0 1 0 0 -1 2 0 2 0 0 -2\n" + eof;
  const std::pair<const char*, const TESTING::InProcess*> runs[] = {
      {"program", &conic_test::kConic},
      {"fscanf", &conic_test::kFscanf},
      {"literal", &conic_test::kLiteral}};
  for (const auto& [name, run] : runs) {
    SCOPED_TRACE(name);
    TESTING::Terminal terminal;
    terminal.type(typed);
    const int fd = open(terminal.path().c_str(), O_RDONLY | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const Outcome o = run->onStream(fdopen(fd, "r"));
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Y\nY\n");  // test 2 halves the fields of test 1 again
    EXPECT_EQ(o.err,
              "conic: the input ends at number 1 of test 2 of 2; the fields not read kept their "
              "previous values\n");
  }
}

// The same through the program, which reads its input file's descriptor
// itself: "conic03.in" a link to the terminal.
TEST(ConicProgram, NothingIsReadAfterTheEndOfATerminal) {
  const std::string eof(1, TESTING::Terminal::kEndOfFile);
  TESTING::Terminal terminal;
  terminal.type("2\n1 0 1 0 0 -1 1 0 1 0 0 -1" + eof + eof);
  terminal.type("1 0 1 0 0 -1 2 0 2 0 0 -2\n" + eof);
  TESTING::TempDir dir;
  std::filesystem::create_symlink(terminal.path(), dir.path() / "conic03.in");
  const auto r = TESTING::runProgram(CONIC_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("conic03.out"), "Y\nY\n");
  EXPECT_EQ(r.err,
            "conic: the input ends at number 1 of test 2 of 2; the fields not read kept their "
            "previous values\n");
}

// The input is read as the scan needs it: a pipe that never ends is read
// only as far as the count goes.
TEST(ConicInput, AnEndlessPipeIsReadOnlyAsFarAsTheCountGoes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::signal(SIGPIPE, SIG_IGN);
  std::thread writer([fd = fds[1]] {
    const std::string numbers = "3\n";
    if (write(fd, numbers.data(), numbers.size()) < 0) return;
    const std::string more = "1 0 1 0 0 -1 ";
    while (write(fd, more.data(), more.size()) > 0) {
    }
    close(fd);
  });
  std::FILE* in = fdopen(fds[0], "r");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  conic::reset();
  EXPECT_EQ(conic::run(in, out, err), 0);
  std::fclose(in);  // the writer now fails and stops
  writer.join();
  EXPECT_EQ(contents(out), "Y\nY\nY\n");
  EXPECT_EQ(contents(err), "");
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
