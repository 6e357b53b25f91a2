// Value: a small tagged value (number, text, date, time) in which registry values travel.
#include "core/value.h"

#include "core/date_format.h"
#include "core/number_format.h"

// Keeps one value of a changing kind: the setters record a type code and a storage class, and the
// readers switch on the storage class to find the field that holds the contents. Clearing leaves
// old numbers, dates and times in their fields, so storage must be checked before a field is read.
// convert() joins the two sides, reading the Value as the target's kind and storing the result
// through the matching setter.
void Value::clear() {
    type = ValueEmpty;
    storage = StorageNone;
    text.clear();
}

// Narrows a value to what an integer type can hold. The casts to the
// narrower signed types wrap, which sign-extends the low bytes.
static int64_t narrowed(int32_t integer_type, int64_t value) {
    // For example, 200 becomes -56 as ValueInt8 but stays 200 as ValueUInt8, and -1 becomes
    // 4294967295 as ValueUInt32.
    switch (integer_type) {
    case ValueBool: return value != 0 ? 1 : 0;
    case ValueInt8: return (int8_t)value;
    case ValueUInt8: return value & 0xFF;
    case ValueInt16: return (int16_t)value;
    case ValueUInt16: return value & 0xFFFF;
    case ValueInt32:
    case ValueLong: return (int32_t)value;
    case ValueUInt32: return (uint32_t)value;
    default: return value;
    }
}

void Value::set_integer(int32_t integer_type, int64_t value) {
    clear();
    type = integer_type;
    storage = StorageInteger;
    integer = narrowed(integer_type, value);
}

void Value::set_float(float value) {
    clear();
    type = ValueFloat;
    storage = StorageReal;
    real = value;
}

void Value::set_double(double value) {
    clear();
    type = ValueDouble;
    storage = StorageReal;
    real = value;
}

void Value::set_text(const String& value) {
    // Assigned first, so that a Value may be given its own text.
    text = value;
    type = ValueText;
    storage = StorageText;
}

void Value::set_text(const void* bytes, int32_t n) {
    text.assign(bytes, n);
    type = ValueText;
    storage = StorageText;
}

void Value::set_date(const Date& value) {
    Time invalid;
    set_timestamp(Timestamp{value, invalid});
    // Must follow set_timestamp, which sets the type to ValueTimestamp; the storage class it chose
    // is kept.
    type = ValueDate;
}

void Value::set_timestamp(const Timestamp& value) {
    clear();
    type = ValueTimestamp;
    storage = StorageDateTime;
    date = value.date;
    time = value.time;
}

void Value::set_time(const Time& value) {
    set_timestamp(Timestamp{Date(), value});
    type = ValueTime;
}

String Value::to_text() const {
    bool date_valid = !date.is_invalid();
    bool time_valid = !time.is_invalid();
    Timestamp stamp{date, time};
    switch (storage) {
    case StorageInteger: return String::from_integer(integer);
    case StorageReal: return format_real(real, -1);
    case StorageText: return text;
    case StorageDateTime:
        if (type == ValueDate || (type == ValueTimestamp && !time_valid))
            return date_valid ? format_date(date, "m/d/yy") : String();
        // A ValueTimestamp gets here only with a valid time, so without a date it still prints
        // that time.
        if (type == ValueTime || !date_valid)
            return time_valid ? format_timestamp(stamp, "HH:ii:ss") : String();
        return format_timestamp(stamp, "m/d/yy HH:ii:ss");
    default: return String();
    }
}

int32_t Value::to_int32() const {
    if (storage == StorageReal)
        return truncate_to_int32(real);
    // Integers wrap here where reals are clamped: 4294967297 gives 1.
    return (int32_t)(uint32_t)(uint64_t)to_int64();
}

// Truncates toward zero, held within the 64-bit range.
static int64_t truncate_to_int64(double value) {
    // Only NaN differs from itself; it would pass both range tests below and reach a cast that is
    // undefined for it.
    if (value != value)
        return 0;
    // As a double this constant rounds up to 2^63, one more than INT64_MAX, so equality must be
    // caught too.
    if (value >= 9223372036854775807.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return (int64_t)value;
}

int64_t Value::to_int64() const {
    switch (storage) {
    case StorageInteger: return integer;
    case StorageReal: return truncate_to_int64(real);
    case StorageText: {
        const char* p = text.c_str();
        return read_decimal(p);
    }
    case StorageDateTime: return date.day_number;
    default: return 0;
    }
}

double Value::to_double() const {
    if (storage == StorageReal)
        return real;
    return (double)to_int64();
}

bool Value::to_bool() const {
    // Text needs its own rule because is_zero only tests it for emptiness: "0" is not zero there.
    return storage == StorageText ? text.to_bool() : !is_zero();
}

bool Value::is_zero() const {
    switch (storage) {
    case StorageInteger: return integer == 0;
    case StorageReal: return real == 0;
    case StorageText: return text.is_empty();
    case StorageDateTime:
        if (type == ValueDate)
            return date.is_invalid();
        if (type == ValueTime)
            return time.is_invalid();
        return date.is_invalid() && time.is_invalid();
    default: return true;
    }
}

// Only the 32- and 64-bit integer types hold day numbers.
static bool holds_day_number(int32_t type) {
    return type == ValueInt32 || type == ValueLong || type == ValueInt64;
}

Timestamp Value::to_timestamp() const {
    Timestamp stamp;
    if (storage == StorageText) {
        stamp = parse_timestamp(text.c_str());
    } else if (storage == StorageDateTime) {
        stamp.date = date;
        stamp.time = time;
    } else if (storage == StorageInteger && holds_day_number(type)) {
        stamp.date.set_day_number((int32_t)integer);
    }
    return stamp;
}

Date Value::to_date() const {
    // Text goes straight to the date parser instead of through to_timestamp, which would read it
    // as a date with a time.
    if (storage == StorageText)
        return parse_date(text.c_str());
    return to_timestamp().date;
}

Time Value::to_time() const {
    if (storage == StorageText)
        return parse_time(text.c_str());
    return to_timestamp().time;
}

// Each reading is finished and held in a temporary before the setter clears the Value, so the
// source is not lost halfway. Integer targets go through to_int64 and are then narrowed, so the
// real 10000000000.0 becomes 1410065408 as ValueInt32, whereas to_int32 would clamp it.
bool Value::convert(int32_t new_type) {
    switch (new_type) {
    case ValueEmpty: clear(); return true;
    case ValueBool: set_bool(to_bool()); return true;
    case ValueInt8:
    case ValueUInt8:
    case ValueInt16:
    case ValueUInt16:
    case ValueInt32:
    case ValueLong:
    case ValueInt64:
    case ValueUInt32: set_integer(new_type, to_int64()); return true;
    case ValueFloat: set_float((float)to_double()); return true;
    case ValueDouble: set_double(to_double()); return true;
    case ValueText: set_text(to_text()); return true;
    case ValueDate: set_date(to_date()); return true;
    case ValueTimestamp: set_timestamp(to_timestamp()); return true;
    case ValueTime: set_time(to_time()); return true;
    default: return false;
    }
}
