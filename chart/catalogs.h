// catalogs: the atlas's town names and the countries' names in other
// languages.
//
// libgeonames ships a message catalog per language
// (LOCALE_DIR/LANG/LC_MESSAGES/geonames.mo) whose keys are the GeoNames ids
// of the towns and whose texts are the towns' names in that language;
// iso-codes one (iso_3166-1.mo) whose keys are the countries' English names
// and whose texts are their names in that language, and the table of the
// English names and codes (ISO_CODES_DIR/json/iso_3166-1.json).  They are
// read directly, whatever the locale of the run, and only when a name is
// not one of the atlas's own: going through all of them takes a while.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chart {

inline constexpr const char* locale_directory = "/usr/share/locale";
inline constexpr const char* iso_codes_directory = "/usr/share/iso-codes";
inline constexpr const char* town_catalog = "geonames.mo";
inline constexpr const char* country_catalog = "iso_3166-1.mo";

// The GeoNames ids, each once, of the towns that some catalog names with
// one of the two keys (plain and spelled, see fold.h).  A catalog that
// cannot be read or is damaged is passed over.
std::vector<std::string> translated_ids(std::string_view key, std::string_view spelled,
                                        const char* directory = locale_directory);

// Every translation of every town catalog: each of its keys and its
// GeoNames id, each pair once.  For a run that looks up many names (a CSV
// file of births); making them all keys takes longer than one search.
std::vector<std::pair<std::string, std::string>> all_translations(
    const char* directory = locale_directory);

// The English names, each once, of the countries that some country
// catalog names with one of the two keys.
std::vector<std::string> translated_countries(std::string_view key, std::string_view spelled,
                                              const char* directory = locale_directory);

// Every translation of every country catalog: each of its keys and the
// country's English name, each pair once, sorted.
std::vector<std::pair<std::string, std::string>> all_country_translations(
    const char* directory = locale_directory);

// The longest text, in bytes, of the catalogs named `file` (keys
// included, the header not).
std::size_t longest_text(const char* file, const char* directory = locale_directory);

// The countries' English names (name, official and common name) and
// codes from iso-codes' table; none when it cannot be read.
std::vector<std::pair<std::string, std::string>> iso_country_names(
    const char* directory = iso_codes_directory);

// The paths of the catalogs named `file`, one per language of the
// directory, in the order they are read: that of the languages' names.
std::vector<std::string> catalog_paths(const char* file, const char* directory);

// Every file of names that a run may read: both kinds of catalog and the
// table of iso-codes.
std::vector<std::string> catalog_paths();

}  // namespace chart
