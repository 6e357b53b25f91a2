// Tests of the linked List: node links, element stability and ownership.
#include "core/list.h"

#include "core/string.h"
#include "tests/core/collection_check.h"

#include <gtest/gtest.h>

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
