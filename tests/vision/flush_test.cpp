// Each answer line reaches the output before the next query is read, as a
// reader at the other end of a pipe needs: the input arrives one query at a
// time, and before each further read the lines of the queries read so far must
// already have been flushed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference/stream.hpp"
#include "vision/vision.hpp"

namespace {

TEST(VisionFlush, EachAnswerIsFlushedBeforeTheNextQueryIsRead) {
  reference::Sink out;
  std::vector<std::string> seen;  // what had reached the output at each read
  reference::ScriptedInput in({"3 5 1 4\n4\n", "0 ", "3 ", "100 ", "7\n"}, false,
                              [&] { seen.push_back(out.received()); });
  vision::reset();
  ASSERT_EQ(vision::run(in.get(), out.get(), nullptr), 0);
  // Thresholds -1, 5.5 and 9.
  EXPECT_EQ(out.received(), "1\n1\n3\n2\n");
  // Reads: the count, heights and query count, then one per query.
  const std::vector<std::string> want = {"", "", "1\n", "1\n1\n", "1\n1\n3\n"};
  ASSERT_EQ(seen.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(seen[i], want[i]) << "read " << i;
}

}  // namespace
