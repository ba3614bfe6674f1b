// places: the keys of the atlas's names, the readings of a PLACE and the
// three levels of matching.
#include "places.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogs.h"
#include "fold.h"

namespace chart {

namespace {

// Turns a typed PLACE into towns of the atlas. The constructor makes keys of the towns, states and
// countries once; split cuts a PLACE at its commas into the same kind of keys, and a search tries
// whole names, then names translated through the catalogs, then beginnings of names, holding each
// town against the region given. Towns are handed around as positions in towns_, and names_,
// spelled_ and state_of_ follow that vector index for index. Some const lookups count their
// searches and fill tables on the way, so calls on one object from several threads need a lock.
struct Alias {
    const char* name;
    const char* code;
};

// Country names in common use that neither the atlas nor the English
// names of iso-codes spell so.
constexpr Alias country_aliases[] = {
    {"USA", "US"},           {"U.S.A.", "US"},        {"U.S.", "US"},
    {"United States", "US"}, {"America", "US"},       {"UK", "GB"},
    {"U.K.", "GB"},          {"Great Britain", "GB"}, {"Britain", "GB"},
    {"South Korea", "KR"},   {"Korea", "KR"},         {"Jordan", "JO"},
    {"Lithuania", "LT"},     {"Moldova", "MD"},       {"Monaco", "MC"},
    {"Hong Kong", "HK"},     {"Czechia", "CZ"},       {"Cote d'Ivoire", "CI"},
    {"Congo", "CG"},         {"Republic of the Congo", "CG"},
    {"Congo-Brazzaville", "CG"}, {"Democratic Republic of the Congo", "CD"},
    {"DRC", "CD"},           {"Congo-Kinshasa", "CD"}, {"Gambia", "GM"},
    {"Macedonia", "MK"},     {"Swaziland", "SZ"},     {"Cape Verde", "CV"},
    {"Burma", "MM"},         {"Holland", "NL"},       {"The Netherlands", "NL"},
    {"Russian Federation", "RU"}, {"Vatican", "VA"},  {"Vatican City", "VA"},
    {"East Timor", "TL"},    {"Turkiye", "TR"},       {"Bosnia", "BA"},
    {"UAE", "AE"},           {"The Bahamas", "BS"},   {"Macau", "MO"},
    {"Macao", "MO"},         {"Saint Kitts and Nevis", "KN"},
    {"Saint Vincent and the Grenadines", "VC"}, {"US Virgin Islands", "VI"},
    {"United States Virgin Islands", "VI"},
};

// The states that people name by letters or a shorter name than the
// atlas's: Canada's provinces and territories (which the atlas numbers)
// and Australia's states and territories.
struct StateName {
    const char* country;
    // Compared with the atlas's state name before any folding, so it must match that spelling byte
    // for byte; a row that differs adds no key.
    const char* name;   // the atlas's
    const char* other;  // as people write it
};
// The same letters can stand for states of two countries: NT is Canada's Northwest Territories and
// Australia's Northern Territory, so the country takes part in the match. A state may have several
// rows, as Yukon Territory has for YT and Yukon.
constexpr StateName state_names[] = {
    {"CA", "Alberta", "AB"},         {"CA", "British Columbia", "BC"},
    {"CA", "Manitoba", "MB"},        {"CA", "New Brunswick", "NB"},
    {"CA", "Newfoundland and Labrador", "NL"}, {"CA", "Nova Scotia", "NS"},
    {"CA", "Ontario", "ON"},         {"CA", "Prince Edward Island", "PE"},
    {"CA", "Quebec", "QC"},          {"CA", "Saskatchewan", "SK"},
    {"CA", "Yukon Territory", "YT"}, {"CA", "Yukon Territory", "Yukon"},
    {"CA", "Northwest Territories", "NT"}, {"CA", "Nunavut", "NU"},
    {"AU", "Australian Capital Territory", "ACT"}, {"AU", "New South Wales", "NSW"},
    {"AU", "Northern Territory", "NT"}, {"AU", "Queensland", "QLD"},
    {"AU", "South Australia", "SA"}, {"AU", "Tasmania", "TAS"},
    {"AU", "Victoria", "VIC"},       {"AU", "Western Australia", "WA"},
};

// These are compared with a key, not with the atlas's own spelling, so they must be written as
// name_key writes. The closing blank is part of the prefix, so that the key "canton of bern" also
// gives "bern" without a blank before it.
constexpr std::string_view state_prefixes[] = {"state of ", "canton of ", "province of "};

// Room in a PLACE beyond its three names: two commas, blanks around them
// and at the ends, marks written as combining characters.
constexpr std::size_t place_room = 16;

// The result is a view into the caller's text and lives no longer than that. Text of blanks and
// tabs alone gives an empty view.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Keeps the order in which towns were first found. It is needed because one town can be reached
// through its plain and its spelled key, or through several translations.
void add_once(std::vector<int>& list, int town)
{
    if (std::find(list.begin(), list.end(), town) == list.end())
        list.push_back(town);
}

void add_once(std::vector<std::string>& list, std::string_view code)
{
    if (std::find(list.begin(), list.end(), code) == list.end())
        list.emplace_back(code);
}

// The edit distance of a and b, or limit + 1 when it is greater than
// limit: only the cells within `limit` of the diagonal are worked out, and
// the work ends once a whole row is beyond it.  `row` is room for the
// work, kept from one call to the next.
std::size_t bounded_distance(std::string_view a, std::string_view b, std::size_t limit,
                             std::vector<std::size_t>& row)
{
    std::size_t la = a.size();
    std::size_t lb = b.size();
    if ((la > lb ? la - lb : lb - la) > limit)
        return limit + 1;
    // Any greater distance is stored as limit + 1, since its exact size no longer matters to the
    // caller.
    const std::size_t beyond = limit + 1;
    row.resize(lb + 1);
    for (std::size_t j = 0; j <= lb; ++j)
        row[j] = std::min(j, beyond);
    for (std::size_t i = 1; i <= la; ++i) {
        // The band of row i. With a = "bern", b = "berne" and limit 1, row 4 works out columns 3
        // to 5 only, and its last cell gives the distance 1.
        std::size_t from = i > limit ? i - limit : 1;
        std::size_t to = std::min(lb, i + limit);
        // The previous row's cell to the upper left. As one row serves for both, it has to be
        // saved before the next line overwrites it.
        std::size_t diagonal = row[from - 1];
        // In a band that starts at column 1 the cell to its left is the true first column, i
        // letters removed. Further right it lies outside the band and must count as beyond, or a
        // value left from the row before would be read as a neighbour.
        row[from - 1] = from == 1 ? std::min(i, beyond) : beyond;
        std::size_t smallest = row[from - 1];
        for (std::size_t j = from; j <= to; ++j) {
            std::size_t above = row[j];
            std::size_t change = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            std::size_t value = std::min({above + 1, row[j - 1] + 1, change, beyond});
            row[j] = value;
            diagonal = above;
            // The smallest value of a row never falls from one row to the next, which is why a row
            // wholly beyond the limit settles the answer.
            smallest = std::min(smallest, value);
        }
        // The cell after the band, read as the one above in the next row,
        // still holds its first value, which is beyond the limit.
        if (smallest > limit)
            return beyond;
    }
    // The length check at the top ensures that column lb lies in the last row's band, so this cell
    // has been worked out.
    return row[lb];
}

}  // namespace

// Rounds to the nearest minute, not down: 48.14 degrees are 2888.4 minutes and give 2888, which is
// 48:08.
int arc_minutes(double degrees)
{
    return static_cast<int>(std::lround(degrees * 60.0));
}

// Degrees and minutes are taken from the absolute values and the sign goes into the letter alone.
// Otherwise -30 minutes would lose its sign in the division, as -30 / 60 is 0; here it gives
// 0:30S. Zero counts as N and E.
std::string coordinates_text(int latitude_minutes, int longitude_minutes)
{
    char text[48];
    int lat = std::abs(latitude_minutes);
    int lon = std::abs(longitude_minutes);
    std::snprintf(text, sizeof text, "%d:%02d%c %d:%02d%c", lat / 60, lat % 60,
                  latitude_minutes < 0 ? 'S' : 'N', lon / 60, lon % 60,
                  longitude_minutes < 0 ? 'W' : 'E');
    return text;
}

Places::Places(std::vector<Town> towns, const char* catalog_directory,
               const char* iso_codes)
    : towns_(std::move(towns)),
      catalogs_(catalog_directory ? catalog_directory : locale_directory),
      iso_codes_(iso_codes ? iso_codes : iso_codes_directory)
{
    // The keys (reserved first, so that the views into them stay where
    // they are), the states and the countries, which the atlas lists town
    // after town of one country.
    names_.reserve(towns_.size());
    spelled_.reserve(towns_.size());
    // A town has at most two keys, plain and spelled, and each adds at most one form without "
    // city". Twice the number of towns is therefore enough, and no string here moves once by_name_
    // refers to it.
    city_keys_.reserve(2 * towns_.size());
    by_name_.reserve(2 * towns_.size());
    state_of_.reserve(towns_.size());
    std::size_t longest_state = 0;
    std::size_t country_states = 0;
    std::size_t longest_country = 0;
    // The key passed in must already lie in names_ or spelled_, because by_name_ refers to its
    // letters; a temporary would leave that entry dangling.
    auto add_key = [&](const std::string& key, int town) {
        by_name_.emplace(key, town);
        // "new york city" is also entered as "new york", so both count as whole matches. The size
        // test keeps a key that is nothing but " city" from giving an empty one.
        if (key.ends_with(" city") && key.size() > 5) {
            city_keys_.push_back(key.substr(0, key.size() - 5));
            by_name_.emplace(city_keys_.back(), town);
        }
    };
    for (std::size_t i = 0; i < towns_.size(); ++i) {
        const Town& town = towns_[i];
        int index = static_cast<int>(i);
        names_.push_back(name_key(town.name));
        add_key(names_.back(), index);
        // Only letters beyond ASCII are spelled otherwise; an empty spelled
        // key is the plain one.
        bool ascii = std::all_of(town.name.begin(), town.name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        spelled_.push_back(ascii ? std::string() : name_key(town.name, true));
        // A spelled key equal to the plain one is dropped before it is entered, so the town does
        // not stand twice under one key. An empty entry also never matches in prefixed.
        if (spelled_.back() == names_.back())
            spelled_.back().clear();
        if (!spelled_.back().empty())
            add_key(spelled_.back(), index);
        longest_name_ = std::max(longest_name_, town.name.size());
        longest_state = std::max(longest_state, town.state.size());
        longest_country = std::max(longest_country, town.country.size());
        // The states of the town's country are those from its first.
        if (states_.empty() || states_.back().country != town.country_code)
            country_states = states_.size();
        // Only the states of the present country are searched, so states of the same name in two
        // countries stay apart.
        std::size_t state = country_states;
        while (state < states_.size() && states_[state].name != town.state)
            ++state;
        if (state == states_.size())
            add_state(town);
        state_of_.push_back(static_cast<int>(state));
        // The last entry answers for a run of towns of one country; the scan of the whole list is
        // needed only where the country changes.
        bool known = !countries_.empty() && countries_.back().second == town.country_code;
        for (std::size_t c = 0; !known && c < countries_.size(); ++c)
            known = countries_[c].second == town.country_code;
        if (!known) {
            countries_.emplace_back(name_key(town.country), std::string(town.country_code));
            countries_.emplace_back(name_key(town.country_code), std::string(town.country_code));
        }
    }
    // A name may come in again here or from iso-codes with the same code. That does no harm, as
    // codes_of takes each code once.
    for (const Alias& alias : country_aliases) {
        countries_.emplace_back(name_key(alias.name), alias.code);
        longest_country = std::max(longest_country, std::string_view(alias.name).size());
    }
    iso_names_ = iso_country_names(iso_codes_.c_str());
    for (const auto& [name, code] : iso_names_) {
        countries_.emplace_back(name_key(name), code);
        longest_country = std::max(longest_country, name.size());
    }
    longest_state_ = longest_state;
    longest_country_ = longest_country;
}

// Zero means not worked out yet. The sum can never be zero itself, since place_room is part of it,
// so the catalogs are measured once at most.
std::size_t Places::longest_place() const
{
    // The catalogs' longest names are read the first time a PLACE is
    // longer than the atlas's own names and the English ones allow.
    if (longest_place_ == 0) {
        std::size_t town = std::max(longest_name_, longest_text(town_catalog, catalogs_));
        std::size_t country = std::max(longest_country_, longest_text(country_catalog, catalogs_));
        longest_place_ = town + longest_state_ + country + place_room;
    }
    return longest_place_;
}

// The first comparison uses lengths already known and settles ordinary input, so the catalogs are
// read only for a text that exceeds it. Lengths are in bytes.
bool Places::too_long(std::string_view place) const
{
    return place.size() > longest_name_ + longest_state_ + longest_country_ + place_room &&
           place.size() > longest_place();
}

// The folded full name must be the first key, because the loop over the prefixes reads keys[0].
// New South Wales thus gets its name, the atlas's state code if there is one, and "nsw".
void Places::add_state(const Town& town)
{
    State state;
    state.country = town.country_code;
    state.name = town.state;
    state.keys.push_back(name_key(town.state));
    if (!town.state_code.empty())
        state.keys.push_back(name_key(town.state_code));
    for (std::string_view prefix : state_prefixes) {
        if (state.keys[0].starts_with(prefix))
            state.keys.push_back(state.keys[0].substr(prefix.size()));
    }
    for (const StateName& other : state_names) {
        if (town.country_code == other.country && town.state == other.name)
            state.keys.push_back(name_key(other.other));
    }
    states_.push_back(std::move(state));
}

// Returns each country code that the text can stand for, possibly several, and an empty list for a
// name that is not known. The text is folded both ways, so either way of writing letters beyond
// ASCII can match.
std::vector<std::string> Places::codes_of(std::string_view text) const
{
    std::vector<std::string> codes;
    std::string key = name_key(text);
    std::string spelled = name_key(text, true);
    for (const auto& [name, code] : countries_) {
        if (name == key || name == spelled)
            add_once(codes, code);
    }
    // The catalogs are left alone when a code was found or when the text names a state, which
    // split accepts as a region without a code.
    if (!codes.empty() || key.empty() || some_state_is(key) || iso_names_.empty())
        return codes;
    // A name in another language: the catalogs are searched the first
    // time, and made keys all at once the second.
    std::vector<std::string> english;
    // The count goes up with each search that gets this far, so the table is made exactly once.
    // The binary search below needs it sorted by key and then by name.
    if (++country_searches_ == 2)
        country_translations_ = all_country_translations(catalogs_);
    if (country_searches_ < 2) {
        english = translated_countries(key, spelled, catalogs_);
    } else {
        for (const std::string& asked : {key, spelled}) {
            // An empty second member sorts before any other, so this finds the first pair of the
            // key, and the loop walks on while the key stays the same.
            auto from = std::lower_bound(country_translations_.begin(), country_translations_.end(),
                                         std::make_pair(asked, std::string()));
            for (auto at = from; at != country_translations_.end() && at->first == asked; ++at)
                add_once(english, at->second);
        }
    }
    for (const std::string& name : english) {
        // The catalogs lead to English names, not to codes, so each is folded and looked up in
        // countries_ again.
        std::string english_key = name_key(name);
        for (const auto& [known, code] : countries_) {
            if (known == english_key)
                add_once(codes, code);
        }
    }
    return codes;
}

bool Places::some_state_is(const std::string& key) const
{
    for (const State& state : states_) {
        if (std::find(state.keys.begin(), state.keys.end(), key) != state.keys.end())
            return true;
    }
    return false;
}

// Commas are taken from the right: "Springfield, Illinois, US" gives the town, the state and the
// region, and any further comma stays in the town. With one comma the last part is the region,
// which may be a country or a state. "Paris," has an empty region and is searched like "Paris".
Places::Parts Places::split(std::string_view place) const
{
    Parts parts;
    std::string_view town = place;
    std::size_t last = place.rfind(',');
    if (last != std::string_view::npos) {
        std::string_view region = trimmed(place.substr(last + 1));
        town = place.substr(0, last);
        std::size_t second = town.rfind(',');
        if (second != std::string_view::npos) {
            parts.state = name_key(trimmed(town.substr(second + 1)));
            parts.three = true;
            town = town.substr(0, second);
        }
        parts.region = name_key(region);
        parts.codes = codes_of(region);
        // With three parts the last must be a country. With two it may be a state instead, so
        // "Munich, Bavaria" is accepted without a country code if some state has that key.
        parts.unknown_region = !parts.region.empty() && parts.codes.empty() &&
                               (parts.three || !some_state_is(parts.region));
    }
    town = trimmed(town);
    parts.town[0] = name_key(town);
    parts.town[1] = name_key(town, true);
    return parts;
}

bool Places::state_fits(int town, std::string_view state) const
{
    const std::vector<std::string>& keys = states_[state_of_[town]].keys;
    return std::find(keys.begin(), keys.end(), state) != keys.end();
}

// "Town, Georgia" keeps towns in the country of that name as well as towns in a state of that
// name; the town's own name then decides.
bool Places::fits(int town, const Parts& parts) const
{
    if (parts.region.empty())
        return true;
    const Town& t = towns_[town];
    bool in_country = std::find(parts.codes.begin(), parts.codes.end(), t.country_code) !=
                      parts.codes.end();
    if (parts.three)
        return in_country && state_fits(town, parts.state);
    // Town, X: X a country, or a state of any country.
    return in_country || state_fits(town, parts.region);
}

// The sort is stable, so towns of equal population keep the order in which the list came.
void Places::sort_by_population(std::vector<int>& list) const
{
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
        return towns_[a].population > towns_[b].population;
    });
}

