// zone_names: the names of the tz database nearest to one that is not in
// it, for the message that refuses it.
//
// Looked up only when a name is refused: every zone file under the
// database's directory (but the posix/ and right/ copies) is a candidate,
// and the nearest by edit distance, letters compared in any case, are
// offered.
#pragma once

#include <string_view>

namespace astrocalc {

// Up to three names, nearest first: "Europe/Berlin" or "A, B or C"; empty
// when no name is near enough to be meant.
struct ZoneSuggestions {
    char text[3 * 72 + 8] = {};
};
ZoneSuggestions nearest_zone_names(std::string_view name, const char* directory);

}  // namespace astrocalc
