// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace trelvo::platform {
namespace {

TEST(DisplayText, KeepsValidUtf8AndReplacesEachIllFormedSequence) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"/tmp/A#B##C###D%s%n.DAT", "/tmp/A#B##C###D%s%n.DAT"},
        {"/home/u/Записи/лифт.DAT", "/home/u/Записи/лифт.DAT"},
        {"\xF0\x9F\x99\x82 \xEF\xBF\xBF \xF4\x8F\xBF\xBF",
         "\xF0\x9F\x99\x82 \xEF\xBF\xBF \xF4\x8F\xBF\xBF"},
        {"a\xFF"
         "b",
         "a" + fffd + "b"},                               // a byte that never starts anything
        {"\x80\xBF", fffd + fffd},                        // lone continuation bytes
        {"\xC0\xAF", fffd + fffd},                        // overlong '/'
        {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong three-byte form
        {"\xED\xA0\x80", fffd + fffd + fffd},             // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\xE2\x82"
         "a",
         fffd + "a"},            // truncated: one mark for the prefix
        {"\xF0\x9F\x99", fffd},  // truncated at the end
        {"x\xD0", "x" + fffd},
        {"\xD0\xD0\x9B", fffd + "\xD0\x9B"},  // a new lead ends the broken prefix
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repairUtf8(c.in), c.out) << testing::PrintToString(c.in);
        EXPECT_EQ(displayText(c.in), c.out) << testing::PrintToString(c.in);
    }
}

}  // namespace
}  // namespace trelvo::platform
