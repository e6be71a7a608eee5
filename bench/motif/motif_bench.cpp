// Benchmark of the motif solver on heavy feasible inputs. Each case is one
// test case, generated here, run once through motif::run in a child process
// of its own so that its peak memory (ru_maxrss) is its own. Prints rows,
// states expanded (dfs(0, 0, 0) calls) and fillings merged per second.
//
//   motif_bench            all cases
//   motif_bench NAME...    the named cases
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "motif/motif.hpp"

namespace {

struct Case {
  const char* name;
  const char* what;
  int m;
  std::vector<std::string> rows;
};

std::string randomRow(std::mt19937& rng, int m, int free_cells) {
  std::string row(m, '0');
  for (char& c : row) c = static_cast<char>('0' + (rng() & 1));
  std::vector<int> cols(m);
  for (int i = 0; i < m; ++i) cols[i] = i;
  std::shuffle(cols.begin(), cols.end(), rng);
  for (int i = 0; i < free_cells; ++i) row[cols[i]] = '?';
  return row;
}

std::vector<Case> cases() {
  std::vector<Case> all;
  std::mt19937 rng(12345);
  {
    Case c{"w12-all", "width 12, every cell ?, 20 rows", 12, {}};
    c.rows.assign(20, std::string(12, '?'));
    all.push_back(c);
  }
  {
    Case c{"w20-half", "width 20, 10 random ? per row, 150 rows", 20, {}};
    for (int r = 0; r < 150; ++r) c.rows.push_back(randomRow(rng, 20, 10));
    all.push_back(c);
  }
  {
    Case c{"w30-few", "width 30, 6 random ? per row, 30000 rows", 30, {}};
    for (int r = 0; r < 30000; ++r) c.rows.push_back(randomRow(rng, 30, 6));
    all.push_back(c);
  }
  {
    Case c{"w30-wide", "width 30, rows alternating 20 ? and none, 12 rows", 30, {}};
    for (int r = 0; r < 12; ++r) c.rows.push_back(randomRow(rng, 30, r % 2 == 0 ? 20 : 0));
    all.push_back(c);
  }
  return all;
}

std::int64_t fillings(const std::string& row) {
  return std::int64_t{1} << std::count(row.begin(), row.end(), '?');
}

int runCase(const Case& c) {
  std::string input = std::to_string(c.rows.size()) + " " + std::to_string(c.m) + "\n";
  for (const auto& row : c.rows) input += row + "\n";
  // Every row is feasible, so the table after a row holds one entry per
  // filling of that row, and each state yields one merge per filling.
  std::int64_t states = 0, merges = 0, prev = 1, peak_entries = 1;
  for (const auto& row : c.rows) {
    states += prev;
    merges += prev * fillings(row);
    peak_entries = std::max(peak_entries, prev + fillings(row));
    prev = fillings(row);
  }

  std::FILE* in = fmemopen(input.data(), input.size(), "r");
  std::FILE* out = std::tmpfile();
  if (in == nullptr || out == nullptr) return 1;
  motif::reset();
  const auto start = std::chrono::steady_clock::now();
  const int status = motif::run(in, out, stderr);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0 || motif::des->size() != static_cast<std::size_t>(prev)) {
    std::fprintf(stderr, "%s: unexpected run (status %d, %zu entries)\n", c.name, status,
                 motif::des->size());
    return 1;
  }
  char answer[64] = "";
  std::rewind(out);
  if (std::fgets(answer, sizeof answer, out) != nullptr) answer[std::strcspn(answer, "\n")] = 0;
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf(
      "%-9s %-52s %6.2f s %10.1f rows/s %12.0f states/s %12.0f merged/s %8.1f MiB"
      "  (%lld states, %lld merged, %lld entries at most, answer %s)\n",
      c.name, c.what, s, static_cast<double>(c.rows.size()) / s, static_cast<double>(states) / s,
      static_cast<double>(merges) / s, static_cast<double>(ru.ru_maxrss) / 1024.0,
      static_cast<long long>(states), static_cast<long long>(merges),
      static_cast<long long>(peak_entries), answer);
  std::fflush(stdout);
  std::fclose(in);
  std::fclose(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Case> all = cases();
  std::vector<const Case*> chosen;
  for (int i = 1; i < argc; ++i) {
    bool found = false;
    for (const Case& c : all)
      if (std::strcmp(c.name, argv[i]) == 0) chosen.push_back(&c), found = true;
    if (!found) {
      std::fprintf(stderr, "motif_bench: no case \"%s\"; the cases are:", argv[i]);
      for (const Case& c : all) std::fprintf(stderr, " %s", c.name);
      std::fprintf(stderr, "\n");
      return 2;
    }
  }
  if (chosen.empty())
    for (const Case& c : all) chosen.push_back(&c);

  int failures = 0;
  std::fflush(stdout);
  for (const Case* c : chosen) {
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) _exit(runCase(*c));
    int ws = 0;
    waitpid(pid, &ws, 0);
    failures += !(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
  }
  return failures == 0 ? 0 : 1;
}
