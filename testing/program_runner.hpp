// SPDX-License-Identifier: MIT
// Runs a built program in a fresh temporary working directory, the way a user
// runs it: files in, files out, exit status and standard error observed.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct RunResult {
  int status = -1;  // exit status; 128 + signal number when killed
  std::string out;  // what the program wrote to standard output
  std::string err;  // what it wrote to standard error
};

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "solvers-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream f(path_ / name, std::ios::binary);
    f << bytes;
    if (!f) throw std::runtime_error("cannot write " + name);
  }
  std::string read(const std::string& name) const {
    std::ifstream f(path_ / name, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + name);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

// Runs `program` with `dir` as its working directory and `args` as its
// arguments (none by default). Standard input is /dev/null; standard error
// is a pipe, so a file size limit never cuts a message. When
// `stdout_path` is given, standard output goes there (e.g. "/dev/full"),
// opened for appending when `append`, instead of being captured. A non-zero
// `address_space` limits the program's virtual memory to that many bytes; a
// non-zero `file_size` limits the size of every file it writes, SIGXFSZ
// ignored, so that a write beyond it fails with EFBIG (as `ulimit -f`). A
// non-zero `cpu_seconds` ends a run that computes longer (SIGXCPU): for runs
// that must end at once, so that one that would run on for minutes fails.
inline RunResult runProgram(const std::string& program, const TempDir& dir,
                            const std::string& stdout_path = "", rlim_t address_space = 0,
                            const std::vector<std::string>& args = {}, rlim_t file_size = 0,
                            bool append = false, rlim_t cpu_seconds = 0) {
  TempDir capture;
  const std::string out_file =
      stdout_path.empty() ? (capture.path() / "out").string() : stdout_path;
  int err_pipe[2];
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_file.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
    if (in < 0 || out < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err_pipe[1], 2);
    const rlimit limit{address_space, address_space};
    if (address_space != 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    const rlimit size_limit{file_size, file_size};
    if (file_size != 0 &&
        (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &size_limit) != 0))
      _exit(126);
    const rlimit cpu_limit{cpu_seconds, cpu_seconds};
    if (cpu_seconds != 0 && setrlimit(RLIMIT_CPU, &cpu_limit) != 0) _exit(126);
    std::vector<char*> argv;
#ifdef SOLVERS_TEST_EMULATOR
    // Built for another machine: the program runs under its emulator too.
    argv.push_back(const_cast<char*>(SOLVERS_TEST_EMULATOR));
#endif
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(err_pipe[1]);
  RunResult r;
  // Read as it comes: a program never waits on a full pipe.
  std::thread reader([&r, fd = err_pipe[0]] {
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<size_t>(n));
    close(fd);
  });
  int wstatus = 0;
  const bool waited = waitpid(pid, &wstatus, 0) == pid;
  reader.join();
  if (!waited) throw std::runtime_error("waitpid failed");
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (stdout_path.empty()) r.out = capture.read("out");
  return r;
}

// The least address space (to 64 KiB) in which `program` succeeds in `dir`;
// 0 when 256 MiB is not enough.
inline rlim_t leastAddressSpace(const std::string& program, const TempDir& dir) {
  rlim_t low = rlim_t{1} << 20;  // too little to start
  rlim_t high = rlim_t{256} << 20;
  if (runProgram(program, dir, "", high).status != 0) return 0;
  while (high - low > (rlim_t{64} << 10)) {
    const rlim_t mid = low + (high - low) / 2;
    (runProgram(program, dir, "", mid).status == 0 ? high : low) = mid;
  }
  return high;
}

}  // namespace testing_support