// Looks up both keys of the town; add_once drops the second hit where they lead to the same town.
std::vector<int> Places::whole(const Parts& parts) const
{
    std::vector<int> found;
    for (const std::string& key : parts.town) {
        auto [from, to] = by_name_.equal_range(key);
        for (auto at = from; at != to; ++at) {
            if (fits(at->second, parts))
                add_once(found, at->second);
        }
    }
    // Puts the towns in the atlas's order, whatever order the two lookups gave, so that ties in
    // population come out the same each time.
    std::sort(found.begin(), found.end());
    return found;
}

// Goes through all towns and takes names strictly longer than the key, as equal ones are whole
// matches. An empty key would begin any name, which is why searchable turns an empty town away
// first.
std::vector<int> Places::prefixed(const Parts& parts, const std::vector<int>& besides) const
{
    std::vector<int> found;
    auto begins = [](const std::string& name, const std::string& key) {
        return name.size() > key.size() && name.starts_with(key);
    };
    for (std::size_t i = 0; i < names_.size(); ++i) {
        int town = static_cast<int>(i);
        bool named = false;
        for (const std::string& key : parts.town)
            named = named || begins(names_[i], key) || begins(spelled_[i], key);
        if (named && fits(town, parts) &&
            std::find(besides.begin(), besides.end(), town) == besides.end())
            found.push_back(town);
    }
    return found;
}

