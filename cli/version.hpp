// SPDX-License-Identifier: MIT
// The release, read by the build as the package's version too.
// Checked by tests/cli/cli_test.cpp (--version) and tests/install/package.cmake.
#pragma once

namespace cli {

inline constexpr const char* kVersion = "1.0.0";

}  // namespace cli
