// places: which town of the atlas a PLACE names.
//
// PLACE is "Town", "Town, Country" or "Town, State, Country", split at its
// last two commas (a few towns' names hold a comma).  The country is named
// by its English name, an alias (USA, UK, South Korea) or its ISO 3166
// code; the state by its name, its code, or its name without a leading
// "State of", "Canton of" or "Province of" (Canada's provinces also by
// their two letters).  Names are compared folded (fold.h).
//
// The towns of the country and state asked for are matched in three
// levels, the best level that has any match deciding: the atlas's own name
// whole, a name of the translation catalogs whole, the atlas's own name
// beginning with the town asked for.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "atlas.h"

namespace chart {

enum class Level { none, prefix, translated, whole };

struct Found {
    Level level = Level::none;
    std::vector<int> towns;  // indices into the atlas, most populous first
};

class Places {
public:
    explicit Places(std::vector<Town> towns, const char* catalog_directory = nullptr);

    const std::vector<Town>& towns() const { return towns_; }

    // The towns at the best level that has any.
    Found find(std::string_view place) const;

    // What --find shows: the atlas's own names whole, then those that
    // begin with the name asked for, or the translated names when the
    // atlas's own give no whole match.
    std::vector<int> find_all(std::string_view place) const;

    // The town with this GeoNames id, or -1.
    int by_id(std::string_view id) const;

    // The shortest PLACE text that selects exactly this town, or
    // "--place-id N" where none does.
    std::string selecting_text(int town) const;

    // One line for a town in a list of candidates, without its line end:
    // "  London, GB  population 8961989, 51:31N 0:08W, Europe/London".
    std::string candidate_line(int town) const;

    // The names of the atlas nearest to the town part of `place`, at most
    // `count`, each once: nearest first, more populous first among equals.
    std::vector<std::string> nearest_names(std::string_view place, std::size_t count) const;

private:
    struct Parts {
        std::string town;     // folded
        std::string state;    // folded; empty when not given
        std::string country;  // folded; empty when not given
        // The codes of the countries that `country` names; none: it may
        // be a state ("Town, State").
        std::vector<std::string_view> codes;
    };
    Parts split(std::string_view place) const;
    static Parts split_text(std::string_view place);
    // The towns whose country and state fit the parts.
    bool fits(const Town& town, const Parts& parts) const;
    static bool state_fits(const Town& town, std::string_view state);
    void sort_by_population(std::vector<int>& list) const;
    // Whole and prefix matches of the atlas's own names, in index order.
    void own_names(const Parts& parts, std::vector<int>& whole, std::vector<int>& prefix) const;
    std::vector<int> translated(const Parts& parts) const;

    std::vector<Town> towns_;
    const char* catalogs_;
    // Every town's folded name, by the town's index, and the towns of each
    // folded name.
    std::vector<std::string> names_;
    std::unordered_multimap<std::string_view, int> by_name_;
    // The catalogs are searched name by name; from the second search of a
    // run on, all their names are folded once and looked up here instead.
    mutable int catalog_searches_ = 0;
    mutable std::vector<std::pair<std::string, std::string>> translations_;
    // Every country once: its folded name and its code.
    std::vector<std::pair<std::string, std::string_view>> countries_;
};

// Degrees as whole arc minutes, rounded to the nearest.
int arc_minutes(double degrees);

// "40:39N 73:57W" for a latitude and longitude in arc minutes.
std::string coordinates_text(int latitude_minutes, int longitude_minutes);

}  // namespace chart
