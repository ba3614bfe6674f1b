// text_out: a text written in many small pieces, gathered into a string.
#include "text_out.h"

void TextOut::flush()
{
    out_.append(block_, used_);
    used_ = 0;
}

void TextOut::write_after_flush(const char* text, std::size_t length)
{
    flush();
    if (length > block_size) {
        out_.append(text, length);
        return;
    }
    std::memcpy(block_, text, length);
    used_ = length;
}
