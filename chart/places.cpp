// places: the folded-name index of the atlas and the three levels of
// matching.
#include "places.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogs.h"
#include "fold.h"
#include "names.h"

namespace chart {

namespace {

struct Alias {
    const char* name;  // folded
    const char* code;
};

// Country names in common use that the atlas spells otherwise.
constexpr Alias country_aliases[] = {
    {"usa", "US"},          {"united states", "US"},    {"america", "US"},
    {"uk", "GB"},           {"great britain", "GB"},    {"britain", "GB"},
    {"south korea", "KR"},  {"korea", "KR"},            {"jordan", "JO"},
    {"lithuania", "LT"},    {"moldova", "MD"},          {"monaco", "MC"},
    {"hong kong", "HK"},    {"czechia", "CZ"},          {"cote d'ivoire", "CI"},
    {"congo", "CG"},        {"macedonia", "MK"},        {"swaziland", "SZ"},
    {"cape verde", "CV"},   {"burma", "MM"},            {"holland", "NL"},
    {"the netherlands", "NL"}, {"russian federation", "RU"}, {"vatican", "VA"},
};

// Canada's provinces and territories, which the atlas numbers.
constexpr Alias province_codes[] = {
    {"alberta", "ab"},          {"british columbia", "bc"},
    {"manitoba", "mb"},         {"new brunswick", "nb"},
    {"newfoundland and labrador", "nl"}, {"nova scotia", "ns"},
    {"ontario", "on"},          {"prince edward island", "pe"},
    {"quebec", "qc"},           {"saskatchewan", "sk"},
    {"yukon territory", "yt"},  {"northwest territories", "nt"},
    {"nunavut", "nu"},
};

constexpr std::string_view state_prefixes[] = {"state of ", "canton of ", "province of "};

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

int arc_minutes(double degrees)
{
    return static_cast<int>(std::lround(degrees * 60.0));
}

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

Places::Places(std::vector<Town> towns, const char* catalog_directory)
    : towns_(std::move(towns)), catalogs_(catalog_directory ? catalog_directory : locale_directory)
{
    // One pass: the folded names (reserved first, so that the views into
    // them stay where they are) and the countries, which the atlas lists
    // town after town of one country.
    names_.reserve(towns_.size());
    by_name_.reserve(towns_.size());
    for (std::size_t i = 0; i < towns_.size(); ++i) {
        const Town& town = towns_[i];
        names_.push_back(fold(town.name));
        by_name_.emplace(names_.back(), static_cast<int>(i));
        bool known = !countries_.empty() && countries_.back().second == town.country_code;
        for (std::size_t c = 0; !known && c < countries_.size(); ++c)
            known = countries_[c].second == town.country_code;
        if (!known)
            countries_.emplace_back(fold(town.country), town.country_code);
    }
}

Places::Parts Places::split(std::string_view place) const
{
    Parts parts = split_text(place);
    if (parts.country.empty())
        return parts;
    for (const auto& [name, code] : countries_) {
        bool named = name == parts.country || fold(code) == parts.country;
        for (const Alias& alias : country_aliases)
            named = named || (parts.country == alias.name && code == alias.code);
        if (named)
            parts.codes.push_back(code);
    }
    return parts;
}

Places::Parts Places::split_text(std::string_view place)
{
    Parts parts;
    std::size_t last = place.rfind(',');
    if (last == std::string_view::npos) {
        parts.town = fold(trimmed(place));
        return parts;
    }
    parts.country = fold(trimmed(place.substr(last + 1)));
    std::string_view rest = place.substr(0, last);
    std::size_t second = rest.rfind(',');
    if (second == std::string_view::npos) {
        parts.town = fold(trimmed(rest));
        return parts;
    }
    parts.state = fold(trimmed(rest.substr(second + 1)));
    parts.town = fold(trimmed(rest.substr(0, second)));
    return parts;
}

bool Places::state_fits(const Town& town, std::string_view state)
{
    std::string name = fold(town.state);
    if (name == state || fold(town.state_code) == state)
        return true;
    for (std::string_view prefix : state_prefixes) {
        if (name.starts_with(prefix) && std::string_view(name).substr(prefix.size()) == state)
            return true;
    }
    if (town.country_code == "CA") {
        for (const Alias& province : province_codes) {
            if (name == province.name && state == province.code)
                return true;
        }
    }
    return false;
}

bool Places::fits(const Town& town, const Parts& parts) const
{
    if (!parts.country.empty()) {
        if (parts.codes.empty()) {
            // "Town, State" where the last part is no country at all.
            if (!parts.state.empty() || !state_fits(town, parts.country))
                return false;
        } else if (std::find(parts.codes.begin(), parts.codes.end(), town.country_code) ==
                   parts.codes.end()) {
            return false;
        }
    }
    return parts.state.empty() || state_fits(town, parts.state);
}

void Places::sort_by_population(std::vector<int>& list) const
{
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
        return towns_[a].population > towns_[b].population;
    });
}

