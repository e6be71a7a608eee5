// A read error inside a header is reported as a read error, after the lines
// of the test cases before it, whatever the header held by then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motif/motif.hpp"
#include "reference/stream.hpp"

namespace {

TEST(ReadError, InsideAHeaderIsReportedAsARead) {
  for (const char* cut : {"2", "2 ", " 2\n", "-"}) {
    SCOPED_TRACE(std::string("header so far: \"") + cut + "\"");
    reference::ScriptedInput in({"1 3\n101\n", cut}, true);
    reference::Capture out, err;
    motif::reset();
    EXPECT_EQ(motif::run(in.get(), out.get(), err.get()), 1);
    EXPECT_EQ(out.text(), "0 1\n");
    EXPECT_NE(err.text().find("test case 2: cannot read the input"), std::string::npos)
        << err.text();
  }
}

}  // namespace
