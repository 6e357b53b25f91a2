// Tests of the contiguous Array: exact sizing, index operations and nested tables.
#include "core/array.h"

#include "core/string.h"
#include "tests/core/collection_check.h"

#include <gtest/gtest.h>

namespace {

// The sort passes pointers to elements; a negative, zero or positive result orders them.
int by_text(const String* a, const String* b)
{
    return a->compare(*b);
}

// The operands are swapped to sort the largest first. The subtraction only orders correctly while
// the difference fits in an int, as it does for the small values used here.
int descending(const int* a, const int* b)
{
    return *b - *a;
}

}  // namespace

// Compares the number of living Tracked objects with the element count after each kind of change.
// Equality means that the array constructs no spare elements and destroys removed ones at once.
// The inner block ends the array's life before the final check for 0.
TEST(Array, HoldsExactlyCountElements) {
    Tracked::live = 0;
    {
        Array<Tracked> array;
        for (int i = 0; i < 5; ++i) {
            array.append(Tracked(i));
            EXPECT_EQ(Tracked::live, array.count());
        }
        array.insert(2, Tracked(9));
        EXPECT_EQ(Tracked::live, 6);
        array.set_count(10);
        EXPECT_EQ(Tracked::live, 10);
        // Both bounds are inclusive, so indexes 0 to 2 go and 7 of the 10 elements remain.
        array.remove_range(0, 2);
        EXPECT_EQ(Tracked::live, 7);
        array.keep_first(4);
        EXPECT_EQ(Tracked::live, 4);
        array.rotate_forward(1);
        array.sort([](const Tracked* a, const Tracked* b) { return a->value - b->value; });
        EXPECT_EQ(Tracked::live, 4);
        // The elements 2, 3 and 4 are left over from the appended ones; the 0 is one that
        // set_count added.
        EXPECT_TRUE(holds(array, {Tracked(0), Tracked(2), Tracked(3), Tracked(4)}));
        // The returned element is a temporary that is gone by the next line, hence 3 living
        // objects.
        EXPECT_EQ(array.take_at(0).value, 0);
        EXPECT_EQ(Tracked::live, 3);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(Array, InsertShiftsTheTailAndClampsTheIndex) {
    Array<int> array;
    append_each(array, {1, 2, 3});
    EXPECT_EQ(*array.insert(1, 7), 7);
    // An index below 0 inserts at the front, and 99 below inserts at the end.
    EXPECT_EQ(*array.insert(-3, 0), 0);
    EXPECT_EQ(*array.insert(99, 9), 9);
    EXPECT_TRUE(holds(array, {0, 1, 7, 2, 3, 9}));
    EXPECT_EQ(*array.insert_slot(2), 0);
    int five = 5;
    array.insert_copy(0, &five);
    // A null source adds a default element, here a 0.
    array.insert_copy(100, nullptr);
    *array.push_back() = 4;
    EXPECT_TRUE(holds(array, {5, 0, 1, 0, 7, 2, 3, 9, 0, 4}));
}

// The source lies in the array that is growing, so its value must survive the storage being moved
// or shifted. The steps give b a b, then b a b b, then b b a b b.
TEST(Array, OwnElementCanBeInserted) {
    Array<String> array;
    array.append(String("a"));
    array.append(String("b"));
    array.insert(0, *array.at(1));
    array.append(*array.front());
    array.insert_copy(1, array.back());
    ASSERT_EQ(array.count(), 5);
    const char* want[] = {"b", "b", "a", "b", "b"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(array.get(i)->c_str(), want[i]);
}

TEST(Array, SetCountRemoveRangeAndAllocate) {
    Array<int> array;
    array.set_count(3);
    EXPECT_TRUE(holds(array, {0, 0, 0}));
    *array.at(1) = 5;
    *array.at_grow(5) = 8;
    EXPECT_TRUE(holds(array, {0, 5, 0, 0, 8}));
    // The range is cut to the existing elements, so -2 to 1 removes indexes 0 and 1. The two calls
    // further down, one reversed and one past the end, remove nothing.
    array.remove_range(-2, 1);
    EXPECT_TRUE(holds(array, {0, 0, 8}));
    array.remove_range(2, 1);
    array.remove_range(3, 9);
    EXPECT_TRUE(holds(array, {0, 0, 8}));
    array.remove_at(2);
    EXPECT_TRUE(holds(array, {0, 0}));
    array.allocate(4);
    EXPECT_TRUE(holds(array, {0, 0, 0, 0}));
    array.set_count(-1);
    EXPECT_TRUE(holds(array, {}));
}

TEST(Array, MoveSwapAndSort) {
    Array<int> array;
    append_each(array, {0, 1, 2, 3, 4, 5});
    // The element at 1 travels to 4 and those between close up by one place. move_down with the
    // same arguments reverses this.
    array.move_up(1, 4);
    EXPECT_TRUE(holds(array, {0, 2, 3, 4, 1, 5}));
    array.move_down(1, 4);
    EXPECT_TRUE(holds(array, {0, 1, 2, 3, 4, 5}));
    array.swap(0, 5);
    // Index 6 equals the count and is out of range, so this swap does nothing.
    array.swap(0, 6);
    EXPECT_TRUE(holds(array, {5, 1, 2, 3, 4, 0}));
    array.sort(descending);
    EXPECT_TRUE(holds(array, {5, 4, 3, 2, 1, 0}));
}

TEST(Array, SortsStrings) {
    Array<String> array;
    const char* words[] = {"delta", "alpha", "charlie", "bravo"};
    for (const char* word : words)
        array.append(String(word));
    array.sort(by_text);
    const char* want[] = {"alpha", "bravo", "charlie", "delta"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(array.get(i)->c_str(), want[i]);
}

// Rows of texts, one row per message and one column per language.
TEST(Array, NestedArraysFormATableOfTexts) {
    Array<Array<String>> table;
    table.set_count(3);
    for (int row = 0; row < 3; ++row) {
        table.at(row)->set_count(2);
        for (int column = 0; column < 2; ++column)
            table.at(row)->at(column)->append_format("%d/%d", row, column);
    }
    // Appends a copy of the table's own first row. After row 1 is removed, the rows are the former
    // 0, the former 2 and the copy.
    table.append(*table.at(0));
    table.remove_at(1);
    Array<Array<String>> copy(table);
    // Changing the copy must leave the table alone, so copying has to reach down to the texts of
    // the inner arrays.
    copy.at(0)->at(0)->append("!");
    ASSERT_EQ(table.count(), 3);
    EXPECT_STREQ(table.get(0)->get(0)->c_str(), "0/0");
    EXPECT_STREQ(table.get(1)->get(1)->c_str(), "2/1");
    EXPECT_STREQ(table.get(2)->get(1)->c_str(), "0/1");
    EXPECT_STREQ(copy.get(0)->get(0)->c_str(), "0/0!");
}

// Each statement runs in a child process, so the array here stays usable. A bad index must end the
// program with exit code 1 and print the index along with the largest valid one, which is the
// count less one. The expected text says Vector, so changing that wording breaks the test.
TEST(ArrayDeathTest, IndexOutsideTheElementsEndsTheProgram) {
    Array<String> array;
    array.append(String("x"));
    array.append(String("y"));
    EXPECT_EXIT(array.at(2), ::testing::ExitedWithCode(1), "Vector<String>\\[2\\]\nmax_index = 1");
    EXPECT_EXIT(array.get(-1), ::testing::ExitedWithCode(1), "Vector<String>\\[-1\\]\nmax_index = 1");
    EXPECT_EXIT(array.take_at(5), ::testing::ExitedWithCode(1), "Vector<String>\\[5\\]");
}
