// SPDX-License-Identifier: MIT
// The built program, run the way a user runs it: "in.txt" in a fresh working
// directory, the answers on standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/program_runner.hpp"

// Clang reports AddressSanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__. The call
// stays in an inner #if because a preprocessor without __has_feature could not parse it even
// behind a defined() test.
#define UNDER_CLANG_ASAN 0
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#undef UNDER_CLANG_ASAN
#define UNDER_CLANG_ASAN 1
#endif
#endif

namespace {

using TESTING::runProgram;
using TESTING::TempDir;

TEST(MotifProgram, WorkedExample) {
  TempDir dir;
  dir.write("in.txt", "2 3\n101\n0?0\n1 2\n??\n2 3\n?0?\n010\n0 4\n");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.out, "1 1\n0 4\n1 1\n0 1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(MotifProgram, EmptyInputWritesNothing) {
  TempDir dir;
  dir.write("in.txt", "\n \n");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(MotifProgram, MissingInputFileIsAFailure) {
  TempDir dir;
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot open \"in.txt\""), std::string::npos) << r.err;
}

TEST(MotifProgram, UnreadableInputIsAFailure) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "in.txt");  // opens, but reads fail
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "motif: cannot read \"in.txt\" at test case 1, the row count: Is a directory\n");
}

TEST(MotifProgram, WidthAboveThirtyIsRefusedAfterTheEarlierLines) {
  TempDir dir;
  dir.write("in.txt", "1 2 ??\n1 31 " + std::string(31, '1') + "\n1 2 ??\n");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0 4\n");
  EXPECT_NE(r.err.find("test case 2: the width is 31; it must be at most 30"), std::string::npos)
      << r.err;
}

TEST(MotifProgram, BadHeaderEndsTheRunWithoutLooping) {
  TempDir dir;
  dir.write("in.txt", "1 2 ??\nrows 2\n");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0 4\n");
  EXPECT_NE(r.err.find("test case 2: the header is not two numbers"), std::string::npos) << r.err;
}

TEST(MotifProgram, GridCutShortIsAnsweredThenReported) {
  TempDir dir;
  dir.write("in.txt", "3 3 101 0?0");
  const auto r = runProgram(MOTIF_PATH, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "1 2\n");  // the third row repeats 0?0
  EXPECT_NE(r.err.find("test case 1: the input ends after 2 of 3 rows"), std::string::npos)
      << r.err;
}

