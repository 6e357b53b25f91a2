// Tests of the linked List: node links, element stability and ownership.
#include "core/list.h"

#include "core/string.h"
#include "tests/core/collection_check.h"

#include <gtest/gtest.h>

#include <stdint.h>

TEST(List, CursorHoldsNodeAddresses) {
    List<int> list;
    append_each(list, {1, 2, 3});
    Cursor cursor;
    list.rewind(cursor);
    EXPECT_EQ(cursor.current, 0);
    EXPECT_EQ(cursor.previous, 0);
    EXPECT_NE(cursor.next, 0);
    list.next(cursor);
    int* second = list.next(cursor);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, 2);
    EXPECT_NE(cursor.current, 0);
    EXPECT_NE(cursor.next, 0);
    EXPECT_NE(cursor.previous, 0);
    list.last(cursor);
    EXPECT_EQ(cursor.next, 0);
}

// Elements of every alignment are found where their nodes keep them, and
// in the order they were linked.
struct alignas(32) Wide {
    double value = 0;
};

template <typename T>
double number(const T& value)
{
    return (double)value;
}

double number(const Wide& value)
{
    return value.value;
}

template <typename T>
void expect_found_in_nodes(T low, T high)
{
    List<T> list;
    list.append(low);
    list.prepend(high);
    list.append_copy(nullptr);
    Cursor cursor;
    ASSERT_EQ(list.first(cursor), list.front());
    EXPECT_EQ((uintptr_t)list.front() % alignof(T), 0u);
    EXPECT_EQ(number(*list.front()), number(high));
    EXPECT_EQ(number(*list.next(cursor)), number(low));
    EXPECT_EQ(number(*list.back()), 0.0);
}

TEST(List, ElementsOfEveryAlignmentLieWhereTheNodeKeepsThem) {
    expect_found_in_nodes<char>('a', 'z');
    expect_found_in_nodes<short>(1, 2);
    expect_found_in_nodes<double>(1.5, 2.5);
    expect_found_in_nodes<long double>(1.5L, 2.5L);
    expect_found_in_nodes<Wide>(Wide{1.5}, Wide{2.5});
}

TEST(List, ElementsStayInPlaceWhileOthersComeAndGo) {
    List<int> list;
    append_each(list, {1, 2, 3, 4});
    Cursor cursor;
    list.first(cursor);
    list.next(cursor);
    int* third = list.next(cursor);
    ASSERT_NE(third, nullptr);
    list.prepend(0);
    list.append(5);
    list.remove_front();
    list.remove_back();
    list.rotate_forward(3);
    list.rotate_backward(-3);
    EXPECT_EQ(*third, 3);
    EXPECT_EQ(list.front(), third);
    EXPECT_TRUE(holds(list, {3, 4, 1, 2}));
}

TEST(List, RemovingEveryElementThroughTheCursor) {
    List<int> list;
    append_each(list, {1, 2, 3});
    Cursor cursor;
    int sum = 0;
    for (int* element = list.first(cursor); element; element = list.next(cursor)) {
        sum += *element;
        list.remove_current(cursor);
    }
    EXPECT_EQ(sum, 6);
    EXPECT_TRUE(holds(list, {}));
    list.append(9);
    EXPECT_TRUE(holds(list, {9}));
}

TEST(List, OwnsAndDestroysItsElements) {
    Tracked::live = 0;
    {
        List<Tracked> list;
        for (int i = 0; i < 10; ++i)
            list.append(Tracked(i));
        list.append_copy(nullptr);
        EXPECT_EQ(Tracked::live, 11);
        list.remove_first(3);
        list.remove_last(2);
        EXPECT_EQ(Tracked::live, 6);
        Cursor cursor;
        list.first(cursor);
        EXPECT_EQ(list.take_current(cursor).value, 3);
        EXPECT_EQ(Tracked::live, 5);
        List<Tracked> copy(list);
        EXPECT_EQ(Tracked::live, 10);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(List, StringElementsAreIndependentCopies) {
    List<String> list;
    String text("one");
    list.append(text);
    text.assign("changed");
    list.prepend(String("zero"));
    list.append(*list.front());
    Cursor cursor;
    EXPECT_STREQ(list.first(cursor)->c_str(), "zero");
    EXPECT_STREQ(list.next(cursor)->c_str(), "one");
    EXPECT_STREQ(list.next(cursor)->c_str(), "zero");
    String taken = list.take_current(cursor);
    EXPECT_STREQ(taken.c_str(), "zero");
    List<String> copy;
    copy = list;
    copy.front()->append("!");
    EXPECT_STREQ(list.front()->c_str(), "zero");
    EXPECT_STREQ(copy.front()->c_str(), "zero!");
    EXPECT_EQ(copy.count(), 2);
}
