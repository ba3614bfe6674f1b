// aaf: files in the astrological exchange format, as its definition and
// the exports of chart services and astrology programs write them.
//
// A record is a line "#A93:SURNAME,FIRST,TYPE,D.M.Y,TIME,PLACE,COUNTRY"
// and the chunks after it up to the next "#A93:"; its "#B93:JD,LAT,LON,
// ZONE,DST" chunk gives the moment and the place.  Chunk names are read in
// any case; "#:" lines (comments), blank lines and other chunks (with
// the lines they run over) are passed over; blanks around a field do not
// count.  A place with commas (every field from the sixth on) is joined
// with ", ", and "Region (CC)" becomes "Region, CC".  The name is "FIRST
// SURNAME", a part that is '*' left out.
//
// The fields, '*' meaning unknown everywhere: a date D.M.Y (years
// astronomical; a suffix j: the Julian calendar, g: the Gregorian, without
// one Julian up to 4 October 1582); a time H:MM[:SS], the zone's clock;
// LAT 48n08[:33], LON 11e34[:56] in any case; a zone of hours, an optional
// h, the letter e or w and optional minutes and seconds (1he, 5hw30,
// 5hw42:56, 0e21:48), or H:MM with its letter after it (8:00W); DST 0, 1,
// D (two hours), L or m (local mean time, of the longitude when the zone
// is '*', else the mean time the zone gives) or '*'.  The JD, when given,
// wins over date, time and zone that give a moment more than a second
// away; a zone without its letter, or a zone or time that is '*', is taken
// from it.  A record without coordinates is looked up by its place as
// --place looks up a town.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "from_chart.h"
#include "run.h"

namespace chart {

struct AafRecord {
    int number = 0;                 // 1 for the file's first record
    std::vector<std::string> a93;   // the fields, blanks around them trimmed
    std::vector<std::string> b93;
    bool b93_given = false;
    std::string fault;              // the record cannot be read as AAF
};

// True when the first line that is neither blank nor a "#:" comment begins
// with "#A93:" in any case.
bool is_aaf(std::string_view text);

std::vector<AafRecord> parse_aaf(std::string_view text);

// The chart of a record; its fault says why there is none.  `notes` of the
// chart: the JD taken over the record's date, time and zone.
FromChart aaf_chart(const AafRecord& record, Atlas& atlas);

}  // namespace chart
