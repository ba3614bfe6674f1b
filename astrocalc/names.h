// names: the names that switches take in place of numbers (bodies, signs,
// house systems) and the one way they are matched, as Astrolog 5.40
// matches them: a word of three or more characters whose first three
// letters are a name's, in any case.
#pragma once

#include <cstddef>
#include <string_view>

namespace astrocalc {

// The two words hold the same letters, in any case.
bool same_letters(std::string_view a, std::string_view b);

// The Levenshtein distance of two words, letters in any case: the fewest
// characters put in, taken out or changed that make one the other.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The number of the first name from `first` to `last` whose first three
// letters begin `word` (any case), or -1; a word shorter than three
// characters matches none.
int match_first_three(std::string_view word, const char* const* names, int first, int last);

// 1 Sun ... 10 Pluto, 11 Chiron; index 0 is empty.
inline constexpr const char* body_names[12] = {"",        "Sun",    "Moon",    "Mercury",
                                               "Venus",   "Mars",   "Jupiter", "Saturn",
                                               "Uranus",  "Neptune", "Pluto",  "Chiron"};

// 1 Aries ... 12 Pisces; index 0 is empty.
inline constexpr const char* sign_names[13] = {"",      "Aries",  "Taurus",      "Gemini",
                                               "Cancer", "Leo",   "Virgo",       "Libra",
                                               "Scorpio", "Sagittarius", "Capricorn",
                                               "Aquarius", "Pisces"};

// The house systems by number, as the listing's header names them.
inline constexpr int house_system_count = 15;
inline constexpr const char* house_system_name[house_system_count] = {
    "Placidus",   "Koch",         "Equal", "Campanus", "Meridian", "Regiomontanus",
    "Porphyry",   "Morinus",      "Topocentric", "Alcabitius", "Equal (MC)",
    "Neo-Porphyry", "Whole", "Vedic", "Null"};

}  // namespace astrocalc
