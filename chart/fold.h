// fold: names compared without regard to case or accents.
//
// A folded name has its ASCII letters in lower case, the Latin letters with
// accents as their base letters (MÜNCHEN, München and Munchen all fold to
// munchen; ß to ss, Æ to ae, Ł to l), combining accents left out, and the
// Greek and Cyrillic capitals as their small letters.  Any other character
// stays as it is; a byte that begins no well-formed UTF-8 character becomes
// U+FFFD, the replacement character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chart {

std::string fold(std::string_view text);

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
