// SPDX-License-Identifier: MIT
// The release, read by the build as the package's version too.
#pragma once

namespace cli {

inline constexpr const char* kVersion = "1.0.0";

}  // namespace cli
