// Tests of the type names used in the containers' error texts.
#include "core/type_name.h"

#include "core/string.h"
#include "core/array.h"

#include <gtest/gtest.h>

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
