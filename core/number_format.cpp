// Number texts: byte sizes with units, real numbers, English number words and ordinals.
#include "core/number_format.h"

#include <string.h>

static const char* const UnitWords[20] = {
    "Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
    "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen",
    "Nineteen"};

// Indexed by the tens digit; 0 and 1 have no tens word of their own.
static const char* const TensWords[10] = {
    "", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

static const char* const OrdinalUnitWords[10] = {
    "", "First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth", "Ninth"};

static const char* const OrdinalTensWords[10] = {
    "", "Tenth", "Twentieth", "Thirtieth", "Fortieth", "Fiftieth", "Sixtieth", "Seventieth",
    "Eightieth", "Ninetieth"};

// The fractions that fraction mode names in words, by their exact value.
struct Eighth {
    double value;
    const char* words;
};

static const Eighth Eighths[7] = {
    {0.125, "One Eighth"},    {0.25, "One Fourth"},     {0.375, "Three Eighths"},
    {0.5, "One Half"},        {0.625, "Five Eighths"},  {0.75, "Three Fourths"},
    {0.875, "Seven Eighths"}};

static const double LargestInt32 = 2147483647.0;

int32_t truncate_to_int32(double value) {
    if (value != value)
        return 0;
    if (value >= LargestInt32)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)value;
}

int64_t read_decimal(const char*& text) {
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    if (*p < '0' || *p > '9')
        return 0;
    // Unsigned arithmetic makes an overlong number wrap instead of overflowing.
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        value = value * 10 + (uint64_t)(*p - '0');
    text = p;
    return (int64_t)(negative ? 0 - value : value);
}

String format_size(int64_t bytes) {
    if (bytes < 1024)
        return String::formatted("%d bytes", (int)(int32_t)(uint32_t)(uint64_t)bytes);
    if (bytes < 1048576)
        return String::formatted("%.2f KB", (double)bytes / 1024.0);
    if (bytes < 1073741824)
        return String::formatted("%.2f MB", (double)bytes / 1048576.0);
    if (bytes < ((int64_t)1 << 40))
        return String::formatted("%.2f GB", (double)bytes / 1073741824.0);
    return String::formatted("%.2f TB", (double)bytes / 1099511627776.0);
}

String format_real(double value, int decimals) {
    if (decimals >= 0)
        return String::formatted("%.*f", decimals, value);
    String text = String::formatted("%.6f", value);
    // "%.6f" always prints a point, so removing zeros never reaches the
    // integer digits.
    if (strchr(text.c_str(), '.') != nullptr) {
        text.remove_trailing_run('0');
        text.remove_trailing('.');
    }
    return text;
}

static void append_spelled(String& out, double value, int mode);

// One scale step of the integer part: the count of whole units of scale,
// spelled, with the scale word. Returns true when nothing is left of the
// integer part, so that no later step adds "Zero".
static bool append_scale(String& out, double& value, int32_t scale, const char* word) {
    int32_t count = truncate_to_int32(value) / scale;
    append_spelled(out, count, SpellPlain);
    out.append(word);
    value -= (double)count * scale;
    if (truncate_to_int32(value) == 0)
        return true;
    out.append(' ');
    return false;
}

// The tens step for 20 to 99, under the same result rule as append_scale.
static bool append_tens(String& out, double& value) {
    value -= 20;
    int32_t tens = truncate_to_int32(value) / 10;
    out.append(TensWords[tens + 2]);
    value -= (double)tens * 10;
    if (truncate_to_int32(value) == 0)
        return true;
    out.append(' ');
    return false;
}

// Spells the digits of the fraction after " Point", stopping before a run
// of zeros that reaches the end ("%.3f" keeps three of them at most).
static void append_decimal_digits(String& out, double fraction) {
    String digits = String::formatted("%.3f", fraction);
    const char* text = digits.c_str();
    int32_t end = digits.length();
    while (end > 2 && text[end - 1] == '0')
        end--;
    for (int32_t i = 2; i < end; i++) {
        if (text[i] < '0' || text[i] > '9')
            continue;
        out.append(' ');
        out.append(UnitWords[text[i] - '0']);
    }
}

