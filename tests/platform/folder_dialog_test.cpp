// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_dialog.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace trelvo::platform {
namespace {

// The dialog itself is exercised under Xvfb by the end-to-end test; here the desktop is out
// of reach.
TEST(FolderDialog, WithoutADisplayReturnsNothingAndKeepsTheNumberFormat) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("LC_ALL", "C.UTF-8", 1);  // GTK would take this locale for the whole process
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);

    EXPECT_EQ(chooseFolder(), "");
    EXPECT_EQ(chooseFolder(), "");  // GTK is tried once; the second call returns at once
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numeric);
}

}  // namespace
}  // namespace trelvo::platform
