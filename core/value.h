// Value: a small tagged value (number, text, date, time) in which registry values travel.
#pragma once

#include "core/string.h"
#include "core/timestamp.h"

#include <stdint.h>

// The type codes of a Value.
const int32_t ValueEmpty = 0;
const int32_t ValueBool = 1;
const int32_t ValueInt8 = 2;
const int32_t ValueUInt8 = 3;
const int32_t ValueInt16 = 4;
const int32_t ValueUInt16 = 5;
const int32_t ValueInt32 = 6;
const int32_t ValueLong = 7;
const int32_t ValueInt64 = 8;
const int32_t ValueFloat = 10;
const int32_t ValueDouble = 11;
const int32_t ValueText = 12;
const int32_t ValueDate = 13;
const int32_t ValueTimestamp = 14;
const int32_t ValueTime = 15;
const int32_t ValueUInt32 = 16;

// The storage classes: which field of a Value holds its contents.
const int32_t StorageNone = 0;
const int32_t StorageInteger = 1;
const int32_t StorageReal = 2;
const int32_t StorageText = 3;
const int32_t StorageDateTime = 4;

// Only the field of the current storage class is meaningful; the setters
// keep type and storage consistent, so change a Value through them. A new
// Value is empty.
struct Value {
    int32_t type = ValueEmpty;
    int32_t storage = StorageNone;
    int64_t integer = 0;
    double real = 0;
    String text;
    Date date;
    Time time;

    // Makes the Value empty (and frees its text).
    void clear();

    // Integer types store the value narrowed to the type: sign-extended for
    // the signed types, masked for the unsigned ones, 1 or 0 for bool.
    void set_integer(int32_t integer_type, int64_t value);
    void set_bool(bool value) { set_integer(ValueBool, value); }
    void set_int8(int8_t value) { set_integer(ValueInt8, value); }
    void set_uint8(uint8_t value) { set_integer(ValueUInt8, value); }
    void set_int16(int16_t value) { set_integer(ValueInt16, value); }
    void set_uint16(uint16_t value) { set_integer(ValueUInt16, value); }
    void set_int32(int32_t value) { set_integer(ValueInt32, value); }
    void set_long(int32_t value) { set_integer(ValueLong, value); }
    void set_int64(int64_t value) { set_integer(ValueInt64, value); }
    void set_uint32(uint32_t value) { set_integer(ValueUInt32, value); }
    void set_float(float value);
    void set_double(double value);
    void set_text(const String& value);
    void set_text(const void* bytes, int32_t n);  // binary-safe; n may be All for C text
    // A date alone has the invalid time, a time alone the cleared date.
    void set_date(const Date& value);
    void set_timestamp(const Timestamp& value);
    void set_time(const Time& value);

    // integer: decimal; real: format_real(value, -1); text: as is; date:
    // "m/d/yy"; time: "HH:ii:ss"; timestamp: "m/d/yy HH:ii:ss", or only the
    // valid one of its parts. An invalid date or time, and empty, give "".
    String to_text() const;

    // integer: the low 32 bits; real: truncated toward zero (held within the
    // 32-bit range); text: an optional sign and decimal digits from the first
    // byte, no white space skipped, 0 without digits; date kinds: the date's
    // day_number; empty: 0.
    int32_t to_int32() const;

    // As to_int32 in 64 bits: the whole integer, the real truncated.
    int64_t to_int64() const;

    // integer: as is; text: to_int64; date kinds: the day_number; empty: 0.
    double to_double() const;

    // Numbers: not zero; text: String::to_bool; date: valid; time: valid;
    // timestamp: date or time valid; empty: false.
    bool to_bool() const;

    // Numbers: zero; text: empty; date: invalid; time: invalid; timestamp:
    // date and time invalid; empty: true.
    bool is_zero() const;

    // The Value read as a date, a timestamp or a time: text is parsed; the
    // 32- and 64-bit integer types give the date of their day number; other
    // numbers give the cleared date and the invalid time.
    Date to_date() const;
    Timestamp to_timestamp() const;
    Time to_time() const;

    // Changes the Value to the type through the reading above of the
    // target's kind (to_bool for bool, to_int64 for the other integers,
    // to_double, to_text, to_date, to_timestamp, to_time). Returns false and
    // leaves the Value unchanged for an unknown type code.
    bool convert(int32_t new_type);
};
