// Formatting into strings: texts of any length arrive whole, appended after what is there.

#include <gtest/gtest.h>

#include <string>

#include "platform/format_text.h"

namespace {

TEST(FormatText, AppendsAfterTheExistingText) {
    std::string out = "CH: ";
    platform::AppendFormat(out, "%d\t0x%x", 511, 0x1ffu);
    EXPECT_EQ(out, "CH: 511\t0x1ff");
    EXPECT_EQ(platform::FormatText("%4s|%-3c|%+3d", "ab", 'z', 7), "  ab|z  | +7");
}

TEST(FormatText, TextsLongerThanAnyLineBufferArriveWhole) {
    // Lengths around the stack buffer's edge and far beyond it.
    for (const std::size_t length : {510u, 511u, 512u, 513u, 5000u}) {
        const std::string payload(length, 'x');
        std::string out = "[";
        platform::AppendFormat(out, "%s]%d", payload.c_str(), 42);
        EXPECT_EQ(out, "[" + payload + "]42") << length;
    }
}

TEST(FormatText, AnEmptyFormatAppendsNothing) {
    std::string out = "kept";
    platform::AppendFormat(out, "%s", "");
    EXPECT_EQ(out, "kept");
}

}  // namespace
