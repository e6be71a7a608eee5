// Small text helpers shared by the program tests.
#pragma once

#include <string>

namespace testing_support {

// The first `lines` lines of `text`, each with its line break.
inline std::string firstLines(const std::string& text, int lines) {
  std::size_t end = 0;
  for (int i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

}  // namespace testing_support