void Places::own_names(const Parts& parts, std::vector<int>& whole,
                       std::vector<int>& prefix) const
{
    if (parts.town.empty())
        return;
    auto [from, to] = by_name_.equal_range(parts.town);
    for (auto at = from; at != to; ++at) {
        if (fits(towns_[at->second], parts))
            whole.push_back(at->second);
    }
    std::sort(whole.begin(), whole.end());
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string& name = names_[i];
        if (name.size() > parts.town.size() && name.starts_with(parts.town) &&
            fits(towns_[i], parts))
            prefix.push_back(static_cast<int>(i));
    }
}

std::vector<int> Places::translated(const Parts& parts) const
{
    std::vector<std::string> ids;
    if (++catalog_searches_ == 2)
        translations_ = all_translations(catalogs_);
    if (catalog_searches_ < 2) {
        ids = translated_ids(parts.town, catalogs_);
    } else {
        auto from = std::lower_bound(translations_.begin(), translations_.end(),
                                     std::make_pair(parts.town, std::string()));
        for (auto at = from; at != translations_.end() && at->first == parts.town; ++at) {
            if (std::find(ids.begin(), ids.end(), at->second) == ids.end())
                ids.push_back(at->second);
        }
    }
    std::vector<int> found;
    for (const std::string& id : ids) {
        int town = by_id(id);
        if (town >= 0 && fits(towns_[town], parts))
            found.push_back(town);
    }
    return found;
}

Found Places::find(std::string_view place) const
{
    Parts parts = split(place);
    Found found;
    std::vector<int> whole;
    std::vector<int> prefix;
    own_names(parts, whole, prefix);
    if (!whole.empty()) {
        found.level = Level::whole;
        found.towns = std::move(whole);
    } else if (std::vector<int> other = parts.town.empty() ? std::vector<int>() : translated(parts);
               !other.empty()) {
        found.level = Level::translated;
        found.towns = std::move(other);
    } else if (!prefix.empty()) {
        found.level = Level::prefix;
        found.towns = std::move(prefix);
    }
    sort_by_population(found.towns);
    return found;
}

std::vector<int> Places::find_all(std::string_view place) const
{
    Parts parts = split(place);
    std::vector<int> whole;
    std::vector<int> prefix;
    own_names(parts, whole, prefix);
    if (whole.empty() && !parts.town.empty())
        whole = translated(parts);
    sort_by_population(whole);
    sort_by_population(prefix);
    for (int town : prefix) {
        if (std::find(whole.begin(), whole.end(), town) == whole.end())
            whole.push_back(town);
    }
    return whole;
}

int Places::by_id(std::string_view id) const
{
    for (std::size_t i = 0; i < towns_.size(); ++i) {
        if (towns_[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

std::string Places::selecting_text(int town) const
{
    const Town& t = towns_[town];
    std::string name(t.name);
    std::string tries[] = {
        name,
        name + ", " + std::string(t.country_code),
        name + ", " + std::string(t.state) + ", " + std::string(t.country_code),
        name + ", " + std::string(t.state_code) + ", " + std::string(t.country_code),
    };
    for (const std::string& text : tries) {
        Found found = find(text);
        if (found.towns.size() == 1 && found.towns[0] == town)
            return text;
    }
    return "--place-id " + std::string(t.id);
}

std::string Places::candidate_line(int town) const
{
    const Town& t = towns_[town];
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "  population %u, %s, ", t.population,
                  coordinates_text(arc_minutes(t.latitude), arc_minutes(t.longitude)).c_str());
    return "  " + selecting_text(town) + numbers + std::string(t.zone);
}

std::vector<std::string> Places::nearest_names(std::string_view place, std::size_t count) const
{
    Parts parts = split(place);
    struct Near {
        std::size_t distance;
        std::uint32_t population;
        int town;
    };
    std::vector<Near> near;
    near.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i)
        near.push_back({astrocalc::edit_distance(parts.town, names_[i]), towns_[i].population, static_cast<int>(i)});
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.population > b.population;
    });
    std::vector<std::string> names;
    for (const Near& n : near) {
        if (names.size() == count)
            break;
        std::string name(towns_[n.town].name);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

}  // namespace chart
