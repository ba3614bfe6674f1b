// chart_tables: the tables are plain data; see chart_tables.h.
#include "chart_tables.h"
