// Tests of the type names used in the containers' error texts.
#include "core/type_name.h"

#include "core/string.h"
#include "core/array.h"

#include <gtest/gtest.h>

#include <string.h>

// Checks that type_name gives a type's source spelling, for built-in types, a struct declared here
// and a nested template.
struct FileLock {
    int start;
};

TEST(TypeName, NamesTheTypeAsWritten) {
    EXPECT_STREQ(type_name<int>(), "int");
    EXPECT_STREQ(type_name<unsigned int>(), "unsigned int");
    EXPECT_STREQ(type_name<String>(), "String");
    EXPECT_STREQ(type_name<FileLock>(), "FileLock");
    EXPECT_STREQ(type_name<Array<String>>(), "Array<String>");
}

TEST(TypeName, KeepsTheSameTextForEveryCall) {
    const char* first = type_name<String>();
    // EXPECT_EQ compares the two addresses, not the characters, so repeated calls must return the
    // same stored text.
    EXPECT_EQ(type_name<String>(), first);
    EXPECT_STRNE(type_name<int>(), first);
}

TEST(TypeName, CopiesNamesWithoutTheSpaceBeforeAPointerOrReference) {
    struct Case {
        const char* written;
        size_t size;
        const char* want;
    };
    const Case cases[] = {
        {"HKEY__ *", 32, "HKEY__*"},
        {"const char &", 32, "const char&"},
        {"void **", 32, "void**"},
        {"unsigned int", 32, "unsigned int"},
        {"Array<String>", 32, "Array<String>"},
        {"abcdefghij", 8, "abcdefg"},
        {"", 8, ""},
    };
    for (const Case& c : cases) {
        char name[32];
        memset(name, 'x', sizeof name);
        copy_type_name(name, c.size, c.written, c.written + strlen(c.written));
        EXPECT_STREQ(name, c.want) << c.written;
    }
}
