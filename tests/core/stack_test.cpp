// Tests of the Stack on a List: last in, first out, and the underflow errors.
#include "core/stack.h"

#include "core/string.h"
#include "tests/core/collection_check.h"

#include <gtest/gtest.h>

TEST(Stack, PopReturnsValuesInReverseOrder) {
    Stack<int> stack;
    for (int i = 1; i <= 4; ++i)
        stack.push(i);
    // top answers a pointer and leaves the value in place, so the next pop still returns 4.
    EXPECT_EQ(*stack.top(), 4);
    EXPECT_EQ(stack.pop(), 4);
    // This drops the 3 unseen; 2 follows.
    stack.discard_top();
    EXPECT_EQ(stack.pop(), 2);
    stack.push(7);
    EXPECT_EQ(stack.pop(), 7);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_EQ(stack.count(), 0);
    // An empty stack answers null here, whereas pop ends the program.
    EXPECT_EQ(stack.top(), nullptr);
}

TEST(Stack, IsAListWalkedFromBottomToTop) {
    Stack<int> stack;
    stack.push(1);
    stack.push(2);
    stack.push(3);
    EXPECT_TRUE(holds(stack, {1, 2, 3}));
}

TEST(Stack, OwnsItsStrings) {
    Stack<String> stack;
    String text("bottom");
    stack.push(text);
    // The stack holds its own copy, so changing the source after the push must not reach it.
    text.assign("changed");
    stack.push(String("top"));
    String top = stack.pop();
    EXPECT_STREQ(top.c_str(), "top");
    EXPECT_STREQ(stack.top()->c_str(), "bottom");
    // Strings left on the stack are for its destructor to release.
    stack.push(String("left behind"));
}

TEST(StackDeathTest, UnderflowNamesTheOperationAndType) {
    Stack<int> stack;
    // EXPECT_EXIT runs the statement in a child process, so the stack here stays usable
    // afterwards.
    EXPECT_EXIT(stack.pop(), ::testing::ExitedWithCode(1), "Stack<int>::pop");
    EXPECT_EXIT(stack.discard_top(), ::testing::ExitedWithCode(1), "Stack<int>::discard_top");
    Stack<String> texts;
    texts.push(String("one"));
    texts.discard_top();
    EXPECT_EXIT(texts.pop(), ::testing::ExitedWithCode(1), "Stack<String>::pop");
}
