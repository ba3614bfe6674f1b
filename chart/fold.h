// fold: names compared without regard to case or accents.
//
// A folded name has its ASCII letters in lower case, every Latin letter
// with a mark (U+00C0 to U+024F, U+1E00 to U+1EFF) as its base letter
// (MÜNCHEN, München and Munchen all fold to munchen; ß to ss, Æ to ae, Ł
// to l, Ə to e), combining accents left out, the marks that stand for an
// apostrophe (‘ ’ ` ʼ ʻ) as ', and the Greek and Cyrillic capitals as their
// small letters.  Any other character stays as it is; a byte that begins
// no well-formed UTF-8 character becomes U+FFFD, the replacement
// character.
//
// A name's key is what two names are compared by: the folded name
// without its apostrophes, its words St, St., Ste, Ste., Mt, Mt., Ft and
// Ft. written whole (saint, sainte, mount, fort) and its runs of blanks
// and hyphens made one blank.  Its spelled key writes ä ö ü å ø as people type them without
// the marks (ae oe ue aa oe): Köln has the keys koln and koeln.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chart {

std::string fold(std::string_view text);

std::string name_key(std::string_view text, bool spelled = false);

// The first byte of the text's keys, from its first character alone; '\0'
// where that does not tell (an apostrophe, a blank or a hyphen, which a
// key leaves out at its start, a combining mark).
char key_lead(std::string_view text);

// fold(text) == folded, without building the folded text, stopping at the
// first difference.
bool folds_to(std::string_view text, std::string_view folded);

// The text with its Latin accents removed and the case kept (München gives
// Munchen, Ærø gives AEro); false when a character outside ASCII remains.
bool ascii_only(std::string_view text, std::string& plain);

// What decode gives for a byte that begins no well-formed character.
inline constexpr std::uint32_t no_character = 0xFFFFFFFF;

// The code point of the UTF-8 character at text[at], `length` its bytes;
// no_character and a length of 1 for a byte that begins none in its
// shortest form (an overlong form, a surrogate, a value beyond U+10FFFF, a
// lone or cut continuation byte).
std::uint32_t decode(std::string_view text, std::size_t at, std::size_t& length);

}  // namespace chart
