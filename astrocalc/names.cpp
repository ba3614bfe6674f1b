// names: matching a word against names, letters in any case.
#include "names.h"

#include "fields.h"

namespace astrocalc {

bool same_letters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

int match_first_three(std::string_view word, const char* const* names, int first, int last)
{
    if (word.size() < 3)
        return -1;
    for (int n = first; n <= last; ++n) {
        if (same_letters(word.substr(0, 3), std::string_view(names[n]).substr(0, 3)))
            return n;
    }
    return -1;
}

}  // namespace astrocalc