static void append_fraction(String& out, double fraction, int mode) {
    if (mode == SpellCheque) {
        if (fraction == 0)
            out.append(" and No/100");
        else
            out.append_format(" and %.0f/100", fraction * 100);
    } else if (mode == SpellFraction) {
        if (fraction == 0)
            return;
        for (const Eighth& eighth : Eighths) {
            if (fraction == eighth.value) {
                out.append(" and ");
                out.append(eighth.words);
                return;
            }
        }
        out.append_format(" and %.0f/1000", fraction * 1000);
    } else if (mode == SpellDecimal) {
        out.append(" Point");
        append_decimal_digits(out, fraction);
    }
}

// A year between 101 and 9,999 read in two pairs ("Nineteen Oh Five").
// Returns false for the years read as plain numbers (2000, 2005, 1000).
static bool append_year(String& out, double value) {
    if (!(value > 100 && value < 10000))
        return false;
    int32_t whole = truncate_to_int32(value);
    if (whole % 1000 < 10)
        return false;
    append_spelled(out, value / 100, SpellPlain);
    out.append(' ');
    if (whole % 100 < 10)
        out.append("Oh ");
    append_spelled(out, whole % 100, SpellPlain);
    return true;
}

static void append_spelled(String& out, double value, int mode) {
    if (mode == SpellYear && append_year(out, value))
        return;
    if (value != value)
        value = 0;
    if (value < 0) {
        out.append("Negative ");
        value = -value;
    }
    // The steps below count in 32-bit integers; clamping keeps every word
    // index inside its table for inputs beyond that range.
    if (value > LargestInt32)
        value = LargestInt32;
    bool done = (value >= 1000000 && append_scale(out, value, 1000000, " Million")) ||
                (value >= 1000 && append_scale(out, value, 1000, " Thousand")) ||
                (value >= 100 && append_scale(out, value, 100, " Hundred")) ||
                (value >= 20 && append_tens(out, value));
    if (!done)
        out.append(UnitWords[truncate_to_int32(value)]);
    append_fraction(out, value - truncate_to_int32(value), mode);
}

String spell_number(double value, int mode) {
    String out;
    append_spelled(out, value, mode);
    return out;
}

// Copies text into the caller's buffer, cut to capacity - 1 bytes.
static void copy_to_buffer(const String& text, char* buffer, size_t capacity) {
    if (capacity == 0)
        return;
    size_t length = (size_t)text.length();
    if (length > capacity - 1)
        length = capacity - 1;
    memcpy(buffer, text.c_str(), length);
    buffer[length] = 0;
}

void ordinal_suffix(int32_t n, char* buffer, size_t capacity) {
    const char* suffix = "th";
    if (n < 4 || n > 20) {
        switch (n % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    copy_to_buffer(String::formatted("%d%s", (int)n, suffix), buffer, capacity);
}

// The words of a non-zero part followed by a space; nothing for zero.
static void append_leading_words(String& out, int64_t part) {
    if (part == 0)
        return;
    append_spelled(out, (double)part, SpellPlain);
    out.append(' ');
}

void ordinal_words(int32_t n, char* buffer, size_t capacity) {
    String out;
    // 64 bits, so that the most negative value can be made positive.
    int64_t value = n;
    if (value < 0) {
        out.append("Negative ");
        value = -value;
    }
    int64_t rest = value % 100;
    if (rest == 12) {
        append_leading_words(out, value - 12);
        out.append("Twelfth");
    } else if (rest == 0 || (rest >= 10 && rest <= 19)) {
        append_spelled(out, (double)value, SpellPlain);
        out.append("th");
    } else if (rest % 10 == 0) {
        append_leading_words(out, value - rest);
        out.append(OrdinalTensWords[rest / 10]);
    } else {
        append_leading_words(out, value - rest % 10);
        out.append(OrdinalUnitWords[rest % 10]);
    }
    copy_to_buffer(out, buffer, capacity);
}
