// SPDX-License-Identifier: MIT
#include "scan/window.hpp"

#include <gtest/gtest.h>
