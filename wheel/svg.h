// svg: the chart wheel as a standalone SVG 1.1 file or as an HTML page,
// written from the finished layout.
//
// The picture carries marks for scripts: the wheel's group has data-cx,
// data-cy, data-radius (the ecliptic, where the body markers sit),
// data-outer (the sign ring's outer edge), data-hub and data-ascendant;
// each body is a group of class "body" with data-body, data-longitude,
// data-house, data-time, data-place ("inside" its house or "outside" the
// sign ring) and data-compact, whose first circle is its marker, whose
// polyline of class "leader" runs from the marker to the label, and whose
// text of class "label" has its laid-out box in data-x, data-y (centre),
// data-width and data-height, as has each cusp's degree at the rim (a text
// of class "cusp-degree"); each cusp is a line of class "cusp" with
// data-cusp and data-longitude; each year tick a line of class "year" with
// data-house and data-years.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layout.h"
#include "listing_reader.h"

// The name and the date line as the listing gives them: the first line
// without "Astrolog N.NN chart for " of any version, and the second line
// unless it is the listing's column header already.
PictureText picture_text(const ListingNotes& notes, int chiron_missing);

// Text for XML and HTML: the five special characters escaped, control
// characters other than tab dropped (a tab becomes a blank), and every byte
// that is not part of well-formed UTF-8 replaced by U+FFFD.
std::string xml_text(std::string_view text);

// The text as the picture shows it: xml_text without the escapes.
std::string shown_text(std::string_view text);

// The length of the well-formed UTF-8 sequence of a character of XML that
// begins at text[i] (1 for ASCII), or 0 when the byte begins none.
std::size_t well_formed_length(std::string_view text, std::size_t i);

// The SVG element of the picture; `standalone` adds the XML declaration.
std::string render_svg(const WheelLayout& layout, const PictureText& text, bool standalone);

// A self-contained HTML5 page: the SVG inline and the report as a table,
// from the bodies' timings.
std::string render_html(const WheelLayout& layout, const PictureText& text,
                        const std::vector<BodyTiming>& timings, const std::string& input_name);