// The first search goes through the catalogs directly; from the second on, the sorted table of all
// translations is searched. Both ways give town ids, not positions.
std::vector<int> Places::translated(const Parts& parts) const
{
    std::vector<std::string> ids;
    if (++catalog_searches_ == 2)
        translations_ = all_translations(catalogs_);
    if (catalog_searches_ < 2) {
        ids = translated_ids(parts.town[0], parts.town[1], catalogs_);
    } else {
        for (const std::string& key : parts.town) {
            auto from = std::lower_bound(translations_.begin(), translations_.end(),
                                         std::make_pair(key, std::string()));
            for (auto at = from; at != translations_.end() && at->first == key; ++at)
                add_once(ids, at->second);
        }
    }
    std::vector<int> found;
    for (const std::string& id : ids) {
        int town = by_id(id);
        // An id that the atlas does not hold gives -1 and is passed over before fits would use it
        // as an index.
        if (town >= 0 && fits(town, parts))
            add_once(found, town);
    }
    return found;
}

// Must come before any of the three searches. For a text that is too long, parts stays as the
// caller made it, so find then reports the unknown_region of a fresh Parts.
bool Places::searchable(std::string_view place, Parts& parts) const
{
    if (too_long(place))
        return false;
    parts = split(place);
    return !parts.unknown_region && !parts.town[0].empty();
}

