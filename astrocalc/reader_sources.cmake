# The calculator's reading of its command line and switch files, which the
# fuzz harness and its replay build as well: the files under astrocalc/.
set(ASTROCALC_READER_FILES
  switches.cpp
  switch_table.cpp
  chart_switches.cpp
  listing_switches.cpp
  later_fields.cpp
  chart_reading.cpp
  fields.cpp
  failure.cpp
  names.cpp
  zones.cpp
  zone_names.cpp)
