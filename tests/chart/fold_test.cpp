// Folding names: case and accents of every script the atlas's catalogs
// use for the common towns, and the ASCII form that --ascii writes.
#include <gtest/gtest.h>

#include "atlas.h"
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
        {"Płońsk Ń ń Ņ ņ Ň ň ŉ", "plonsk n n n n n n n"},
        {"Ḁ Ḏ ḏ ḥ Ḩ ṅ ṭ ẕ ẞ ỹ ỿ", "a d d h h n t z ss y y"},  // from U+1E00 to U+1EFF
        {"Ə ǝ ə Ǝ", "e e e e"},        {"ǅ ǈ ǋ Ǳ", "dz lj nj dz"},
        {"ƀ Ɓ ȡ ȴ ɏ", "b b d l y"},   {"ʻEwa ‘a’ `b` Pervomaysʼk", "'ewa 'a' 'b' pervomays'k"},
        {"Sa\xCC\x83o", "sao"},        // a combining tilde
        {"МОСКВА", "москва"},          {"ΑΘΗΝΑ", "αθηνα"},
        {"北京", "北京"},
        // The first character of two bytes and of three, the first and last
        // of four: kept.
        {"\xC2\x80 \xE0\xA0\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
         "\xC2\x80 \xE0\xA0\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
        {"Café 😀", "cafe 😀"},  // three and four bytes kept
        // Bytes of no character, which could join into one when kept.
        {"\xFF" "ab", "\xEF\xBF\xBD" "ab"},
        {"\x9C\x9C", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // continuation bytes only
        // The lowest lead byte of five, with three continuation bytes that
        // a lead of four would make U+10000 of.
        {"\xF8\x90\x80\x80" "ab",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "ab"},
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

// Every name of the atlas folds to ASCII letters, digits, blanks and a few
// marks, but for the one name in Cyrillic.
TEST(Fold, EveryNameOfTheAtlasFoldsToAscii)
{
    std::vector<chart::Town> towns;
    std::string_view error;
    ASSERT_TRUE(chart::load_atlas(towns, error)) << error;
    std::vector<std::string> others;
    for (const chart::Town& town : towns) {
        std::string folded = chart::fold(town.name);
        bool plain = true;
        for (char c : folded)
            plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              std::string_view(" -'.,()/").find(c) != std::string_view::npos);
        if (!plain)
            others.emplace_back(town.name);
    }
    EXPECT_EQ(others, std::vector<std::string>{"Зуунмод"});
}

// The keys: apostrophes left out, short words written whole, blanks and
// hyphens made one blank; the spelled key writes the letters out as people
// type them.
TEST(Fold, KeysOfNamesAsPeopleWriteThem)
{
    struct {
        const char* text;
        const char* key;
        const char* spelled;
    } cases[] = {
        {"St. Petersburg", "saint petersburg", "saint petersburg"},
        {"St Petersburg", "saint petersburg", "saint petersburg"},
        {"Saint  Petersburg ", "saint petersburg", "saint petersburg"},
        {"Ste. Anne-des-Monts", "sainte anne des monts", "sainte anne des monts"},
        {"St.-Louis", "saint louis", "saint louis"},
        {"Winston - Salem", "winston salem", "winston salem"},
        {"Mt. Vernon", "mount vernon", "mount vernon"},
        {"Ft Myers", "fort myers", "fort myers"},
        {"Stanley Street", "stanley street", "stanley street"},  // no short word
        {"Mte St", "mte saint", "mte saint"},
        {"Pervomays’k", "pervomaysk", "pervomaysk"},
        {"O'Fallon", "ofallon", "ofallon"},
        {"Köln", "koln", "koeln"},
        {"Zürich", "zurich", "zuerich"},
        {"Göteborg", "goteborg", "goeteborg"},
        {"ÅRHUS", "arhus", "aarhus"},
        {"Tromsø", "tromso", "tromsoe"},
        {"Straße Æbeltoft Þingvellir Œuvre", "strasse aebeltoft thingvellir oeuvre",
         "strasse aebeltoft thingvellir oeuvre"},
        {"Ko\xCC\x88ln A\xCC\x8Arhus", "koln arhus", "koeln aarhus"},  // combining marks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chart::name_key(c.text), c.key);
        EXPECT_EQ(chart::name_key(c.text, true), c.spelled);
        EXPECT_EQ(chart::key_lead(c.text), c.key[0]);
    }
    EXPECT_EQ(chart::key_lead("’Akko"), '\0');
    EXPECT_EQ(chart::key_lead(" x"), '\0');
    EXPECT_EQ(chart::key_lead("-x"), '\0');
    EXPECT_EQ(chart::key_lead(""), '\0');
}

TEST(Fold, AsciiFormKeepsCaseAndRefusesWhatHasNoLatinLetters)
{
    std::string plain;
    ASSERT_TRUE(chart::ascii_only("München, Łódź, ÆRØ", plain));
    EXPECT_EQ(plain, "Munchen, Lodz, AERO");
    ASSERT_TRUE(chart::ascii_only("Płońsk, Kawm Ḩamādah, Ǝə", plain));
    EXPECT_EQ(plain, "Plonsk, Kawm Hamadah, Ee");
    // Combining marks, the first of them and the last, go.
    ASSERT_TRUE(chart::ascii_only("Gra\xCC\x80" "ce Sa\xCD\xAF" "o", plain));
    EXPECT_EQ(plain, "Grace Sao");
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
