// atlas: the town records read straight from their serialized form.
//
// The array is a GVariant of type a(sssssssudd).  An array of records of
// variable size ends with a table of offsets, one for the end of each
// record; a record ends with the offsets of the ends of its seven strings,
// the last string's first, each as wide as the record's size needs.  The
// fixed-size numbers follow the last string at their alignment.
#include "atlas.h"

#include <cstring>
#include <dlfcn.h>

#include <geonames/geonames.h>

namespace chart {

namespace {

// The width of the offsets of a container of `size` bytes.
std::size_t offset_width(std::size_t size)
{
    if (size <= 0xff)
        return 1;
    if (size <= 0xffff)
        return 2;
    if (size <= 0xffffffffULL)
        return 4;
    return 8;
}

std::size_t read_offset(const unsigned char* at, std::size_t width)
{
    std::size_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::size_t>(at[i]) << (8 * i);
    return value;
}

std::size_t aligned(std::size_t at, std::size_t alignment)
{
    return (at + alignment - 1) / alignment * alignment;
}

// One record of `size` bytes at `data`, which is 8-aligned in the array.
bool parse_town(const unsigned char* data, std::size_t size, Town& town)
{
    constexpr int strings = 7;
    std::size_t width = offset_width(size);
    if (size < strings * width + 20)
        return false;
    std::size_t table = size - strings * width;
    std::string_view* field[strings] = {&town.id,      &town.name,         &town.state_code,
                                        &town.state,   &town.country_code, &town.country,
                                        &town.zone};
    std::size_t start = 0;
    for (int i = 0; i < strings; ++i) {
        std::size_t end = read_offset(data + size - (i + 1) * width, width);
        // Each string ends with its NUL, inside the record's body.
        if (end <= start || end > table || data[end - 1] != '\0')
            return false;
        *field[i] = std::string_view(reinterpret_cast<const char*>(data + start), end - 1 - start);
        start = end;
    }
    std::size_t at = aligned(start, 4);
    if (at + 4 > table)
        return false;
    std::memcpy(&town.population, data + at, sizeof town.population);
    at = aligned(at + 4, 8);
    if (at + 16 > table)
        return false;
    std::memcpy(&town.latitude, data + at, sizeof town.latitude);
    std::memcpy(&town.longitude, data + at + 8, sizeof town.longitude);
    return true;
}

}  // namespace

bool parse_atlas(const unsigned char* data, std::size_t size, std::vector<Town>& towns)
{
    towns.clear();
    if (size == 0)
        return true;
    std::size_t width = offset_width(size);
    if (size < width)
        return false;
    std::size_t table = read_offset(data + size - width, width);
    if (table > size || (size - table) % width != 0)
        return false;
    std::size_t count = (size - table) / width;
    towns.reserve(count);
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t end = read_offset(data + table + i * width, width);
        if (end < start || end > table)
            return false;
        Town town;
        if (!parse_town(data + start, end - start, town))
            return false;
        towns.push_back(town);
        start = aligned(end, 8);
    }
    return true;
}

std::string atlas_library()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&geonames_get_n_cities), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

bool load_atlas(std::vector<Town>& towns, std::string_view& error)
{
    // The first call into the library makes its resource known.
    if (geonames_get_n_cities() <= 0) {
        error = "the GeoNames library holds no towns; reinstall libgeonames0";
        return false;
    }
    GBytes* bytes = g_resources_lookup_data("/com/lomiri/geonames/cities.compiled",
                                            G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (bytes == nullptr) {
        error = "the GeoNames library's towns were not found; reinstall libgeonames0";
        return false;
    }
    gsize size = 0;
    const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(bytes, &size));
    // The bytes are the library's own and stay for the run; the reference
    // is kept, so the views into them stay good.
    if (!parse_atlas(data, size, towns) || towns.empty()) {
        error = "the GeoNames library's towns are not in the form this program reads";
        return false;
    }
    return true;
}

}  // namespace chart
