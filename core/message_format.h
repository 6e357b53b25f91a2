// format_message: filling a text that comes from an archive or a record with the engine's arguments, safely.
#pragma once

#include "core/string.h"

#include <initializer_list>
#include <stdint.h>

// One argument the engine passes to a message. The kind decides which
// conversions may take it: a text goes to %s, a number to %d, %i, %u, %x,
// %X or %o, a character to %c.
struct MessageArgument {
    enum Kind : int32_t { Text, Number, Character };
    Kind kind;
    const char* text;
    int64_t number;

    MessageArgument(const char* value) : kind(Text), text(value ? value : ""), number(0) {}
    MessageArgument(const String& value) : kind(Text), text(value.c_str()), number(0) {}
    MessageArgument(int32_t value) : kind(Number), text(""), number(value) {}
    MessageArgument(int64_t value) : kind(Number), text(""), number(value) {}
    static MessageArgument character(char c)
    {
        MessageArgument a(0);
        a.kind = Character;
        a.number = (unsigned char)c;
        return a;
    }
};

// The text with its conversions filled from the arguments in order. Message
// texts come from the product's author or from a record on disk, so they are
// never handed to printf as formats: a conversion is substituted only when
// the next argument is of its kind (flags, a width and a precision written
// as digits are honoured up to 2147483647); every other conversion, %n and
// %p, one with a larger width or precision and one without a fitting
// argument among them, is copied as it stands, and "%%" gives "%".
// The result is built by appending, so it has no length limit.
String format_message(const char* text, std::initializer_list<MessageArgument> arguments);
