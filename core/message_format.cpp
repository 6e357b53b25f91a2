// format_message: conversions are parsed here and only the known-safe ones reach the formatter.
#include "core/message_format.h"

#include "core/text_format.h"

#include <stdint.h>
#include <string.h>

namespace {

// The kind of argument a conversion letter takes; -1 for a letter the
// engine never substitutes.
int32_t argument_kind_of(char letter)
{
    if (letter == 's')
        return MessageArgument::Text;
    if (letter == 'c')
        return MessageArgument::Character;
    if (strchr("diuxXo", letter) && letter != 0)
        return MessageArgument::Number;
    return -1;
}

// One conversion at text (which starts with '%'): its flags, width and
// precision in digits only, then an optional length modifier and a letter.
struct Conversion {
    int32_t length = 0;     // bytes of the conversion in the text; 0 when it is not one
    String spec;            // "%" + flags + width + precision, without length or letter
    char letter = 0;
};

// Moves past the digits at p; false when their number is beyond what a
// printf can count in an int.
bool skip_count(const char*& p)
{
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value <= INT32_MAX)
            value = value * 10 + (*p - '0');
    return value <= INT32_MAX;
}

Conversion parse_conversion(const char* text)
{
    Conversion c;
    const char* p = text + 1;
    while (*p && strchr("-+ #0", *p))
        ++p;
    bool countable = skip_count(p);
    if (*p == '.') {
        ++p;
        countable = skip_count(p) && countable;
    }
    // The two widths of a spec are limited so that a huge number from a
    // record cannot make one conversion allocate without bound.
    if (p - text > 12 || !countable)
        return c;
    c.spec.assign(text, (int32_t)(p - text));
    while (*p == 'l' || *p == 'h')
        ++p;
    if (*p == 0)
        return c;
    c.letter = *p;
    c.length = (int32_t)(p + 1 - text);
    return c;
}

// Appends the conversion filled with its argument. When the formatter
// still fails on it (a text beyond INT32_MAX bytes), the conversion is
// copied as written instead, as for any other conversion the engine does
// not fill. A result longer than the buffer is cut at its end.
void append_conversion(String& out, const char* written, const Conversion& c, const MessageArgument& a)
{
    char buffer[600];
    String spec = c.spec;
    int result;
    if (a.kind == MessageArgument::Text) {
        spec.append('s');
        // Texts may be longer than any buffer: without a width or a
        // precision they are appended as they are.
        if (c.spec.length() == 1) {
            out.append(a.text);
            return;
        }
        result = format_text(buffer, sizeof buffer, spec.c_str(), a.text);
    } else if (a.kind == MessageArgument::Character) {
        spec.append('c');
        result = format_text(buffer, sizeof buffer, spec.c_str(), (int)a.number);
    } else {
        spec.append("ll");
        spec.append(c.letter);
        result = format_text(buffer, sizeof buffer, spec.c_str(), (long long)a.number);
    }
    if (result < 0)
        out.append(written, c.length);
    else
        out.append(buffer);
}

}  // namespace

String format_message(const char* text, std::initializer_list<MessageArgument> arguments)
{
    String out;
    if (!text)
        return out;
    const MessageArgument* next = arguments.begin();
    const char* p = text;
    while (*p) {
        const char* percent = strchr(p, '%');
        if (!percent) {
            out.append(p);
            break;
        }
        out.append(p, (int32_t)(percent - p));
        if (percent[1] == '%') {
            out.append('%');
            p = percent + 2;
            continue;
        }
        Conversion c = parse_conversion(percent);
        bool fits = c.length > 0 && next != arguments.end() && argument_kind_of(c.letter) == next->kind;
        if (!fits) {
            out.append('%');
            p = percent + 1;
            continue;
        }
        append_conversion(out, percent, c, *next++);
        p = percent + c.length;
    }
    return out;
}
