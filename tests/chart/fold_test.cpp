// Folding names: case and accents of every script the atlas's catalogs
// use for the common towns, and the ASCII form that --ascii writes.
#include <gtest/gtest.h>

#include "fold.h"

namespace {

TEST(Fold, CaseAndAccentsGoTheSameWayInBothForms)
{
    struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"MÜNCHEN", "munchen"},        {"München", "munchen"},
        {"Munchen", "munchen"},        {"Łódź", "lodz"},
        {"Ærøskøbing", "aeroskobing"}, {"Straße", "strasse"},
        {"Œuvre", "oeuvre"},           {"İzmir", "izmir"},
        {"Ĺ ĺ Ź ź Ő ő", "l l z z o o"}, {"Hồ Chí Minh", "ho chi minh"},
        {"Sa\xCC\x83o", "sao"},        // a combining tilde
        {"МОСКВА", "москва"},          {"ΑΘΗΝΑ", "αθηνα"},
        {"北京", "北京"},
        // Bytes of no character, which could join into one when kept.
        {"\xFF" "ab", "\xEF\xBF\xBD" "ab"},
        // A lead byte, a combining accent that goes, a lone continuation
        // byte: kept, the two would make a Greek capital of their own.
        {"\xCE" "\xCC\x81" "\x9C", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chart::fold(c.text), c.folded);
        EXPECT_TRUE(chart::folds_to(c.text, c.folded));
        EXPECT_EQ(chart::fold(c.folded), c.folded);
        // One letter more or less on either side is no match.
        EXPECT_FALSE(chart::folds_to(c.text, std::string(c.folded) + "x"));
        EXPECT_FALSE(chart::folds_to(std::string(c.text) + "x", c.folded));
    }
}

TEST(Fold, AsciiFormKeepsCaseAndRefusesWhatHasNoLatinLetters)
{
    std::string plain;
    ASSERT_TRUE(chart::ascii_only("München, Łódź, ÆRØ", plain));
    EXPECT_EQ(plain, "Munchen, Lodz, AERO");
    EXPECT_FALSE(chart::ascii_only("Москва", plain));
    EXPECT_FALSE(chart::ascii_only("Jane \xE2\x80\x94 Doe", plain));  // an em dash
    // Overlong forms of a line end and a quote, a surrogate, a value past
    // U+10FFFF: no characters, so no ASCII form either, and none of them
    // may turn into a control character or a quote in the chart file.
    for (const char* bytes : {"Jane\xC0\x8A", "\xC0\xA2x", "\xE0\x80\x8A", "\xED\xA0\x80",
                              "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"}) {
        SCOPED_TRACE(bytes);
        EXPECT_FALSE(chart::ascii_only(bytes, plain));
        EXPECT_EQ(chart::fold(bytes).find_first_of("\n\"", 0), std::string::npos);
    }
}

}  // namespace
