// SPDX-License-Identifier: MIT
// Small text helpers shared by the program tests: the first lines of an
// answer, and answers compared line by line.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace TESTING {

// The first `lines` lines of `text`, each with its line break.
inline std::string firstLines(const std::string& text, int lines) {
  std::size_t end = 0;
  for (int i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// Whether `got` holds the lines of `want`, one for one. Otherwise it names the
// first line that differs or is missing or extra, both texts of it, and what
// `about(i)` says of line i (counted from 0), e.g. the input it answers.
inline ::testing::AssertionResult sameLines(
    std::string_view got, std::string_view want,
    const std::function<std::string(std::size_t)>& about = nullptr) {
  std::size_t i = 0;
  while (!got.empty() || !want.empty()) {
    const std::size_t g = got.find('\n');
    const std::size_t w = want.find('\n');
    const std::string_view gotLine = got.substr(0, g);
    const std::string_view wantLine = want.substr(0, w);
    if (got.empty() || want.empty() || gotLine != wantLine || (g == got.npos) != (w == want.npos)) {
      auto r = ::testing::AssertionFailure() << "line " << (i + 1) << ": ";
      if (got.empty())
        r << "missing";
      else
        r << "\"" << gotLine << "\"";
      r << ", expected ";
      if (want.empty())
        r << "none";
      else
        r << "\"" << wantLine << "\"";
      if (about && !want.empty()) r << "\n" << about(i);
      return r;
    }
    got.remove_prefix(g == got.npos ? got.size() : g + 1);
    want.remove_prefix(w == want.npos ? want.size() : w + 1);
    ++i;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace TESTING