// A later level is tried only when the one before found nothing, so the result never mixes levels.
// When none matches, towns is empty and level keeps its initial value.
Found Places::find(std::string_view place) const
{
    Found found;
    Parts parts;
    if (!searchable(place, parts)) {
        found.unknown_region = parts.unknown_region;
        return found;
    }
    std::vector<int> own = whole(parts);
    if (!own.empty()) {
        found.level = Level::whole;
        found.towns = std::move(own);
    } else if (std::vector<int> other = translated(parts); !other.empty()) {
        found.level = Level::translated;
        found.towns = std::move(other);
    } else if (std::vector<int> begun = prefixed(parts, {}); !begun.empty()) {
        found.level = Level::prefix;
        found.towns = std::move(begun);
    }
    sort_by_population(found.towns);
    return found;
}

// Unlike find, this adds the beginnings of names to the whole or translated matches. The two
// groups are sorted apart, so an exact match of 500 people still stands before a longer name of
// 50000.
std::vector<int> Places::find_all(std::string_view place) const
{
    Parts parts;
    if (!searchable(place, parts))
        return {};
    std::vector<int> found = whole(parts);
    if (found.empty())
        found = translated(parts);
    std::vector<int> begun = prefixed(parts, found);
    sort_by_population(found);
    sort_by_population(begun);
    found.insert(found.end(), begun.begin(), begun.end());
    return found;
}

