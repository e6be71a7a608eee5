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

// How a program is run: its arguments, where standard output goes, and the
// limits it meets. Standard input is /dev/null.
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
};

// Runs `program` with `dir` as its working directory.
inline RunResult runProgram(const std::string& program, const TempDir& dir, const RunOptions& o) {
  TempDir capture;
  const std::string out_file =
      o.stdout_path.empty() ? (capture.path() / "out").string() : o.stdout_path;
  const std::string err_file = (capture.path() / "err").string();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_file.c_str(), O_WRONLY | O_CREAT | (o.append ? O_APPEND : O_TRUNC), 0644);
    int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (o.close_stdout) close(1);
    const auto limit = [](int resource, rlim_t bytes) {
      const rlimit l{bytes, bytes};
      return bytes == 0 || setrlimit(resource, &l) == 0;
    };
    if (!limit(RLIMIT_AS, o.address_space) || !limit(RLIMIT_DATA, o.data) ||
        !limit(RLIMIT_FSIZE, o.file_size) || signal(SIGXFSZ, SIG_DFL) == SIG_ERR)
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
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid) throw std::runtime_error("waitpid failed");
  RunResult r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (o.stdout_path.empty()) r.out = capture.read("out");
  r.err = capture.read("err");
  return r;
}

// The same, with the options in order: standard output's file, the address
// space limit, the arguments, the file size limit and whether to append.
inline RunResult runProgram(const std::string& program, const TempDir& dir,
                            const std::string& stdout_path = "", rlim_t address_space = 0,
                            const std::vector<std::string>& args = {}, rlim_t file_size = 0,
                            bool append = false) {
  RunOptions o;
  o.args = args;
  o.stdout_path = stdout_path;
  o.append = append;
  o.address_space = address_space;
  o.file_size = file_size;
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

}  // namespace testing_support
