// A read error inside a header is reported as a read error, after the lines
// of the test cases before it, whatever the header held by then.
#include <gtest/gtest.h>

#include <string>

#include "failing_stream.hpp"
#include "run_text.hpp"

namespace {

TEST(ReadError, InsideAHeaderIsReportedAsARead) {
  const std::string before = "1 3\n101\n";
  for (const std::string cut : {"2", "2 ", " 2\n", "-"}) {
    SCOPED_TRACE("header so far: \"" + cut + "\"");
    const auto r = motif_test::runStream(
        testing_support::failingInput(before + cut + " 3\n", before.size() + cut.size(), false));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0 1\n");
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("test case 2"), std::string::npos) << r.err;
  }
}

}  // namespace
