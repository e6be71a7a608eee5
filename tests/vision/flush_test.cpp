// SPDX-License-Identifier: MIT
// Each answer line reaches the output before the next query is read, as a
// reader at the other end of a pipe needs: the input arrives one query at a
// time, and before each further read the lines of the queries read so far must
// already have been flushed.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "testing/failing_stream.hpp"
#include "vision_harness.hpp"

namespace {

TEST(VisionFlush, EachAnswerIsFlushedBeforeTheNextQueryIsRead) {
  std::string flushed;  // what has reached the output file
  std::FILE* out = TESTING::failingOutput(&flushed, static_cast<std::size_t>(-1));
  std::vector<std::string> seen;  // what had reached it at each read
  std::FILE* in = TESTING::pipedInput({"3 5 1 4\n4\n", "0 ", "3 ", "100 ", "7\n"},
                                      [&] { seen.push_back(flushed); });
  EXPECT_EQ(vision_testing::runOnStream(in, out).status, 0);
  std::fclose(out);
  // Thresholds -1, 5.5 and 9.
  EXPECT_EQ(flushed, "1\n1\n3\n2\n");
  // Reads: the count, heights and query count, then one per query.
  const std::vector<std::string> want = {"", "", "1\n", "1\n1\n", "1\n1\n3\n"};
  ASSERT_EQ(seen.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(seen[i], want[i]) << "read " << i;
}

}  // namespace
