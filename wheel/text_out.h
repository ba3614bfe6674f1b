// text_out: a text written in many small pieces, gathered into a string.
//
// A picture is some thousands of pieces of a few bytes each: names of
// elements and attributes, numbers, quotes.  Appending each to a
// std::string would cost a call and a check of the string's room per
// piece.  TextOut gathers the pieces in a block of its own, where a piece
// of a length known when the program is built is a plain copy, and pours
// the block into the string whenever it is full, and at the end.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

class TextOut {
public:
    // The largest piece that room() gives space for.
    static constexpr std::size_t block_size = 4096;

    // Appends to `out`: all that was written is in `out` after flush().
    explicit TextOut(std::string& out) : out_(out) {}
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    void write(const char* text, std::size_t length)
    {
        // An empty piece, such as an empty string_view, may have no
        // pointer at all, which memcpy must not be given.
        if (length == 0)
            return;
        if (length > block_size - used_) {
            write_after_flush(text, length);
            return;
        }
        std::memcpy(block_ + used_, text, length);
        used_ += length;
    }

    void write(char c)
    {
        if (used_ == block_size)
            flush();
        block_[used_++] = c;
    }

    // Space for a piece of at most `length` bytes (no more than
    // block_size), written in place and then counted with took().
    char* room(std::size_t length)
    {
        if (length > block_size - used_)
            flush();
        return block_ + used_;
    }

    void took(std::size_t length) { used_ += length; }

    // Pours the block into the string.
    void flush();

private:
    // The rare case of write(), out of the way of the common one: the
    // block is poured into the string first, and a piece as long as the
    // block, such as a long name, goes straight to the string.
    void write_after_flush(const char* text, std::size_t length);

    std::string& out_;
    std::size_t used_ = 0;
    char block_[block_size];
};
