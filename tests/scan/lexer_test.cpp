// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "scan/number.hpp"
