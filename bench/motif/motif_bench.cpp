// SPDX-License-Identifier: MIT
// Benchmark of the motif solver on heavy feasible inputs, beside a baseline:
// the literal programme of the reference layer (std::map tables with the
// default allocator, one recursive call per cell, one map lookup per finished
// filling). Each case is one test case, generated here; motif runs
// it through motif::run and the baseline reads the same input bytes, in
// alternating rounds, each run in a child process of its own so that its peak
// memory (ru_maxrss) is its own; every answer must agree. Prints rows, states
// expanded (dfs(0, 0, 0) calls) and fillings merged per second of the median
// round, peak memory, and per case one tab-separated REPORT line: figure,
// motif's seconds, the baseline's, unit, baseline.
//
//   motif_bench                    all cases
//   motif_bench NAME...            the named cases
//   motif_bench --alone NAME...    motif only, one "FIGURE<tab>NAME<tab>M merges/s" line
//                                  per case: to compare this build with one that lacks
//                                  an optimisation (scripts/perf-report)
//   motif_bench --curve            the cost curves, one CURVE line per point: by width
//                                  (6 "?" per row) and by free cells per row (width 30)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "motif/motif.hpp"
#include "reference/motif.hpp"
#include "testing/stream.hpp"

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

// Row counts keep each run within a few seconds.
std::vector<Case> cases() {
  std::vector<Case> all;
  std::mt19937 rng(12345);
  {
    Case c{"w12-all", "width 12, every cell ?, 4 rows", 12, {}};
    c.rows.assign(4, std::string(12, '?'));
    all.push_back(c);
  }
  {
    Case c{"w20-half", "width 20, 10 random ? per row, 40 rows", 20, {}};
    for (int r = 0; r < 40; ++r) c.rows.push_back(randomRow(rng, 20, 10));
    all.push_back(c);
  }
  {
    Case c{"w30-few", "width 30, 6 random ? per row, 8000 rows", 30, {}};
    for (int r = 0; r < 8000; ++r) c.rows.push_back(randomRow(rng, 30, 6));
    all.push_back(c);
  }
  {
    Case c{"w30-wide", "width 30, rows alternating 20 ? and none, 4 rows", 30, {}};
    for (int r = 0; r < 4; ++r) c.rows.push_back(randomRow(rng, 30, r % 2 == 0 ? 20 : 0));
    all.push_back(c);
  }
  // Two rows of width 30: a table of 2^20 masks built once (0-20), walked by
  // 2^20 states (20-4), or met by each of 256 states (8-20).
  for (const auto& [name, what, first, second] :
       {std::tuple{"w30-0-20", "width 30, two rows: no ? and 20 ?", 0, 20},
        std::tuple{"w30-20-4", "width 30, two rows: 20 ? and 4 ?", 20, 4},
        std::tuple{"w30-8-20", "width 30, two rows: 8 ? and 20 ?", 8, 20}}) {
    Case c{name, what, 30, {}};
    c.rows.push_back(randomRow(rng, 30, first));
    c.rows.push_back(randomRow(rng, 30, second));
    all.push_back(c);
  }
  return all;
}

std::int64_t fillings(const std::string& row) {
  return std::int64_t{1} << std::count(row.begin(), row.end(), '?');
}

// What a child process reports of its run.
struct Measure {
  bool ok = false;
  double seconds = 0;
  double peak_mib = 0;
  char answer[64] = "";
};

