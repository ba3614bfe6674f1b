// catalogs: the atlas's town names in other languages.
//
// libgeonames ships a message catalog per language
// (LOCALE_DIR/LANG/LC_MESSAGES/geonames.mo) whose keys are the GeoNames ids
// of the towns and whose texts are the towns' names in that language.  They
// are read directly, whatever the locale of the run, and only when a name
// is not one of the atlas's own: going through all of them takes a while.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chart {

inline constexpr const char* locale_directory = "/usr/share/locale";

// The GeoNames ids, each once, of the towns that some catalog names
// `folded` (a folded name, see fold.h).  A catalog that cannot be read or
// is damaged is passed over.
std::vector<std::string> translated_ids(std::string_view folded,
                                        const char* directory = locale_directory);

// Every translation of every catalog: its folded text and its GeoNames id,
// each pair once.  For a run that looks up many names (a CSV file of
// births); folding them all takes longer than one search.
std::vector<std::pair<std::string, std::string>> all_translations(
    const char* directory = locale_directory);

// The paths of the catalogs, one per language of the directory, in the
// order they are read: that of the languages' names.
std::vector<std::string> catalog_paths(const char* directory = locale_directory);

}  // namespace chart