int Places::by_id(std::string_view id) const
{
    for (std::size_t i = 0; i < towns_.size(); ++i) {
        if (towns_[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// Goes from the shortest text to the longest and takes the first that whole resolves to this one
// town. If even state and country leave several, only the id can select it.
std::string Places::selecting_text(int town) const
{
    const Town& t = towns_[town];
    std::string name(t.name);
    std::string code(t.country_code);
    // A state as people write it (NSW) names the same towns as the state's
    // own name, so it is no try of its own.
    const std::string tries[] = {name, name + ", " + code,
                                 name + ", " + std::string(t.state) + ", " + code,
                                 name + ", " + std::string(t.state_code) + ", " + code};
    // The town's own name is a whole match, so only whole matches can
    // compete with it.
    for (const std::string& text : tries) {
        Parts parts;
        if (!searchable(text, parts))
            continue;
        std::vector<int> found = whole(parts);
        if (found.size() == 1 && found[0] == town)
            return text;
    }
    return "--place-id " + std::string(t.id);
}

// The name and the zone, whose lengths vary, are joined outside the buffer; only the numbers and
// the coordinates go through it.
std::string Places::candidate_line(int town) const
{
    const Town& t = towns_[town];
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "  population %u, %s, ", t.population,
                  coordinates_text(arc_minutes(t.latitude), arc_minutes(t.longitude)).c_str());
    return "  " + selecting_text(town) + numbers + std::string(t.zone);
}

// Keeps a sorted list of at most count towns while going through the atlas. Only the town part is
// compared; the region has no influence.
std::vector<std::string> Places::nearest_names(std::string_view place, std::size_t count) const
{
    if (count == 0 || too_long(place))
        return {};
    Parts parts = split(place);
    // No name of the atlas is longer than longest_name_: the letters
    // beyond it only add to every distance alike.
    std::string_view typed = parts.town[0];
    typed = typed.substr(0, std::min(typed.size(), longest_name_ + 1));
    struct Near {
        std::size_t distance;
        std::uint32_t population;
        int town;
    };
    // The position in the atlas breaks the last tie, so no two towns rank equal and the result
    // does not depend on how they are inserted.
    auto before = [](const Near& a, const Near& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        if (a.population != b.population)
            return a.population > b.population;
        return a.town < b.town;
    };
    // The nearest so far, each name once, in order.
    std::vector<Near> best;
    std::vector<std::size_t> row;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Until the list is full the limit is the longer length, which no edit distance exceeds,
        // so no town is refused. After that it is the distance of the last entry; a town equally
        // far may still win by population.
        std::size_t limit = best.size() < count ? std::max(typed.size(), names_[i].size())
                                                : best.back().distance;
        std::size_t distance = bounded_distance(typed, names_[i], limit, row);
        if (distance > limit)
            continue;
        Near near{distance, towns_[i].population, static_cast<int>(i)};
        if (best.size() == count && !before(near, best.back()))
            continue;
        // Of several towns with one name only the best ranked stays, so a common name cannot fill
        // the list.
        auto same = std::find_if(best.begin(), best.end(), [&](const Near& n) {
            return towns_[n.town].name == towns_[i].name;
        });
        if (same != best.end()) {
            if (!before(near, *same))
                continue;
            // The old entry goes before the place for the new one is sought, as erasing shifts the
            // entries behind it.
            best.erase(same);
        }
        best.insert(std::upper_bound(best.begin(), best.end(), near, before), near);
        if (best.size() > count)
            best.pop_back();
    }
    std::vector<std::string> names;
    for (const Near& n : best)
        names.emplace_back(towns_[n.town].name);
    return names;
}

}  // namespace chart
