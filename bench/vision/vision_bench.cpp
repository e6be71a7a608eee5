// SPDX-License-Identifier: MIT
// Capacity run of vision, each figure beside a baseline measured in the same
// run: n = 100,008 heights across the 32-bit range, q = 1,000,000 queries up
// to the 64-bit maximum. Prints the best of several repetitions.
//
//   vision_bench                  every figure, with REPORT lines
//   vision_bench elimination      only "FIGURE<tab>ms" of the elimination + sort
//   vision_bench search           only "FIGURE<tab>ms" of the query searches
//   vision_bench --curve [N...]   whole run and elimination over n (default 1,000 to 100,008)
// The single figures serve to compare this build with one that lacks an
// optimisation (scripts/perf-report).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "toolkit/reader.hpp"
#include "vision/vision.hpp"

namespace {

constexpr int kQueries = 1000000;
constexpr int kRepeat = 7;

double seconds1(const std::function<void()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double seconds(const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < kRepeat; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

std::FILE* openOrDie(const std::string& path, const char* mode) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (f == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return f;
}

// One whole run of the program from the file at `in_path` to `out_path`.
void wholeRun(const std::string& in_path, const std::string& out_path) {
  vision::reset();
  std::FILE* in = openOrDie(in_path, "r");
  std::FILE* out = openOrDie(out_path, "w");
  if (vision::run(in, out, stderr) != 0) std::exit(1);
  std::fclose(in);
  std::fclose(out);
}

volatile std::int64_t sink;

// n heights across the 32-bit range and q queries, half within the range of
// the thresholds, half anywhere up to INT64_MAX.
void writeInput(const std::string& path, int n, int q, std::vector<std::int32_t>& heights,
                std::vector<std::int64_t>& queries) {
  std::mt19937_64 g(12345);
  heights.resize(static_cast<std::size_t>(n));
  queries.resize(static_cast<std::size_t>(q));
  std::FILE* f = openOrDie(path, "w");
  std::fprintf(f, "%d\n", n);
  for (auto& h : heights) {
    h = static_cast<std::int32_t>(static_cast<std::uint32_t>(g()));
    std::fprintf(f, "%" PRIu32 " ", static_cast<std::uint32_t>(h));
  }
  std::fprintf(f, "\n%d\n", q);
  for (int i = 0; i < q; ++i) {
    queries[i] = i % 2 ? static_cast<std::int64_t>(g() >> 1)
                       : static_cast<std::int64_t>(g() % (std::uint64_t{1} << 48));
    std::fprintf(f, "%" PRId64 "\n", queries[i]);
  }
  std::fclose(f);
}

// The cost curve: for each n, the whole run with q proportional to n (the
// capacity's ratio, 1,000,000 queries for 100,008 heights) and the
// elimination and sort alone, best of several runs; one CURVE line each.
int curve(const std::string& dir, const std::vector<int>& sizes) {
  const std::string in_path = dir + "/vision05.in";
  const std::string out_path = dir + "/vision05.out";
  for (int n : sizes) {
    if (n < 1 || n > vision::kMaxN) {
      std::fprintf(stderr, "vision_bench: n = %d is outside 1..%d\n", n, vision::kMaxN);
      return 2;
    }
    const int q = static_cast<int>(static_cast<std::int64_t>(n) * kQueries / vision::kMaxN);
    std::vector<std::int32_t> heights;
    std::vector<std::int64_t> queries;
    writeInput(in_path, n, q, heights, queries);
    const double t_run = seconds([&] { wholeRun(in_path, out_path); });
    const double t_elim = seconds([&] {
      vision::reset();
      vision::n = n;
      std::copy(heights.begin(), heights.end(), vision::A + 1);
      vision::eliminate();
      vision::sortThresholds();
    });
    std::printf("CURVE\tvision\twhole run, q = %.0f n\t%d\t%.6g\tn\n",
                static_cast<double>(kQueries) / vision::kMaxN, n, t_run);
    std::printf("CURVE\tvision\telimination + sort\t%d\t%.6g\tn\n", n, t_elim);
    std::fflush(stdout);
  }
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  char dir_template[] = "/tmp/vision-bench-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 1;
  const std::string dir = dir_template;
  if (argc > 1 && std::string(argv[1]) == "--curve") {
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 2000, 5000, 10000, 20000, 50000, vision::kMaxN};
    const int status = curve(dir, sizes);
    rmdir(dir.c_str());
    return status;
  }
  const std::string only = argc > 1 ? argv[1] : "";
  if (!only.empty() && only != "elimination" && only != "search") {
    std::fprintf(stderr, "vision_bench: unknown figure \"%s\"\n", only.c_str());
    rmdir(dir.c_str());
    return 2;
  }
  const std::string in_path = dir + "/vision05.in";
  const std::string out_path = dir + "/vision05.out";

  // The capacity input.
  std::vector<std::int32_t> heights;
  std::vector<std::int64_t> queries;
  writeInput(in_path, vision::kMaxN, kQueries, heights, queries);
  std::FILE* probe = openOrDie(in_path, "r");
  std::fseek(probe, 0, SEEK_END);
  const double megabytes = static_cast<double>(std::ftell(probe)) / 1e6;
  std::fclose(probe);

  // 2. (first, for the single figures) Elimination and sort, against the sort
  // alone on the same values.
  std::vector<double> recorded;
  const double t_elim = seconds([&] {
    vision::reset();
    vision::n = vision::kMaxN;
    std::copy(heights.begin(), heights.end(), vision::A + 1);
    vision::eliminate();
    vision::sortThresholds();
    recorded = vision::B;
  });
  auto searchAll = [&] {
    std::int64_t sum = 0;
    for (std::int64_t x : queries) sum += vision::countBelow(x);
    sink = sum;
  };
  if (!only.empty()) {
    std::printf("FIGURE\t%.6g\n", (only == "elimination" ? t_elim : seconds(searchAll)) * 1e3);
    std::remove(in_path.c_str());
    rmdir(dir.c_str());
    return 0;
  }

  // 1. Reading the same bytes: readInt against scanf.
  auto readAll = [&](bool fast) {
    std::FILE* f = openOrDie(in_path, "r");
    std::int64_t sum = 0;
    std::int32_t x = 0;
    std::int64_t y = 0;
    for (int i = 0; i < vision::kMaxN + 2; ++i) {
      if (fast)
        readInt(x, f);
      else
        (void)std::fscanf(f, "%d", &x);
      sum += x;
    }
    for (int i = 0; i < kQueries; ++i) {
      if (fast)
        readInt(y, f);
      else
        (void)std::fscanf(f, "%" SCNd64, &y);
      sum += y;
    }
    sink = sum;
    std::fclose(f);
  };
  const double t_read = seconds([&] { readAll(true); });
  const double t_scanf = seconds([&] { readAll(false); });

  const double t_sort_only = seconds([&] {
    std::vector<double> shuffled = recorded;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(7));
    std::sort(shuffled.begin(), shuffled.end());
    sink = static_cast<std::int64_t>(shuffled[0]);
  });

  // 3. The query searches, against a plain binary search in double.
  std::vector<std::string> lines(kQueries);
  const double t_search = seconds(searchAll);
  const double t_plain = seconds([&] {
    std::int64_t sum = 0;
    for (std::int64_t x : queries)
      sum += std::lower_bound(recorded.begin(), recorded.end(), static_cast<double>(x)) -
             recorded.begin();
    sink = sum;
  });
  for (int i = 0; i < kQueries; ++i)
    lines[i] = std::to_string(vision::countBelow(queries[i])) + "\n";

  // 4. The whole run against its I/O floor: the same reads and the same
  // flushed lines, nothing computed. Alternated, so that a change in the
  // machine's load hits both alike.
  auto ioFloor = [&] {
    std::FILE* in = openOrDie(in_path, "r");
    std::FILE* out = openOrDie(out_path, "w");
    std::int32_t x = 0;
    std::int64_t y = 0;
    for (int i = 0; i < vision::kMaxN + 2; ++i) readInt(x, in);
    for (int i = 0; i < kQueries; ++i) {
      readInt(y, in);
      std::fwrite(lines[i].data(), 1, lines[i].size(), out);
      std::fflush(out);
    }
    std::fclose(in);
    std::fclose(out);
  };
  double t_run = 1e300;
  double t_floor = 1e300;
  for (int i = 0; i < kRepeat; ++i) {
    t_run = std::min(t_run, seconds1([&] { wholeRun(in_path, out_path); }));
    t_floor = std::min(t_floor, seconds1(ioFloor));
  }

  std::printf("vision capacity run: n = %d, q = %d, input %.1f MB, best of %d\n", vision::kMaxN,
              kQueries, megabytes, kRepeat);
  std::printf("%-34s %12s %12s %8s\n", "figure", "measured", "baseline", "ratio");
  std::printf("%-34s %9.1f MB/s %7.1f MB/s %7.2fx  (readInt / scanf, goal >= 5)\n",
              "read throughput", megabytes / t_read, megabytes / t_scanf, t_scanf / t_read);
  std::printf("%-34s %10.2f ms %10.2f ms %7.2fx  (baseline: the sort alone)\n",
              "elimination + sort", t_elim * 1e3, t_sort_only * 1e3, t_elim / t_sort_only);
  std::printf("%-34s %10.2f ms %10.2f ms %7.2fx  (baseline: double lower_bound)\n",
              "query searches (1e6)", t_search * 1e3, t_plain * 1e3, t_search / t_plain);
  std::printf("%-34s %10.2f ms %10.2f ms %7.2fx  (baseline: I/O floor, goal <= 1.1)\n", "whole run",
              t_run * 1e3, t_floor * 1e3, t_run / t_floor);
  // One line per figure for the performance report.
  auto report = [](const char* figure, double value, double baseline, const char* unit,
                   const char* baseline_name) {
    std::printf("REPORT\tvision\t%s\t%.6g\t%.6g\t%s\t%s\n", figure, value, baseline, unit,
                baseline_name);
  };
  report("readInt throughput", megabytes / t_read, megabytes / t_scanf, "MB/s", "scanf");
  report("elimination + sort, n = 100,008", t_elim * 1e3, t_sort_only * 1e3, "ms",
         "the sort alone");
  report("1,000,000 query searches", t_search * 1e3, t_plain * 1e3, "ms",
         "std::lower_bound on doubles");
  report("whole capacity run", t_run * 1e3, t_floor * 1e3, "ms",
         "I/O floor: same reads, same flushed lines");
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  rmdir(dir.c_str());
  return 0;
}
