// birth: the fields of a birth as vemta-chart takes them, from its
// command line or from a row of a CSV file, checked and turned into the
// numbers of a chart.
//
// DATE is YYYY-MM-DD, or Astrolog 5.40's "Aug 21 1978" as one word, in the
// calendar the calculator uses (Julian up to 4 October 1582).  TIME is
// HH:MM or HH:MM:SS on the 24-hour clock, or 2:40am / 2:40pm.  Latitudes
// and longitudes take 5.40's forms with their letter (48:08N, 48N08,
// 11:30:15E) or decimal degrees with a letter or a sign, east and north
// positive (48.137N, -73.95); a bare 48.5, which 5.40 reads as 48°50', and
// a signed colon form, which 5.40 reads the other way, are refused.
#pragma once

#include <string>
#include <string_view>

namespace chart {

// What the user wrote; empty: not given.
struct Birth {
    std::string name;
    std::string date;
    std::string time;
    std::string place;
    std::string place_id;
    std::string lat;
    std::string lon;
    std::string zone;
    std::string dst;
    std::string place_name;
};

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};
bool parse_date(std::string_view text, Date& date, std::string& error);

struct Time {
    int seconds = 0;        // after midnight
    bool with_seconds = false;
};
bool parse_time(std::string_view text, Time& time, std::string& error);

// Arc seconds, north or east positive.  Minutes and seconds of 60 or more
// are refused.  `field` names where the text came from (--lat, or a CSV
// file's lat) in the message of a letter of the other axis.
bool parse_latitude(std::string_view text, int& seconds, std::string& error,
                    const char* field = "--lat");
bool parse_longitude(std::string_view text, int& seconds, std::string& error,
                     const char* field = "--lon");

// --zone: a name of the tz database, UT, a fixed offset UT+1:00, or LMT.
struct Zone {
    bool fixed = false;     // UT or an offset
    bool mean_time = false; // LMT: the place's own local mean time
    int offset_east = 0;    // seconds, when fixed
    std::string name;       // the tz name otherwise
};
bool parse_zone(std::string_view text, Zone& zone, std::string& error);

// --dst: yes or no.
enum class Dst { unsaid, yes, no };
bool parse_dst(std::string_view text, Dst& dst, std::string& error);

// A chart's name or place as a chart info file can hold it: no double
// quote, control character or '@', at most `limit` bytes.  With `ascii`
// the Latin accents are removed and any other character beyond ASCII is
// refused.  `what` names the field in the message.
bool clean_text(std::string_view text, std::size_t limit, bool ascii, const char* what,
                std::string& out, std::string& error);

// The longest chart name and place that Astrolog 5.40 keeps, in bytes.
inline constexpr std::size_t name_limit = 74;
inline constexpr std::size_t place_limit = 62;

}  // namespace chart
