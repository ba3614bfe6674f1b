// font: the widths and heights of the picture's texts in DejaVu Sans, and
// the texts placed by them.
#include "font.h"

#include <algorithm>

namespace {

// DejaVu Sans: the advance widths of its characters in the regular and the
// bold face, in ems, as the browser measures them, rounded up.

// The printable ASCII characters, from the space to the tilde.
constexpr double ascii_regular[95] = {
    .3179, .4009, .4600, .8379, .6363, .9502, .7798, .2750,  //   ! " # $ % & '
    .3902, .3902, .5000, .8379, .3179, .3609, .3179, .3370,  // ( ) * + , - . /
    .6363, .6363, .6363, .6363, .6363, .6363, .6363, .6363,  // 0 1 2 3 4 5 6 7
    .6363, .6363, .3370, .3370, .8379, .8379, .8379, .5308,  // 8 9 : ; < = > ?
    1.0000, .6841, .6861, .6983, .7701, .6319, .5752, .7750, // @ A B C D E F G
    .7520, .2950, .2950, .6558, .5572, .8628, .7481, .7872,  // H I J K L M N O
    .6031, .7872, .6949, .6348, .6109, .7320, .6841, .9888,  // P Q R S T U V W
    .6851, .6109, .6851, .3902, .3370, .3902, .8379, .5000,  // X Y Z [ \ ] ^ _
    .5000, .6128, .6348, .5499, .6348, .6153, .3521, .6348,  // ` a b c d e f g
    .6338, .2779, .2779, .5792, .2779, .9742, .6338, .6119,  // h i j k l m n o
    .6348, .6348, .4112, .5210, .3921, .6338, .5918, .8179,  // p q r s t u v w
    .5918, .5918, .5250, .6363, .3370, .6363, .8379,         // x y z { | } ~
};
constexpr double ascii_bold[95] = {
    .3482, .4561, .5210, .8379, .6959, 1.0020, .8721, .3062, //   ! " # $ % & '
    .4571, .4571, .5230, .8379, .3799, .4151, .3799, .3653,  // ( ) * + , - . /
    .6959, .6959, .6959, .6959, .6959, .6959, .6959, .6959,  // 0 1 2 3 4 5 6 7
    .6959, .6959, .4000, .4000, .8379, .8379, .8379, .5801,  // 8 9 : ; < = > ?
    1.0000, .7740, .7623, .7339, .8301, .6832, .6832, .8209, // @ A B C D E F G
    .8370, .3721, .3721, .7750, .6373, .9952, .8370, .8501,  // H I J K L M N O
    .7330, .8501, .7701, .7203, .6822, .8121, .7740, 1.1031, // P Q R S T U V W
    .7710, .7242, .7251, .4571, .3653, .4571, .8379, .5000,  // X Y Z [ \ ] ^ _
    .5000, .6749, .7159, .5928, .7159, .6783, .4351, .7159,  // ` a b c d e f g
    .7120, .3428, .3428, .6651, .3428, 1.0420, .7120, .6871, // h i j k l m n o
    .7159, .7159, .4932, .5953, .4781, .7120, .6519, .9239,  // p q r s t u v w
    .6451, .6519, .5821, .7120, .3653, .7120, .8379,         // x y z { | } ~
};

double advance(unsigned code_point, bool bold)
{
    if (code_point >= ' ' && code_point <= '~')
        return (bold ? ascii_bold : ascii_regular)[code_point - ' '];
    // The glyphs are the same in both faces.
    switch (code_point) {
    case 0x263f:  // Mercury
        return 0.6140;
    case 0x2640:  // Venus
    case 0x26b7:  // Chiron
        return 0.7325;
    default:
        break;
    }
    if (code_point >= 0x2600)  // the other bodies' and the signs' glyphs
        return 0.8966;
    // Any other character, such as an accented letter of a name: as wide
    // as the widest letter of Latin-1 and Latin Extended-A (the ligature
    // OE), so that a text's box is never too small.
    return bold ? 1.1670 : 1.0698;
}

// The baseline of a line of text whose box is centred on `centre`.
double baseline_of_centred(const Point& centre, double font_size)
{
    return centre.y - line_height * font_size / 2.0 + ascent * font_size;
}

}  // namespace

Box text_box(double x, double y, double width, double font_size, int lines, double line_step)
{
    return {x - width / 2.0, y - ascent * font_size, width,
            (lines - 1) * line_step + line_height * font_size};
}

PlacedText centred_text(std::string text, const Point& centre, double font_size, bool bold)
{
    double width = text_width(text, font_size, bold);
    return centred_text_of_width(std::move(text), centre, font_size, width, bold);
}

PlacedText centred_text_of_width(std::string text, const Point& centre, double font_size, double width,
                                 bool bold)
{
    PlacedText t;
    t.text = std::move(text);
    t.font_size = font_size;
    t.bold = bold;
    t.x = centre.x;
    t.y = baseline_of_centred(centre, font_size);
    t.box = text_box(t.x, t.y, width, font_size, 1, 0);
    return t;
}

Box centred_box(const Point& centre, double width, double font_size)
{
    return text_box(centre.x, baseline_of_centred(centre, font_size), width, font_size, 1, 0);
}

PlacedText left_text(std::string text, double x, double y, double font_size, double room,
                     bool bold)
{
    PlacedText t;
    double full = text_width(text, font_size, bold);
    t.text = std::move(text);
    t.x = x;
    t.y = y;
    t.font_size = font_size;
    t.bold = bold;
    t.box = {x, y - ascent * font_size, std::min(full, room), line_height * font_size};
    t.centred = false;
    t.squeezed = full > room;
    return t;
}

double text_width(const std::string& text, double font_size, bool bold)
{
    const double* ascii = bold ? ascii_bold : ascii_regular;
    double ems = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Printable ASCII, the most of a text, straight from its table.
        if (c >= ' ' && c <= '~') {
            ems += ascii[c - ' '];
            ++i;
            continue;
        }
        int length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        unsigned point = length == 1 ? c : c & (0xffu >> (length + 1));
        for (int j = 1; j < length && i + j < text.size(); ++j)
            point = (point << 6) | (static_cast<unsigned char>(text[i + j]) & 0x3fu);
        ems += advance(point, bold);
        i += static_cast<std::size_t>(length);
    }
    return ems * font_size;
}
