// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include "analysis/figures.h"

namespace trelvo::test {

// The figure of the table with CSV name `name`; a test that asks for one the table lacks
// fails, and gets the first figure to go on with.
inline const analysis::RideFigure& figureNamed(const char* name) {
    const analysis::RideFigure* found = analysis::findRideFigure(name);
    EXPECT_NE(found, nullptr) << name;
    return found != nullptr ? *found : analysis::rideFigures().front();
}

}  // namespace trelvo::test
