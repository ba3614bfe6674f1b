// atlas: the towns of the GeoNames atlas that libgeonames carries.
//
// The library holds its towns as one serialized array of records
// (id, name, state code, state, country code, country, tz zone,
// population, latitude, longitude), compiled into it as a resource.  The
// atlas reads that array in place, in one pass: every text is a view into
// the library's own memory, which stays loaded for the whole run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chart {

struct Town {
    std::string_view id;            // the GeoNames id, decimal
    std::string_view name;
    std::string_view state_code;    // Canada's provinces as numbers
    std::string_view state;
    std::string_view country_code;  // ISO 3166 alpha-2
    std::string_view country;
    std::string_view zone;          // tz database name
    std::uint32_t population = 0;
    double latitude = 0;            // degrees, north positive
    double longitude = 0;           // degrees, east positive
};

// Reads the atlas; false, with `error` saying why, when the library's data
// cannot be found or is not in the form described above.
bool load_atlas(std::vector<Town>& towns, std::string_view& error);

// The path of the library that holds the atlas, or nothing when it is not
// known.
std::string atlas_library();

// Reads a serialized array of such records (the form the library holds);
// false when it is damaged.
bool parse_atlas(const unsigned char* data, std::size_t size, std::vector<Town>& towns);

}  // namespace chart
