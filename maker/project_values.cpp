// The value readers of the project file.
#include "maker/project_values.h"

#include "core/date.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

bool parse_number(const String& text, int64_t min, int64_t max, int64_t& value)
{
    const char* p = text.c_str();
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (!isxdigit((unsigned char)*p))
        return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long magnitude = strtoull(p, &end, base);
    if (*end != '\0' || errno != 0 || magnitude > (unsigned long long)INT64_MAX)
        return false;
    int64_t n = negative ? -(int64_t)magnitude : (int64_t)magnitude;
    if (n < min || n > max)
        return false;
    value = n;
    return true;
}

static bool parse_hex_color(const char* p, uint32_t& color)
{
    if (strlen(p) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        if (!isxdigit((unsigned char)p[i]))
            return false;
    uint32_t rgb = (uint32_t)strtoul(p, nullptr, 16);
    color = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    return true;
}

bool parse_color(const String& text, uint32_t& color)
{
    if (text.first_char() == '#')
        return parse_hex_color(text.c_str() + 1, color);
    int red = -1, green = -1, blue = -1, used = 0;
    if (sscanf(text.c_str(), " %d , %d , %d %n", &red, &green, &blue, &used) != 3 || text.c_str()[used] != 0)
        return false;
    if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255)
        return false;
    color = (uint32_t)red | (uint32_t)green << 8 | (uint32_t)blue << 16;
    return true;
}

bool parse_yes_no(const String& text, bool& value)
{
    static const char* const yes[] = { "yes", "true", "on", "1" };
    static const char* const no[] = { "no", "false", "off", "0" };
    for (int i = 0; i < 4; ++i) {
        if (text.compare(yes[i], false) == 0 || text.compare(no[i], false) == 0) {
            value = text.compare(yes[i], false) == 0;
            return true;
        }
    }
    return false;
}

bool parse_date_time(const String& text, DateTime& time)
{
    DateTime t;
    int used = 0;
    int fields = sscanf(text.c_str(), "%d-%d-%d %n", &t.year, &t.month, &t.day, &used);
    if (fields != 3)
        return false;
    if (text.c_str()[used] != 0) {
        int more = 0;
        if (sscanf(text.c_str() + used, "%d:%d:%d%n", &t.hour, &t.minute, &t.second, &more) != 3
            || text.c_str()[used + more] != 0)
            return false;
    }
    if (t.year < 1601 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1
        || t.day > Date::days_in_month(t.month, t.year) || t.hour < 0 || t.hour > 23 || t.minute < 0
        || t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    time = t;
    return true;
}

bool unescape_text(const String& text, String& out)
{
    String result;
    for (int32_t i = 0; i < text.length(); ++i) {
        char c = text.char_at(i);
        if (c != '\\') {
            result.append(c);
            continue;
        }
        switch (text.char_at(++i)) {
        case 'n': result.append("\r\n"); break;
        case 'r': result.append('\r'); break;
        case 't': result.append('\t'); break;
        case '\\': result.append('\\'); break;
        default: return false;
        }
    }
    out.swap(result);
    return true;
}

// The kind of argument a conversion letter reads, or 0 for a letter the
// engine never passes an argument for.
static char argument_kind(char letter)
{
    if (letter != '\0' && strchr("diuoxX", letter))
        return 'd';
    if (letter == 'c' || letter == 's')
        return letter;
    return 0;
}

bool format_argument_kinds(const char* format, String& kinds)
{
    String found;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        // Flags, a width and a precision in digits change only how an
        // argument is shown; a '*' would read one more argument and a length
        // modifier would read one of another size, so neither is skipped.
        p += strspn(p, "-+ #0123456789.");
        char kind = argument_kind(*p);
        if (!kind)
            return false;
        found.append(kind);
    }
    kinds.swap(found);
    return true;
}
