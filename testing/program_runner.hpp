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

namespace TESTING {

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

// How a program is run: its arguments, where standard output goes, and the
// limits it meets. Standard input is /dev/null; standard error is a pipe, so
// that a file size limit never cuts a message.
struct RunOptions {
  std::vector<std::string> args;
  // Empty: standard output is captured. Else that file (e.g. "/dev/full"),
  // opened for appending when `append`, as `>>` does.
  std::string stdout_path;
  bool append = false;
  bool close_stdout = false;  // standard output closed, as `>&-` leaves it
  // Non-zero: limits on its virtual memory (ulimit -v), its data (ulimit -d)
  // and the size of every file it writes (ulimit -f), in bytes. SIGXFSZ is at
  // its default, as a shell leaves it: a write beyond the file size limit
  // ends the program unless it ignores the signal itself.
  rlim_t address_space = 0;
  rlim_t data = 0;
  rlim_t file_size = 0;
  // Non-zero: a run that computes longer ends (SIGXCPU), for runs that must
  // end at once, so that one that would run on for minutes fails.
  rlim_t cpu_seconds = 0;
};

// Runs `program` with `dir` as its working directory.
inline RunResult runProgram(const std::string& program, const TempDir& dir, const RunOptions& o) {
  TempDir capture;
  const std::string out_file =
      o.stdout_path.empty() ? (capture.path() / "out").string() : o.stdout_path;
  int err_pipe[2];
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_file.c_str(), O_WRONLY | O_CREAT | (o.append ? O_APPEND : O_TRUNC), 0644);
    if (in < 0 || out < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err_pipe[1], 2);
    if (o.close_stdout) close(1);
    const auto limit = [](int resource, rlim_t value) {
      const rlimit l{value, value};
      return value == 0 || setrlimit(resource, &l) == 0;
    };
    if (!limit(RLIMIT_AS, o.address_space) || !limit(RLIMIT_DATA, o.data) ||
        !limit(RLIMIT_FSIZE, o.file_size) || !limit(RLIMIT_CPU, o.cpu_seconds) ||
        signal(SIGXFSZ, SIG_DFL) == SIG_ERR)
      _exit(126);
    std::vector<char*> argv;
#ifdef SOLVERS_TEST_EMULATOR
    // Built for another machine: the program runs under its emulator too.
    argv.push_back(const_cast<char*>(SOLVERS_TEST_EMULATOR));
#endif
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : o.args) argv.push_back(const_cast<char*>(a.c_str()));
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
  if (o.stdout_path.empty()) r.out = capture.read("out");
  return r;
}

// The same, with the options in order: standard output's file, the address
// space limit, the arguments, the file size limit, whether to append and the
// CPU time limit.
inline RunResult runProgram(const std::string& program, const TempDir& dir,
                            const std::string& stdout_path = "", rlim_t address_space = 0,
                            const std::vector<std::string>& args = {}, rlim_t file_size = 0,
                            bool append = false, rlim_t cpu_seconds = 0) {
  RunOptions o;
  o.args = args;
  o.stdout_path = stdout_path;
  o.append = append;
  o.address_space = address_space;
  o.file_size = file_size;
  o.cpu_seconds = cpu_seconds;
  return runProgram(program, dir, o);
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

}  // namespace TESTING
