// names: matching a word against names, letters in any case.
#include "names.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "fields.h"

namespace astrocalc {

bool same_letters(std::string_view a, std::string_view b)
{
    // Equal lengths keep b[i] within bounds in the loop below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

std::size_t edit_distance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    // Row 0: making the first j letters of b from nothing takes j insertions.
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // One row serves for the whole table, so the old row[j] must be saved before it is
            // overwritten; it is the diagonal of the next column.
            std::size_t above = row[j];
            std::size_t change = diagonal + (upper(a[i - 1]) == upper(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

int match_first_three(std::string_view word, const char* const* names, int first, int last)
{
    if (word.size() < 3)
        return -1;
    // The lowest number wins where names share three letters: "Equ" over 1 to 14 gives 2, Equal,
    // never 10, Equal (MC).
    for (int n = first; n <= last; ++n) {
        if (same_letters(word.substr(0, 3), std::string_view(names[n]).substr(0, 3)))
            return n;
    }
    return -1;
}

}  // namespace astrocalc
