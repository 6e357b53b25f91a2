// format_text: conversions parsed and written here, so no C library's printf is linked in.
#include "core/text_format.h"

#include <string.h>

namespace {

// Where the text goes: the bytes that fit are stored, all of them counted.
struct Output {
    char* buffer;
    size_t room;  // bytes of text the buffer takes, its terminator excluded
    int64_t length;

    void put(char c)
    {
        if ((size_t)length < room)
            buffer[length] = c;
        ++length;
    }
    void repeat(char c, int64_t n)
    {
        for (; n > 0 && (size_t)length < room; --n)
            buffer[length++] = c;
        if (n > 0)
            length += n;
    }
    void write(const char* text, int64_t n)
    {
        for (int64_t i = 0; i < n; ++i)
            put(text[i]);
    }
};

// One conversion as written: flags, width, precision (-1 for none), the
// length modifier as a count of 'l' (negative for 'h') and the letter.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int64_t width = 0;
    int64_t precision = -1;
    int32_t size = 0;
    char letter = 0;
};

int64_t read_count(const char*& p)
{
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value <= INT32_MAX)
            value = value * 10 + (*p - '0');
    return value;
}

// Reads the conversion after its '%'; p is left on its letter.
Spec read_spec(const char*& p, va_list& args)
{
    Spec spec;
    for (;; ++p) {
        if (*p == '-')
            spec.left = true;
        else if (*p == '+')
            spec.plus = true;
        else if (*p == ' ')
            spec.space = true;
        else if (*p == '#')
            spec.alternate = true;
        else if (*p == '0')
            spec.zero = true;
        else
            break;
    }
    if (*p == '*') {
        ++p;
        int width = va_arg(args, int);
        spec.left = spec.left || width < 0;
        spec.width = width < 0 ? -(int64_t)width : width;
    } else {
        spec.width = read_count(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            int precision = va_arg(args, int);
            spec.precision = precision < 0 ? -1 : precision;
        } else {
            spec.precision = read_count(p);
        }
    }
    for (; *p == 'h'; ++p)
        --spec.size;
    for (; *p == 'l'; ++p)
        ++spec.size;
    spec.letter = *p;
    return spec;
}

// Writes a field: the prefix (a sign, "0x"), zeros, the body and the
// trailing zeros, with spaces up to the width before it, or after it for
// '-'. A zero-padded field gets the width's room as zeros instead.
void put_field(Output& out, const Spec& spec, bool zero_pad, const char* prefix, const char* body,
               int64_t body_length, int64_t zeros, int64_t trailing_zeros)
{
    int64_t prefix_length = (int64_t)strlen(prefix);
    int64_t pad = spec.width - (prefix_length + zeros + body_length + trailing_zeros);
    if (pad < 0)
        pad = 0;
    if (zero_pad && !spec.left) {
        zeros += pad;
        pad = 0;
    }
    if (!spec.left)
        out.repeat(' ', pad);
    out.write(prefix, prefix_length);
    out.repeat('0', zeros);
    out.write(body, body_length);
    out.repeat('0', trailing_zeros);
    if (spec.left)
        out.repeat(' ', pad);
}

uint64_t unsigned_argument(int32_t size, va_list& args)
{
    if (size >= 2)
        return va_arg(args, unsigned long long);
    if (size == 1)
        return va_arg(args, unsigned long);
    unsigned value = va_arg(args, unsigned);
    if (size == -1)
        return (unsigned short)value;
    return size <= -2 ? (unsigned char)value : value;
}

int64_t signed_argument(int32_t size, va_list& args)
{
    if (size >= 2)
        return va_arg(args, long long);
    if (size == 1)
        return va_arg(args, long);
    int value = va_arg(args, int);
    if (size == -1)
        return (short)value;
    return size <= -2 ? (signed char)value : value;
}

