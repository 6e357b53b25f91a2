// libFuzzer target: the core library's date, time and number readers on arbitrary text.
#include "core/date.h"
#include "core/date_format.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/string.h"
#include "core/timestamp.h"

#include <new>
#include <stddef.h>
#include <stdint.h>

// The library replaces the global operator new and delete; the fuzzing engine
// also allocates with the nothrow forms, which must then come from the same
// heap as the delete that releases them.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }

namespace {

// Two-digit years are moved near this year, rather than near the clock's,
// so that a run gives the same results on any day.
const int32_t CurrentYear = 1998;

// A real day read from the text, written in the numeric form and read
// again, must be the same day. Years up to 100 are left out: reading moves
// them into another century on purpose.
void check_date(const Date& date)
{
    if (date.is_invalid() || date.year <= 100 || date.year > 9999)
        return;
    String written = format_date(date, "mm/dd/yy");
    Date again = parse_date(written.c_str(), CurrentYear);
    if (again.day_number != date.day_number)
        __builtin_trap();
}

// Every number read from the text goes through the writers that take
// numbers, whose buffers must hold whatever they are given.
void use_numbers(const char* text)
{
    char buffer[OrdinalWordsSize];
    for (const char* p = text; *p;) {
        const char* before = p;
        int64_t value = read_decimal(p);
        if (p == before) {
            ++p;
            continue;
        }
        (void)format_size(value);
        const int modes[] = {SpellPlain, SpellCheque, SpellFraction, SpellYear, SpellDecimal};
        (void)spell_number((double)value / 100.0, modes[(value % 5 + 5) % 5]);
        (void)format_real((double)value / 100.0, (int)(value % 9) - 1);
        int32_t n = truncate_to_int32((double)value);
        ordinal_suffix(n, buffer, sizeof buffer);
        ordinal_words(n, buffer, sizeof buffer);
        ordinal_words(n, buffer, (size_t)(value & 15));
    }
}

}  // namespace

// The whole input is one text, read as a date, a time, a date and time,
// and a run of numbers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000)
        return 0;
    String text((const char*)data, (int32_t)size);
    const char* c_text = text.c_str();
    check_date(parse_date(c_text, CurrentYear));
    (void)parse_time(c_text);
    Timestamp stamp = parse_timestamp(c_text, CurrentYear);
    check_date(stamp.date);
    use_numbers(c_text);
    return 0;
}
