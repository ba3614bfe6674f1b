// places: which town of the atlas a PLACE names.
//
// PLACE is "Town", "Town, Country" or "Town, State, Country", split at its
// last two commas (a few towns' names hold a comma).  The country is named
// by its English name, an alias (USA, UK, South Korea), its ISO 3166 code
// or, with the iso-codes package, its name in another language
// (Deutschland, Suisse); the state by its name, its code, or its name
// without a leading "State of", "Canton of" or "Province of" (the
// provinces of Canada and the states of Australia also by the letters
// people write: BC, NSW).  A last part of two, "Town, X", is read both as
// a country and as a state: Springfield, IL is Illinois' Springfield and
// no town of Israel.  Names are compared by their keys (fold.h), plain and
// spelled: Koeln, Koln and Köln are one town, St. and Saint one word.
//
// The towns of the country and state asked for are matched in three
// levels, the best level that has any match deciding: the atlas's own name
// whole (a name "X City" also as X), a name of the translation catalogs
// whole, the atlas's own name beginning with the town asked for.  The last
// is never a choice: it only lists the towns the user may have meant.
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
    // The last part of PLACE names no country and no state the atlas
    // knows (and so no town was looked for).
    bool unknown_region = false;
};

class Places {
public:
    // The catalogs of town and country names are read from
    // `catalog_directory` (one folder per language), the English names of
    // the countries from `iso_codes_directory`; the system's own folders
    // when null.
    explicit Places(std::vector<Town> towns, const char* catalog_directory = nullptr,
                    const char* iso_codes_directory = nullptr);

    const std::vector<Town>& towns() const { return towns_; }

    // The longest PLACE that can name a town: the longest town name (the
    // atlas's own or a translation), state name and country name (own,
    // translated or an alias) together, and 16 bytes for the commas,
    // blanks and marks between and around them.  A longer PLACE is
    // refused before it is looked for; find and the others find nothing
    // for one.
    std::size_t longest_place() const;
    bool too_long(std::string_view place) const;

    // Whether the last part of PLACE names no country and no state.
    bool unknown_region(std::string_view place) const
    {
        return !too_long(place) && split(place).unknown_region;
    }

    // False when the iso-codes package, with the countries' names in
    // other languages, is not installed.
    bool country_translations() const { return !iso_names_.empty(); }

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
    // Its work is bounded by the length of the town part: the distance of
    // two names is at least the difference of their lengths, and no
    // distance is worked out further than the nearest names found so far.
    std::vector<std::string> nearest_names(std::string_view place, std::size_t count) const;

private:
    struct Parts {
        std::string town[2];  // the keys of the town, plain and spelled
        std::string state;    // a key; empty when not given
        std::string region;   // the last part's key: a country, or a state
        bool three = false;   // state and country both given
        // The codes of the countries that `region` names.
        std::vector<std::string> codes;
        bool unknown_region = false;  // see Found
    };
    // A state of the atlas, once per country, and the keys that name it.
    struct State {
        std::string_view country;
        std::string_view name;
        std::vector<std::string> keys;
    };
    void add_state(const Town& town);
    Parts split(std::string_view place) const;
    // False, finding nothing, for a PLACE too long to name a town, one
    // whose last part names no country or state, and one with no town.
    bool searchable(std::string_view place, Parts& parts) const;
    // The codes of the countries that a name names.
    std::vector<std::string> codes_of(std::string_view text) const;
    bool some_state_is(const std::string& key) const;
    // Whether the town's country and state fit the parts.
    bool fits(int town, const Parts& parts) const;
    bool state_fits(int town, std::string_view state) const;
    void sort_by_population(std::vector<int>& list) const;
    // The towns of the atlas's own names whole, in index order; those that
    // begin with the town asked for, but for `besides`.
    std::vector<int> whole(const Parts& parts) const;
    std::vector<int> prefixed(const Parts& parts, const std::vector<int>& besides) const;
    std::vector<int> translated(const Parts& parts) const;

    std::vector<Town> towns_;
    const char* catalogs_;
    std::string iso_codes_;
    // Every town's keys, plain and spelled, by the town's index, and the
    // towns of each key (a town "X City" also under X).
    std::vector<std::string> names_;
    std::vector<std::string> spelled_;
    std::vector<std::string> city_keys_;
    std::unordered_multimap<std::string_view, int> by_name_;
    std::vector<State> states_;
    std::vector<int> state_of_;  // by the town's index
    // The catalogs are searched name by name; from the second search of a
    // run on, all their names are made keys once and looked up here.
    mutable int catalog_searches_ = 0;
    mutable std::vector<std::pair<std::string, std::string>> translations_;
    // Every name of a country that is looked up directly, as a key, with
    // its code: the atlas's own and its code, the aliases, the English
    // names of iso-codes.
    std::vector<std::pair<std::string, std::string>> countries_;
    // The English names of iso-codes (none without the package); the
    // country catalogs are searched name by name, from the second search
    // on in all their names made keys once.
    std::vector<std::pair<std::string, std::string>> iso_names_;
    mutable int country_searches_ = 0;
    mutable std::vector<std::pair<std::string, std::string>> country_translations_;
    std::size_t longest_name_ = 0;
    std::size_t longest_state_ = 0;
    std::size_t longest_country_ = 0;
    mutable std::size_t longest_place_ = 0;  // 0 until worked out
};

// Degrees as whole arc minutes, rounded to the nearest.
int arc_minutes(double degrees);

// "40:39N 73:57W" for a latitude and longitude in arc minutes.
std::string coordinates_text(int latitude_minutes, int longitude_minutes);

}  // namespace chart