// Runs `f` (filling in ok, seconds and answer) in a child process and adds
// the child's peak memory.
template <class F>
Measure inChild(F f) {
  Measure got;
  int fds[2];
  if (pipe(fds) != 0) return got;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return got;
  if (pid == 0) {
    close(fds[0]);
    Measure m = f();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    m.peak_mib = static_cast<double>(ru.ru_maxrss) / 1024.0;
    const bool sent = write(fds[1], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  Measure m;
  const bool received = read(fds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
  close(fds[0]);
  int ws = 0;
  waitpid(pid, &ws, 0);
  if (received && WIFEXITED(ws) && WEXITSTATUS(ws) == 0) got = m;
  return got;
}

void setAnswer(Measure& m, const char* line) {
  std::snprintf(m.answer, sizeof m.answer, "%s", line);
  m.answer[std::strcspn(m.answer, "\n")] = 0;
}

Measure runMotif(const Case& c, const std::string& input, std::int64_t last_entries) {
  Measure m;
  TESTING::Input in(input);
  TESTING::Capture out;
  motif::reset();
  const auto start = std::chrono::steady_clock::now();
  const int status = motif::run(in.get(), out.get(), stderr);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  setAnswer(m, out.text().c_str());
  m.ok = status == 0 && motif::des->size() == static_cast<std::size_t>(last_entries);
  if (!m.ok)
    std::fprintf(stderr, "%s: unexpected motif run (status %d, %zu entries)\n", c.name, status,
                 motif::des->size());
  return m;
}

// The baseline: the literal two-table programme of the reference layer.
Measure runPlain(const std::string& input) {
  Measure m;
  TESTING::Input in(input);
  const auto start = std::chrono::steady_clock::now();
  const reference::motif::Result r = reference::motif::Programme().run(in.get());
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  setAnswer(m, r.out.c_str());
  m.ok = r.status == 0;
  return m;
}

constexpr int kRounds = 3;

bool runCase(const Case& c, bool alone) {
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

  // Alternate rounds, keeping each one's median: other work on the machine
  // slows single runs by up to a factor of two.
  const auto median = [](std::vector<Measure> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Measure& x, const Measure& y) { return x.seconds < y.seconds; });
    return runs[runs.size() / 2];
  };
  std::vector<Measure> mines, bases;
  if (alone) {
    for (int round = 0; round < kRounds; ++round) {
      mines.push_back(inChild([&] { return runMotif(c, input, prev); }));
      if (!mines.back().ok) return false;
    }
    std::printf("FIGURE\t%s\t%.6g\n", c.name,
                static_cast<double>(merges) / median(mines).seconds / 1e6);
    return true;
  }
  for (int round = 0; round < kRounds; ++round) {
    const Measure a = inChild([&] { return runMotif(c, input, prev); });
    const Measure b = inChild([&] { return runPlain(input); });
    if (!a.ok || !b.ok || std::strcmp(a.answer, b.answer) != 0) {
      std::fprintf(stderr, "%s: runs failed or disagree (motif \"%s\", literal \"%s\")\n", c.name,
                   a.answer, b.answer);
      return false;
    }
    mines.push_back(a);
    bases.push_back(b);
  }
  const Measure mine = median(mines), base = median(bases);

  std::printf(
      "%-9s %s: answer %s; %lld states, %lld merged, %lld entries at most;"
      " median of %d alternated runs each\n",
      c.name, c.what, mine.answer, static_cast<long long>(states), static_cast<long long>(merges),
      static_cast<long long>(peak_entries), kRounds);
  const double rows = static_cast<double>(c.rows.size());
  for (const auto& [who, r] : {std::pair{"motif", &mine}, std::pair{"literal", &base}})
    std::printf("  %-15s %6.2f s %10.1f rows/s %12.0f states/s %12.0f merged/s %8.1f MiB\n", who,
                r->seconds, rows / r->seconds, static_cast<double>(states) / r->seconds,
                static_cast<double>(merges) / r->seconds, r->peak_mib);
  std::printf("REPORT\tmotif\t%s: whole test case\t%.6g\t%.6g\ts\tthe literal programme\n", c.name,
              mine.seconds, base.seconds);
  std::fflush(stdout);
  return true;
}

// Every row is feasible, so the table after a row holds one entry per
// filling of that row, and each state yields one merge per filling.
std::int64_t mergesOf(const Case& c) {
  std::int64_t merges = 0, prev = 1;
  for (const auto& row : c.rows) {
    merges += prev * fillings(row);
    prev = fillings(row);
  }
  return merges;
}

// Best of three motif runs of one case, in seconds; negative when a run fails.
double bestMotifSeconds(const Case& c) {
  std::string input = std::to_string(c.rows.size()) + " " + std::to_string(c.m) + "\n";
  for (const auto& row : c.rows) input += row + "\n";
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    const Measure m = runMotif(c, input, fillings(c.rows.back()));
    if (!m.ok) return -1;
    best = std::min(best, m.seconds);
  }
  return best;
}

// By width: the same 3,000 rows of 6 "?" cut to each width, so the fillings
// merged stay the same and only the cells walked per filling grow. By free
// cells k per row (width 30, 50 rows): every state of a row meets 2^k
// fillings and the tables hold 2^k states, so the merges grow as 4^k; the
// size is the number of fillings merged.
int curve() {
  std::mt19937 rng(2026);
  for (int m : {6, 8, 10, 12, 15, 18, 21, 24, 27, 30}) {
    Case c{"width", "", m, {}};
    for (int r = 0; r < 3000; ++r) c.rows.push_back(randomRow(rng, m, 6));
    const double t = bestMotifSeconds(c);
    if (t < 0) return 1;
    std::printf("CURVE\tmotif\tby width, 6 ? per row, 3000 rows\t%d\t%.6g\twidth\n", m, t);
    std::fflush(stdout);
  }
  for (int k = 2; k <= 10; ++k) {
    Case c{"free", "", motif::kMaxWidth, {}};
    for (int r = 0; r < 50; ++r) c.rows.push_back(randomRow(rng, motif::kMaxWidth, k));
    const double t = bestMotifSeconds(c);
    if (t < 0) return 1;
    std::printf(
        "CURVE\tmotif\tby free cells per row, width 30, 50 rows\t%lld\t%.6g\t"
        "fillings merged\tk = %d\n",
        static_cast<long long>(mergesOf(c)), t, k);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--curve") == 0) return curve();
  const std::vector<Case> all = cases();
  std::vector<const Case*> chosen;
  const bool alone = argc > 1 && std::strcmp(argv[1], "--alone") == 0;
  for (int i = alone ? 2 : 1; i < argc; ++i) {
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
  for (const Case* c : chosen) failures += !runCase(*c, alone);
  return failures == 0 ? 0 : 1;
}
