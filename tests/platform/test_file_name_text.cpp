// File names as text: any bytes come back unchanged, and valid UTF-8 reads as its characters.

#include <gtest/gtest.h>

#include <string>

#include "platform/file_name_text.h"

using platform::FileNameBytes;
using platform::FileNameText;

TEST(FileNameText, ValidUtf8IsItsCharactersAndOtherBytesAreEscapes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"ASCII", "/tmp/rec 1.wav", u"/tmp/rec 1.wav"},
        {"two-byte UTF-8", "Z\xC3\xBCrich", u"Z\u00FCrich"},
        {"three-byte UTF-8", "\xE2\x82\xAC", u"\u20AC"},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"Latin-1", "caf\xE9.wav", u"caf\xDCE9.wav"},
        {"lone continuation byte", "\x80", u"\xDC80"},
        {"sequence cut short", "\xE2\x82", u"\xDCE2\xDC82"},
        {"overlong form", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"bad byte before a good character", "\xFF\xC3\xA9", u"\xDCFF\u00E9"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameText(c.bytes), c.text) << c.what;
        EXPECT_EQ(FileNameBytes(c.text), c.bytes) << c.what;
    }
}

TEST(FileNameText, EveryShortByteStringComesBackUnchanged) {
    const auto roundTrips = [](const std::string& b) { return FileNameBytes(FileNameText(b)) == b; };
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_TRUE(roundTrips(two)) << a << " " << b;
        }
    }
    // The lead bytes whose second byte has narrower limits, against every second and third byte.
    for (const int lead : {0xE0, 0xED, 0xEF, 0xF0, 0xF4}) {
        for (int b = 0; b < 256; ++b) {
            for (int c = 0; c < 256; ++c) {
                const std::string three{static_cast<char>(lead), static_cast<char>(b), static_cast<char>(c)};
                ASSERT_TRUE(roundTrips(three)) << lead << " " << b << " " << c;
            }
        }
    }
}

TEST(FileNameText, SurrogatesThatNoFileNameGivesBecomeTheReplacementCharacter) {
    EXPECT_EQ(FileNameBytes(u"a\xD800z"), "a\xEF\xBF\xBDz");     // a high surrogate alone
    EXPECT_EQ(FileNameBytes(u"a\xDC10z"), "a\xEF\xBF\xBDz");     // a low one below the escapes
    EXPECT_EQ(FileNameBytes(u"\xD83D"), "\xEF\xBF\xBD");         // a pair cut at the end
}