// The alternate form of 'o' adds a leading zero only to digits that have
// none, so zero printed with precision 0 stays empty, as in the printf the
// engine used to link.
void put_integer(Output& out, const Spec& spec, va_list& args)
{
    char letter = spec.letter;
    bool is_signed = letter == 'd' || letter == 'i';
    uint64_t magnitude;
    const char* prefix = "";
    if (is_signed) {
        int64_t value = signed_argument(spec.size, args);
        magnitude = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
        prefix = value < 0 ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    } else {
        magnitude = unsigned_argument(spec.size, args);
        // The engine's former printf gave unsigned decimals the blank of
        // the space flag as well.
        if (letter == 'u' && spec.space)
            prefix = " ";
    }
    uint32_t base = letter == 'o' ? 8 : letter == 'x' || letter == 'X' ? 16 : 10;
    const char* set = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    if (spec.alternate && base == 16 && magnitude != 0)
        prefix = letter == 'X' ? "0X" : "0x";
    char digits[24];
    char* end = digits + sizeof digits;
    char* start = end;
    for (; magnitude != 0; magnitude /= base)
        *--start = set[magnitude % base];
    int64_t count = end - start;
    int64_t precision = spec.precision < 0 ? 1 : spec.precision;
    int64_t zeros = precision > count ? precision - count : 0;
    if (spec.alternate && base == 8 && zeros == 0 && count > 0)
        zeros = 1;
    put_field(out, spec, spec.zero && spec.precision < 0, prefix, start, count, zeros, 0);
}

void put_text(Output& out, const Spec& spec, const char* text)
{
    if (!text)
        text = "(null)";
    int64_t length = 0;
    while (text[length] && (spec.precision < 0 || length < spec.precision))
        ++length;
    put_field(out, spec, false, "", text, length, 0, 0);
}

// A natural number of up to Limbs 32-bit limbs, least significant first:
// enough for the largest double times 10 to the most decimals computed.
constexpr int32_t Limbs = 160;
// Decimals past this many are zeros for every double.
constexpr int64_t ExactDecimals = 1080;

struct Natural {
    uint32_t limb[Limbs];
    int32_t used;

    explicit Natural(uint64_t value) : used(0)
    {
        for (; value != 0; value >>= 32)
            limb[used++] = (uint32_t)value;
    }
    void multiply(uint32_t factor)
    {
        uint64_t carry = 0;
        for (int32_t i = 0; i < used; ++i) {
            carry += (uint64_t)limb[i] * factor;
            limb[i] = (uint32_t)carry;
            carry >>= 32;
        }
        if (carry != 0)
            limb[used++] = (uint32_t)carry;
    }
    // The remainder of the division by divisor, which replaces the number.
    uint32_t divide(uint32_t divisor)
    {
        uint64_t rest = 0;
        for (int32_t i = used - 1; i >= 0; --i) {
            rest = rest << 32 | limb[i];
            limb[i] = (uint32_t)(rest / divisor);
            rest %= divisor;
        }
        while (used > 0 && limb[used - 1] == 0)
            --used;
        return (uint32_t)rest;
    }
    bool bit(int32_t index) const
    {
        return index / 32 < used && (limb[index / 32] >> (index % 32) & 1) != 0;
    }
    bool any_bit_below(int32_t index) const
    {
        for (int32_t i = 0; i < index; ++i)
            if (bit(i))
                return true;
        return false;
    }
    void shift_left(int32_t bits)
    {
        for (; bits > 0; --bits)
            multiply(2);
    }
    void shift_right(int32_t bits)
    {
        int32_t words = bits / 32;
        int32_t rest = bits % 32;
        for (int32_t i = 0; i < used; ++i) {
            uint64_t pair = i + words < used ? limb[i + words] : 0;
            if (i + words + 1 < used)
                pair |= (uint64_t)limb[i + words + 1] << 32;
            limb[i] = (uint32_t)(pair >> rest);
        }
        used = used > words ? used - words : 0;
        while (used > 0 && limb[used - 1] == 0)
            --used;
    }
    void increment()
    {
        for (int32_t i = 0; i < used; ++i)
            if (++limb[i] != 0)
                return;
        limb[used++] = 1;
    }
};