// Once the input has ended, every missing row repeats the last row text:
// a table that empties, or that such a row leaves as it was, is the answer,
// and two billion rows take no longer than one. Ten seconds of CPU time end
// a run that expanded them all (minutes).
TEST(MotifProgram, AGridCutShortUnderAHugeRowCountEndsAtOnce) {
  struct Case {
    const char* input;
    const char* out;
    const char* says;
  };
  const Case cases[] = {
      {"2000000000 3\n000\n", "0 1\n", "test case 1: the input ends after 1 of 2000000000 rows"},
      {"2000000000 3\n", "0 0\n", "test case 1: the input ends after 0 of 2000000000 rows"},
      {"1 3 000\n2000000000 3 000\n", "0 1\n0 1\n",
       "test case 2: the input ends after 1 of 2000000000 rows"},
      {"2000000000 0\n", "0 1\n", "test case 1: the input ends after 0 of 2000000000 rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    dir.write("in.txt", c.input);
    const auto r = runProgram(MOTIF_PATH, dir, "", 0, {}, 0, false, 10);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(MotifProgram, OutOfMemoryNamesTheTestCaseAndTheRow) {
#if defined(__SANITIZE_ADDRESS__) || UNDER_CLANG_ASAN
  GTEST_SKIP() << "AddressSanitizer reports running out of memory itself and aborts";
#elif defined(SOLVERS_TEST_EMULATOR)
  GTEST_SKIP() << "the emulator does not hold the program to its memory limit";
#else
  // A row of 30 free cells makes 2^30 masks: no table fits in 256 MiB.
  TempDir dir;
  dir.write("in.txt",
            "1 2 ??\n2 30\n" + std::string(30, '0') + "\n" + std::string(30, '?') + "\n1 2 ??\n");
  const auto r = runProgram(MOTIF_PATH, dir, "", rlim_t{256} << 20);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0 4\n");
  EXPECT_EQ(r.err, "motif: test case 2: out of memory at row 2 of 2\n");
#endif
}

TEST(MotifProgram, OutOfMemoryUnderADataLimitToo) {
#if defined(__SANITIZE_ADDRESS__) || UNDER_CLANG_ASAN
  GTEST_SKIP() << "AddressSanitizer reports running out of memory itself and aborts";
#elif defined(SOLVERS_TEST_EMULATOR)
  GTEST_SKIP() << "the emulator does not hold the program to its memory limit";
#else
  // The ceiling the program sets itself is a data limit (ulimit -d): under a
  // small one, running out is said as under an address space limit.
  TempDir dir;
  dir.write("in.txt",
            "1 2 ??\n2 30\n" + std::string(30, '0') + "\n" + std::string(30, '?') + "\n1 2 ??\n");
  TESTING::RunOptions o;
  o.data = rlim_t{64} << 20;
  const auto r = runProgram(MOTIF_PATH, dir, o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0 4\n");
  EXPECT_EQ(r.err, "motif: test case 2: out of memory at row 2 of 2\n");
#endif
}

// The soft data limit motif runs under, as /proc says while it waits for its
// input (a FIFO), started with the data and address space limits given
// (RLIM_INFINITY: none); "" when it cannot be read.
[[maybe_unused]] std::string dataLimitWhileRunning(rlim_t data, rlim_t space) {
  TempDir dir;
  const std::string fifo = (dir.path() / "in.txt").string();
  if (mkfifo(fifo.c_str(), 0600) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    const rlimit d{data, RLIM_INFINITY}, s{space, RLIM_INFINITY};
    if (null < 0 || chdir(dir.path().c_str()) != 0 || setrlimit(RLIMIT_DATA, &d) != 0 ||
        setrlimit(RLIMIT_AS, &s) != 0)
      _exit(126);
    dup2(null, 1);
    dup2(null, 2);
    execl(MOTIF_PATH, MOTIF_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The open returns once motif has opened its input, after it set its limits.
  const int w = open(fifo.c_str(), O_WRONLY);
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  std::string line, soft;
  while (std::getline(limits, line))
    if (line.rfind("Max data size", 0) == 0) std::istringstream(line.substr(26)) >> soft;
  if (w >= 0) {
    if (write(w, "1 2 ??\n", 7) != 7) soft = "";
    close(w);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? soft : "";
}

TEST(MotifProgram, WithNoMemoryLimitItSetsOneAtThePhysicalMemory) {
#if defined(__SANITIZE_ADDRESS__) || UNDER_CLANG_ASAN
  GTEST_SKIP() << "AddressSanitizer's shadow would count: the program sets no limit under it";
#elif defined(SOLVERS_TEST_EMULATOR)
  GTEST_SKIP() << "the emulator's own limits are what /proc shows";
#else
  // Without a limit, under overcommit, the kernel's out-of-memory killer
  // would end motif without a word: a data limit at the physical memory
  // makes running out a failed allocation, which motif reports.
  rlimit hard{};
  ASSERT_EQ(getrlimit(RLIMIT_DATA, &hard), 0);
  if (hard.rlim_max != RLIM_INFINITY) GTEST_SKIP() << "this shell's data limit is fixed";
  const auto physical = static_cast<unsigned long long>(sysconf(_SC_PHYS_PAGES)) *
                        static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
  EXPECT_EQ(dataLimitWhileRunning(RLIM_INFINITY, RLIM_INFINITY), std::to_string(physical));
  // A limit of the user's is kept, a data limit or an address space limit.
  EXPECT_EQ(dataLimitWhileRunning(rlim_t{1} << 30, RLIM_INFINITY), std::to_string(1ull << 30));
  EXPECT_EQ(dataLimitWhileRunning(RLIM_INFINITY, rlim_t{1} << 32), "unlimited");
#endif
}

TEST(MotifProgram, FailedWriteIsAFailure) {
  TempDir dir;
  dir.write("in.txt", "1 2 ??\n");
  const auto r = runProgram(MOTIF_PATH, dir, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

}  // namespace
