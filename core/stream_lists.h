// Counted and terminated lists of records on a byte stream.
#pragma once

#include "core/byte_stream.h"
#include "core/result.h"
#include "core/string.h"

#include <stdint.h>

// The first field that ends a terminated list, compared exactly. Nothing of
// the terminating element is stored after it.
constexpr const char* ListEndMarker = "~~THE END~~";

// Reads a 32-bit count; a count below 0 or above bound gives false with the
// list unchanged, and the caller reports the broken bound. Otherwise the
// list is sized to count elements (set_count) and read_element(reader,
// element) fills each one in order. Individual reads are not checked:
// damaged data shows up as a bound broken later.
template <typename List, typename ReadElement>
bool read_counted_list(ByteReader& reader, List& list, int32_t bound, ReadElement read_element)
{
    int32_t count = 0;
    ignore(reader.read_32(count));
    if (count < 0 || count > bound)
        return false;
    list.set_count(count);
    for (int32_t i = 0; i < count; ++i)
        read_element(reader, *list.at(i));
    return true;
}

// Reads elements until one whose first field (a text) is ListEndMarker.
// Before each new element is appended, a list that already holds more than
// limit elements gives false, so at most limit + 1 elements are accepted.
// For every other element a default-made one is appended (push_back) and
// read_rest(reader, element, first_field) stores the first field and reads
// the remaining fields. A stream that runs dry yields empty texts, so a
// missing marker ends in the bound failure.
template <typename List, typename ReadRest>
bool read_terminated_list(ByteReader& reader, List& list, int32_t limit, ReadRest read_rest)
{
    String first_field;
    for (;;) {
        ignore(reader.read_text(first_field));
        if (first_field.compare(ListEndMarker) == 0)
            return true;
        if (list.count() > limit)
            return false;
        read_rest(reader, *list.push_back(), first_field);
    }
}