// The decimal digits of mantissa * 2^exponent * 10^decimals rounded to an
// integer, ties to even, written at the end of digits; returns their count.
int32_t scaled_digits(uint64_t mantissa, int32_t exponent, int32_t decimals, char* digits, int32_t capacity)
{
    Natural n(mantissa);
    for (int32_t i = 0; i < decimals; ++i)
        n.multiply(10);
    if (exponent >= 0) {
        n.shift_left(exponent);
    } else {
        int32_t k = -exponent;
        bool half = n.bit(k - 1);
        bool round_up = half && (n.any_bit_below(k - 1) || n.bit(k));
        n.shift_right(k);
        if (round_up)
            n.increment();
    }
    int32_t count = 0;
    do {
        digits[capacity - ++count] = (char)('0' + n.divide(10));
    } while (n.used > 0);
    return count;
}

// Writes a double as "%f" does: exactly, with precision decimals.
void put_fixed(Output& out, const Spec& spec, double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    bool negative = (bits >> 63) != 0;
    int32_t biased = (int32_t)(bits >> 52 & 0x7FF);
    uint64_t fraction = bits & (((uint64_t)1 << 52) - 1);
    bool upper = spec.letter == 'F';
    if (biased == 0x7FF) {
        // A NaN is printed without its sign, as the engine's former C
        // library did.
        bool nan = fraction != 0;
        const char* sign = negative && !nan ? "-" : spec.plus ? "+" : spec.space ? " " : "";
        const char* word = nan ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        put_field(out, spec, false, sign, word, 3, 0, 0);
        return;
    }
    uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t)1 << 52;
    int32_t exponent = (biased == 0 ? 1 : biased) - 1075;
    int64_t precision = spec.precision < 0 ? 6 : spec.precision;
    int32_t decimals = (int32_t)(precision < ExactDecimals ? precision : ExactDecimals);
    // The integer part has at most 309 digits.
    char digits[320 + ExactDecimals];
    int32_t capacity = (int32_t)sizeof digits;
    int32_t count = scaled_digits(mantissa, exponent, decimals, digits, capacity);
    for (; count <= decimals; ++count)
        digits[capacity - count - 1] = '0';
    const char* start = digits + capacity - count;
    int32_t integers = count - decimals;
    char text[sizeof digits + 1];
    memcpy(text, start, (size_t)integers);
    int32_t length = integers;
    if (precision > 0 || spec.alternate)
        text[length++] = '.';
    memcpy(text + length, start + integers, (size_t)decimals);
    length += decimals;
    const char* sign = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    put_field(out, spec, spec.zero, sign, text, length, 0, precision - decimals);
}

}  // namespace

int32_t format_text_list(char* buffer, size_t capacity, const char* format, va_list args)
{
    Output out = {buffer, capacity > 0 ? capacity - 1 : 0, 0};
    va_list rest;
    va_copy(rest, args);
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        const char* written = p++;
        Spec spec = read_spec(p, rest);
        char letter = spec.letter;
        if (letter == '%')
            out.put('%');
        else if (letter && strchr("diuoxX", letter))
            put_integer(out, spec, rest);
        else if (letter == 'c') {
            char c = (char)va_arg(rest, int);
            put_field(out, spec, false, "", &c, 1, 0, 0);
        }
        else if (letter == 's')
            put_text(out, spec, va_arg(rest, const char*));
        else if (letter == 'f' || letter == 'F')
            put_fixed(out, spec, va_arg(rest, double));
        else {
            out.write(written, p - written + (letter ? 1 : 0));
            if (!letter)
                break;
        }
    }
    va_end(rest);
    if (capacity > 0)
        buffer[(size_t)out.length < capacity - 1 ? (size_t)out.length : capacity - 1] = 0;
    return out.length > INT32_MAX ? -1 : (int32_t)out.length;
}

int32_t format_text(char* buffer, size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t length = format_text_list(buffer, capacity, format, args);
    va_end(args);
    return length;
}
