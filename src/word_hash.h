// word_hash: a table of a few fixed words of up to four bytes, each read as
// one number, looked up by one multiplication.  The slot of a word is the
// top bits of the word times a multiplier; the multiplier is the first odd
// one from a fixed start that gives every word of the table a slot of its
// own, found while compiling.  A lookup then costs no branch that depends
// on which word the text holds.
#pragma once

#include <cstddef>
#include <cstdint>

template <int Bits>
constexpr std::size_t word_slot(std::uint32_t word, std::uint32_t multiplier)
{
    static_assert(Bits > 0 && Bits < 32);
    return static_cast<std::uint32_t>(word * multiplier) >> (32 - Bits);
}

// The first multiplier that gives each of `words` (read by `word_of`) a slot
// of its own among 2^Bits.
template <int Bits, typename Words, typename WordOf>
constexpr std::uint32_t distinct_multiplier(const Words& words, WordOf word_of)
{
    for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
        bool taken[std::size_t{1} << Bits] = {};
        bool distinct = true;
        for (const auto& w : words) {
            std::size_t slot = word_slot<Bits>(word_of(w), multiplier);
            distinct = distinct && !taken[slot];
            taken[slot] = true;
        }
        if (distinct)
            return multiplier;
    }
}
