// Tests of the gap-buffer Vector: placement and growth rules, index operations, ownership of class elements.
#include "core/vector.h"

#include "core/list.h"
#include "core/memory.h"
#include "core/string.h"
#include "tests/core/collection_check.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// Checks Vector, which keeps its elements in one run of slots with free room before and behind, so
// that both ends can grow cheaply. Fixed cases pin down capacities and front_index by exact
// numbers; a change of the growth or placement arithmetic shows up there first. A long random run
// then applies the same operations to a Vector and to a std::deque and compares them after each
// step. The last tests count live objects, to show that class elements are created, copied and
// destroyed with their slots.
void fill(Vector<int>& v, int first, int last)
{
    for (int i = first; i <= last; ++i)
        v.append(i);
}

// Both ends are included, as in fill, so range(1, 7) is what fill(v, 1, 7) should have stored.
std::vector<int> range(int first, int last)
{
    std::vector<int> values;
    for (int i = first; i <= last; ++i)
        values.push_back(i);
    return values;
}

// The placement invariant of the gap buffer.
template <typename T>
::testing::AssertionResult well_placed(const Vector<T>& v)
{
    // Emptying a vector must also release its storage; an empty vector that still has slots breaks
    // the rule.
    if (v.count() == 0 && v.capacity() != 0)
        return ::testing::AssertionFailure() << "empty vector keeps " << v.capacity() << " slots";
    // The run of elements must lie wholly inside the slots; ending exactly at the capacity is
    // allowed.
    if (v.front_index() < 0 || v.front_index() + v.count() > v.capacity())
        return ::testing::AssertionFailure() << "elements at " << v.front_index() << " + " << v.count()
                                             << " outside " << v.capacity() << " slots";
    return ::testing::AssertionSuccess();
}

// Comparing instead of subtracting gives the right sign even for values whose difference would
// overflow an int.
int ascending(const int* a, const int* b)
{
    return *a < *b ? -1 : *a > *b ? 1 : 0;
}

// The arguments point to the strings themselves, although a Vector of class elements holds
// pointers in its slots; sort has to hide that extra step.
int by_text(const String* a, const String* b)
{
    return a->compare(*b);
}

}  // namespace

TEST(VectorGrowth, CapacityIsHalfAgainAtLeastSixThenStepsOf2048) {
    struct Case {
        int32_t n;
        int32_t want;
    };
    // The growth is n + n / 2 while that stays below 2048, and n + 2048 from there on. 1365 + 682
    // = 2047 is still the first form; 1366 + 683 = 2049 is not, so 1366 gets 3414.
    const Case cases[] = {
        {0, 6}, {1, 6}, {4, 6}, {5, 7}, {7, 10}, {11, 16}, {1364, 2046},
        {1365, 2047}, {1366, 3414}, {2048, 4096}, {10000, 12048},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vector<int>::capacity_for(c.n), c.want) << c.n;
}

TEST(VectorGrowth, FirstElementLandsInSlotOneOfSix) {
    Vector<int> v;
    EXPECT_EQ(v.capacity(), 0);
    v.append(42);
    EXPECT_EQ(v.capacity(), 6);
    // Fresh storage puts a quarter of the free slots in front: (6 - 1) / 4 = 1.
    EXPECT_EQ(v.front_index(), 1);
    EXPECT_EQ(*v.at(0), 42);
}

TEST(VectorGrowth, SeventhElementGrowsToTen) {
    Vector<int> v;
    fill(v, 1, 5);
    EXPECT_EQ(v.capacity(), 6);
    EXPECT_EQ(v.front_index(), 1);
    // No room behind the fifth element: the sixth shifts them to slot 0.
    v.append(6);
    EXPECT_EQ(v.capacity(), 6);
    EXPECT_EQ(v.front_index(), 0);
    v.append(7);
    // All six slots are in use, so the storage grows to the capacity for seven elements: 7 + 3 =
    // 10.
    EXPECT_EQ(v.capacity(), 10);
    EXPECT_TRUE(holds(v, range(1, 7)));
}

TEST(VectorGrowth, PrependToAnEmptyVectorPlacesLikeAppend) {
    Vector<int> v;
    v.prepend(5);
    EXPECT_EQ(v.capacity(), 6);
    // With an empty vector there is nothing to go in front of, so the first element gets slot 1
    // and leaves one slot for the next prepend.
    EXPECT_EQ(v.front_index(), 1);
    v.prepend(4);
    EXPECT_EQ(v.front_index(), 0);
    EXPECT_TRUE(holds(v, {4, 5}));
}

TEST(VectorGrowth, PrependAtFrontZeroRecentresOnceThenUsesTheRoom) {
    Vector<int> v;
    v.set_count(100);
    ASSERT_EQ(v.capacity(), 150);
    // (150 - 100) / 4 = 12 slots lie in front, enough for twelve prepends that move nothing.
    ASSERT_EQ(v.front_index(), 12);
    for (int i = 1; i <= 12; ++i) {
        v.prepend(-i);
        ASSERT_EQ(v.front_index(), 12 - i);
    }
    // Front is 0: the 112 elements move to 1 + (150 - 113) / 4 = 10, and the
    // new one goes in front of them.
    v.prepend(-13);
    EXPECT_EQ(v.front_index(), 9);
    // The nine slots won by the move are used up one at a time, from 8 down to 0, and the capacity
    // does not change.
    for (int i = 14; i <= 22; ++i) {
        v.prepend(-i);
        ASSERT_EQ(v.front_index(), 22 - i);
    }
    EXPECT_EQ(v.capacity(), 150);
    EXPECT_EQ(v.count(), 122);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(*v.at(i), i - 22);
    EXPECT_EQ(*v.at(22), 0);
}

TEST(VectorGrowth, AppendWithoutRoomBehindLeavesAnEighthInFront) {
    Vector<int> v;
    v.set_count(100);
    // The 100 elements end at slot 111, which leaves exactly 150 - 112 = 38 slots behind them.
    for (int i = 0; i < 38; ++i)
        v.append(i);
    ASSERT_EQ(v.front_index(), 12);
    ASSERT_EQ(v.front_index() + v.count(), v.capacity());
    v.append(38);
    EXPECT_EQ(v.capacity(), 150);
    // Appending makes room behind, so only an eighth of the free slots goes in front, 12 / 8 = 1,
    // against the quarter that fresh storage gets.
    EXPECT_EQ(v.front_index(), (150 - 138) / 8);
    EXPECT_EQ(*v.back(), 38);
    EXPECT_EQ(*v.at(100), 0);
}

TEST(VectorGrowth, MiddleInsertMovesTheCheaperSide) {
    Vector<int> v;
    v.set_count(20);  // 30 slots, elements from slot 2
    for (int i = 0; i < 20; ++i)
        *v.at(i) = i;
    ASSERT_EQ(v.front_index(), 2);
    v.insert(3, 100);  // front part is shorter: it moves forward
    EXPECT_EQ(v.front_index(), 1);
    v.insert(15, 200);  // back half with room behind: the back part moves
    EXPECT_EQ(v.front_index(), 1);
    v.insert(11, 300);  // exactly half way counts as the back half
    EXPECT_EQ(v.front_index(), 1);
    v.insert(10, 400);  // just before half way: the front part moves
    EXPECT_EQ(v.front_index(), 0);
    // The same inserts in the same order; the indices refer to the sequence as it stands at each
    // step, so the order matters.
    std::vector<int> want = range(0, 19);
    want.insert(want.begin() + 3, 100);
    want.insert(want.begin() + 15, 200);
    want.insert(want.begin() + 11, 300);
    want.insert(want.begin() + 10, 400);
    EXPECT_TRUE(holds(v, want));
}

TEST(VectorGrowth, MiddleInsertAtFrontZeroMovesTheBackPart) {
    Vector<int> v;
    fill(v, 1, 6);
    ASSERT_EQ(v.front_index(), 0);
    v.append(7);  // 10 slots, front 0
    // Index 1 is near the front, but no slot is free before slot 0. The elements 2 to 7 must move
    // one slot back instead.
    v.insert(1, 50);
    EXPECT_EQ(v.front_index(), 0);
    EXPECT_TRUE(holds(v, {1, 50, 2, 3, 4, 5, 6, 7}));
}

TEST(VectorRemoval, RangesMoveTheSmallerSide) {
    struct Case {
        int first;
        int last;
        int front_change;  // how far front_index advances
    };
    const Case cases[] = {
        {0, 2, 3},    // at the front: only the front advances
        {17, 19, 0},  // at the back: nothing moves
        {2, 4, 3},    // few before: they move back
        {14, 16, 0},  // few behind: they move forward
        {5, 14, 10},  // as many before as behind: those before move back
        {6, 14, 0},   // fewer behind than before: those behind move forward
        {-5, 1, 2},   // first raised to 0
        {18, 99, 0},  // last lowered to count - 1
    };
    for (const Case& c : cases) {
        Vector<int> v;
        fill(v, 0, 19);
        // Measured and not assumed, since the cases state only how far a removal advances the
        // front.
        int front = v.front_index();
        std::vector<int> want = range(0, 19);
        // The reference gets the clamped range, because erasing outside a std::vector is
        // undefined, while remove_range must accept such bounds itself.
        int first = std::max(c.first, 0);
        int last = std::min(c.last, 19);
        want.erase(want.begin() + first, want.begin() + last + 1);
        v.remove_range(c.first, c.last);
        EXPECT_TRUE(holds(v, want)) << c.first << ".." << c.last;
        EXPECT_EQ(v.front_index(), front + c.front_change) << c.first << ".." << c.last;
        EXPECT_TRUE(well_placed(v));
    }
}

TEST(VectorRemoval, EmptyRangeChangesNothingAndWholeRangeClears) {
    Vector<int> v;
    fill(v, 1, 5);
    // Three ways to be empty: the ends are reversed, the range starts behind the last index, or it
    // ends before the first.
    v.remove_range(3, 2);
    v.remove_range(5, 9);
    v.remove_range(-3, -1);
    EXPECT_TRUE(holds(v, range(1, 5)));
    v.remove_range(-1, 10);
    EXPECT_TRUE(holds(v, {}));
    EXPECT_EQ(v.capacity(), 0);
}

TEST(VectorRemoval, RemovingTheLastElementFreesTheStorage) {
    Vector<int> v;
    v.append(1);
    EXPECT_TRUE(v.remove_back());
    EXPECT_EQ(v.capacity(), 0);
    // The next append starts from nothing again, so the element lands in slot 1 as in a new
    // vector.
    v.append(2);
    EXPECT_EQ(v.front_index(), 1);
}

TEST(VectorIndex, TakeAtRemoveAtInsertAndSlot) {
    Vector<int> v;
    fill(v, 1, 5);
    EXPECT_EQ(v.take_at(1), 2);
    v.remove_at(0);
    EXPECT_TRUE(holds(v, {3, 4, 5}));
    // insert returns the address of the stored element. It holds only until the slots move again,
    // so it is checked at once.
    int* inserted = v.insert(1, 9);
    EXPECT_EQ(*inserted, 9);
    EXPECT_EQ(inserted, v.at(1));
    // An index before the front or behind the end is clamped, and the new slot is zeroed. The
    // vector is now 0, 3, 9, 4, 5.
    EXPECT_EQ(*v.insert_slot(-4), 0);
    EXPECT_EQ(*v.insert_slot(100), 0);
    int seven = 7;
    v.insert_copy(2, &seven);
    // With no source to copy, the new element is zero; index 99 is clamped to the end.
    v.insert_copy(99, nullptr);
    EXPECT_TRUE(holds(v, {0, 3, 7, 9, 4, 5, 0, 0}));
    *v.push_back() = 11;
    EXPECT_EQ(*v.get(8), 11);
}

TEST(VectorIndex, AtGrowExtendsToTheIndex) {
    // at_grow counts from 1: asking for 3 makes three elements and returns the one at index 2. The
    // skipped ones are zero, and a smaller number afterwards does not shrink the vector.
    Vector<int> v;
    *v.at_grow(3) = 8;
    EXPECT_TRUE(holds(v, {0, 0, 8}));
    *v.at_grow(2) = 5;
    EXPECT_TRUE(holds(v, {0, 5, 8}));
}

TEST(VectorIndex, OwnElementCanBeInsertedWhileTheStorageGrows) {
    Vector<int> v;
    fill(v, 1, 6);
    ASSERT_EQ(v.capacity(), 6);
    // The argument refers to an element in the full storage that this very call replaces. Its
    // value must be kept before the old slots are released or moved.
    v.append(*v.at(2));
    v.insert(1, *v.back());
    v.insert_copy(0, v.at(7));
    EXPECT_TRUE(holds(v, {3, 1, 3, 2, 3, 4, 5, 6, 3}));
}

TEST(VectorIndex, MoveUpAndMoveDown) {
    Vector<int> v;
    fill(v, 0, 5);
    // move_up takes the element at the first index to the second, and those between step down by
    // one; move_down does the reverse with the same order of arguments.
    v.move_up(1, 4);
    EXPECT_TRUE(holds(v, {0, 2, 3, 4, 1, 5}));
    v.move_down(1, 4);
    EXPECT_TRUE(holds(v, {0, 1, 2, 3, 4, 5}));
    v.move_down(0, 5);
    EXPECT_TRUE(holds(v, {5, 0, 1, 2, 3, 4}));
    v.move_up(0, 5);
    EXPECT_TRUE(holds(v, {0, 1, 2, 3, 4, 5}));
    // Equal or reversed indices leave the order as it is.
    v.move_up(3, 3);
    v.move_down(4, 2);
    EXPECT_TRUE(holds(v, {0, 1, 2, 3, 4, 5}));
}

TEST(VectorIndex, SwapNeedsTwoValidIndices) {
    Vector<int> v;
    fill(v, 1, 4);
    v.swap(0, 3);
    EXPECT_TRUE(holds(v, {4, 2, 3, 1}));
    // Index 4 equals the count and is just outside. swap ignores a bad index, whereas move_up and
    // move_down end the program on one.
    v.swap(1, 4);
    v.swap(-1, 2);
    v.swap(2, 2);
    EXPECT_TRUE(holds(v, {4, 2, 3, 1}));
}

TEST(VectorIndex, CursorHoldsIndices) {
    Vector<int> v;
    fill(v, 1, 3);
    Cursor cursor;
    v.first(cursor);
    EXPECT_EQ(cursor.current, 0);
    EXPECT_EQ(cursor.next, 1);
    EXPECT_EQ(cursor.previous, -1);
    v.last(cursor);
    EXPECT_EQ(cursor.current, 2);
    EXPECT_EQ(cursor.next, cursor_past_last);
    EXPECT_EQ(cursor.previous, 1);
    // Removing the current element leaves the cursor without a current one, but the saved
    // neighbours stay usable: there is no next after the old last, and previous still leads to 2.
    v.remove_current(cursor);
    EXPECT_EQ(cursor.current, -1);
    EXPECT_EQ(v.next(cursor), nullptr);
    EXPECT_EQ(*v.previous(cursor), 2);
}

TEST(VectorDeathTest, IndexOutsideTheElementsEndsTheProgram) {
    Vector<int> v;
    fill(v, 1, 3);
    // EXPECT_EXIT runs the call in a child process, so v is unchanged for the lines that follow.
    // The second text is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(v.at(3), ::testing::ExitedWithCode(1), "Vector<int>\\[3\\]\nmax_index = 2");
    EXPECT_EXIT(v.at(-1), ::testing::ExitedWithCode(1), "Vector<int>\\[-1\\]\nmax_index = 2");
    EXPECT_EXIT(v.get(7), ::testing::ExitedWithCode(1), "Vector<int>\\[7\\]\nmax_index = 2");
    EXPECT_EXIT(v.take_at(3), ::testing::ExitedWithCode(1), "Vector<int>\\[3\\]");
    EXPECT_EXIT(v.move_up(0, 3), ::testing::ExitedWithCode(1), "Vector<int>\\[3\\]");
    EXPECT_EXIT(v.move_down(-2, 1), ::testing::ExitedWithCode(1), "Vector<int>\\[-2\\]");
    // at_grow counts from 1, so 0 is reported as index -1.
    EXPECT_EXIT(v.at_grow(0), ::testing::ExitedWithCode(1), "Vector<int>\\[-1\\]");
    // The optional space in the pattern allows for compilers that spell this type differently. An
    // empty vector reports -1 as its highest index.
    Vector<void*> empty;
    EXPECT_EXIT(empty.at(0), ::testing::ExitedWithCode(1), "Vector<void ?\\*>\\[0\\]\nmax_index = -1");
}

TEST(VectorResize, SetCountGrowsWithZerosAndShrinks) {
    Vector<int> v;
    fill(v, 1, 3);
    v.set_count(6);
    EXPECT_TRUE(holds(v, {1, 2, 3, 0, 0, 0}));
    v.set_count(2);
    EXPECT_TRUE(holds(v, {1, 2}));
    EXPECT_TRUE(well_placed(v));
    v.set_count(0);
    EXPECT_TRUE(holds(v, {}));
    EXPECT_EQ(v.capacity(), 0);
    fill(v, 1, 2);
    // A negative count is treated as 0 and frees the storage.
    v.set_count(-5);
    EXPECT_EQ(v.capacity(), 0);
}

TEST(VectorResize, FreshStorageHasAQuarterOfTheRoomInFront) {
    Vector<int> v;
    v.set_count(40);
    EXPECT_EQ(v.capacity(), 60);
    // (60 - 40) / 4 = 5. For allocate(3) below, the same rule gives (6 - 3) / 4 = 0.
    EXPECT_EQ(v.front_index(), 5);
    v.allocate(3);
    EXPECT_EQ(v.capacity(), 6);
    EXPECT_EQ(v.front_index(), 0);
    EXPECT_TRUE(holds(v, {0, 0, 0}));
    v.allocate(0);
    EXPECT_EQ(v.capacity(), 0);
}

TEST(VectorResize, LargeWasteIsGivenBack) {
    Vector<int> v;
    v.set_count(10000);
    for (int i = 0; i < 10000; ++i)
        *v.at(i) = i;
    ASSERT_EQ(v.capacity(), 12048);
    // The capacity for 10 is 15, so 12033 slots are surplus and the elements move to small
    // storage.
    v.set_count(10);
    EXPECT_EQ(v.capacity(), 15);
    EXPECT_EQ(v.front_index(), 1);
    EXPECT_TRUE(holds(v, range(0, 9)));
    // A waste of fewer than 2,048 slots is kept.
    v.set_count(2000);
    ASSERT_EQ(v.capacity(), 4048);
    // Waste is counted above the capacity wanted for the new count, not above the count itself:
    // 1500 wants 3548, so 4048 wastes only 500.
    v.set_count(1500);
    EXPECT_EQ(v.capacity(), 4048);
    // A waste of 2,048 slots or more is not.
    v.set_count(1000);
    EXPECT_EQ(v.capacity(), 1500);
    EXPECT_EQ(v.front_index(), 125);
    // The limit lies between 2,047 and 2,048 slots of waste.
    Vector<int> w;
    w.set_count(1500);
    ASSERT_EQ(w.capacity(), 3548);
    // 1001 wants 1501, a waste of 3548 - 1501 = 2047, one below the limit; 1000 wants 1500 and
    // wastes exactly 2048.
    w.set_count(1001);
    EXPECT_EQ(w.capacity(), 3548);
    w.set_count(1000);
    EXPECT_EQ(w.capacity(), 1500);
}

TEST(VectorResize, ElementsThatWouldRunPastTheEndAreRecentred) {
    Vector<int> v;
    v.set_count(100);
    for (int i = 0; i < 100; ++i)
        *v.at(i) = i;
    // Removing from the front moves no element. It only advances the front, 12 + 90 = 102.
    v.remove_first(90);
    ASSERT_EQ(v.front_index(), 102);
    // 102 + 60 = 162 would pass slot 150, although the 150 slots are ample for 60 elements. So the
    // ten that remain move to slot 22 and fifty zeros follow them.
    v.set_count(60);
    EXPECT_EQ(v.capacity(), 150);
    EXPECT_EQ(v.front_index(), (150 - 60) / 4);
    std::vector<int> want = range(90, 99);
    want.resize(60, 0);
    EXPECT_TRUE(holds(v, want));
}

TEST(VectorRotate, UsesTheRoomBehindOrInFront) {
    Vector<int> v;
    v.set_count(20);  // 30 slots from slot 2: 8 free behind, 2 in front
    for (int i = 0; i < 20; ++i)
        *v.at(i) = i;
    // The first five elements are moved to the free slots behind the last one, and the front
    // advances by five; the other fifteen stay where they are.
    v.rotate_forward(5);
    EXPECT_EQ(v.front_index(), 7);
    EXPECT_EQ(v.capacity(), 30);
    v.rotate_backward(5);
    EXPECT_EQ(v.front_index(), 2);
    EXPECT_TRUE(holds(v, range(0, 19)));
    // Exactly as much room as needed is enough, behind and in front.
    v.rotate_forward(8);
    EXPECT_EQ(v.front_index(), 10);
    EXPECT_EQ(v.capacity(), 30);
    v.rotate_backward(10);
    EXPECT_EQ(v.front_index(), 0);
    EXPECT_EQ(v.capacity(), 30);
    // Forward 8, backward 10 and forward 2 cancel out, so the original order must be back.
    v.rotate_forward(2);
    EXPECT_EQ(v.front_index(), 2);
    EXPECT_TRUE(holds(v, range(0, 19)));
    // More than the room behind: the elements go to a new array in rotated order.
    v.rotate_forward(9);
    EXPECT_GE(v.capacity(), 30);
    EXPECT_TRUE(well_placed(v));
    std::vector<int> want = range(0, 19);
    std::rotate(want.begin(), want.begin() + 9, want.end());
    EXPECT_TRUE(holds(v, want));
}

TEST(VectorRotate, RebuildingNeverShrinksTheStorage) {
    Vector<int> v;
    v.set_count(100);  // 150 slots from slot 12
    // Leaves 20 zeros from slot 92. The 38 appended numbers then fill the slots up to 150, so no
    // room is left behind for a rotation in place.
    v.remove_first(80);
    for (int i = 0; i < 38; ++i)
        v.append(i);
    ASSERT_EQ(v.front_index() + v.count(), 150);
    v.rotate_forward(1);
    // 58 elements would want only 87 slots, but the rebuilt storage keeps the larger capacity.
    EXPECT_EQ(v.capacity(), 150);
    EXPECT_EQ(v.front_index(), (150 - 58) / 4);
    EXPECT_EQ(*v.front(), 0);
    // Nineteen zeros come first, then 0 to 37, then the one zero that was rotated to the back;
    // that is why index 19 is the appended 0 and index 20 is 1.
    EXPECT_EQ(*v.at(19), 0);
    EXPECT_EQ(*v.at(20), 1);
    EXPECT_EQ(*v.back(), 0);
    EXPECT_EQ(v.count(), 58);
}

TEST(VectorSort, SortsWithTheComparison) {
    Vector<int> v;
    std::vector<int> want;
    // The fixed seed makes a failure repeatable. The expected values come from the same draws, so
    // the test does not depend on what rand returns.
    srand(3);
    for (int i = 0; i < 200; ++i) {
        int value = rand() % 1000 - 500;
        v.append(value);
        want.push_back(value);
    }
    v.sort(ascending);
    std::sort(want.begin(), want.end());
    EXPECT_TRUE(holds(v, want));
}

TEST(VectorForget, LeavesTheStorageToItsNewOwner) {
    Vector<int> v;
    fill(v, 1, 3);
    // Stepping back from the first element by front_index gives the start of the block, the
    // address that memory_free needs.
    int* block = v.at(0) - v.front_index();
    int* first = v.at(0);
    v.forget();
    EXPECT_EQ(v.count(), 0);
    EXPECT_EQ(v.capacity(), 0);
    EXPECT_EQ(v.front_index(), 0);
    // The elements must still be readable after forget, which drops the storage without freeing
    // it.
    EXPECT_EQ(first[2], 3);
    memory_free(block);
}

// A Vector and a reference deque that receive the same random operations.
// i and j are random indices from -1 to count, so the clamping at both ends
// is exercised as well. Values wrap around in the narrow types, alike in both.
template <typename T>
struct Mirror {
    Vector<T> v;
    std::deque<T> want;
    // Both sides receive this value before it is increased, so they store the same one.
    T next_value = 1;

    // Mirrors the clamping in Vector; the deque would have undefined behaviour for an iterator
    // outside it.
    int clamp(int index) const { return std::min(std::max(index, 0), (int)want.size()); }

    void insert(int op, int i)
    {
        switch (op) {
        case 0:
            v.append(next_value);
            want.push_back(next_value++);
            break;
        case 1:
            v.prepend(next_value);
            want.push_front(next_value++);
            break;
        case 2:
            v.insert(i, next_value);
            want.insert(want.begin() + clamp(i), next_value++);
            break;
        case 3:
            *v.insert_slot(i) = next_value;
            want.insert(want.begin() + clamp(i), next_value++);
            break;
        }
    }

    // Applies one kind of removal or resizing to both sides, with arguments that may lie outside
    // the sequence. The deque gets only the part that is valid.
    void remove(int op, int i, int j)
    {
        int count = (int)want.size();
        switch (op) {
        case 0: {
            int first = std::min(i, j);
            // One time in four the range covers one to three elements; otherwise it runs between
            // the two random indices. Without the short ranges the sequence would often be nearly
            // emptied.
            int last = rand() % 4 == 0 ? first + rand() % 3 : std::max(i, j);
            v.remove_range(first, last);
            // An empty range must be skipped here, since erase with its ends reversed is
            // undefined.
            if (std::max(first, 0) <= std::min(last, count - 1))
                want.erase(want.begin() + std::max(first, 0), want.begin() + std::min(last, count - 1) + 1);
            break;
        }
        case 1:
            if (count > 0) {
                int at = rand() % count;
                // A failed ASSERT_EQ only leaves this function, which is why it returns void and
                // why the calling loop asks for fatal failures itself.
                ASSERT_EQ(v.take_at(at), want[at]);
                want.erase(want.begin() + at);
            }
            break;
        case 2: {
            // One time in three the count jumps to anything below 300, which exercises growth;
            // otherwise it changes by at most three. For a short sequence the result can be
            // negative, which means empty.
            int n = rand() % 3 == 0 ? rand() % 300 : count + rand() % 7 - 3;
            v.set_count(n);
            want.resize(std::max(n, 0), 0);
            break;
        }
        case 3: {
            // Ranges from -1 to 3, so a negative amount and one larger than the count both occur.
            int n = rand() % 5 - 1;
            v.remove_first(n);
            want.erase(want.begin(), want.begin() + clamp(n));
            break;
        }
        case 4: {
            int n = count - rand() % 4;
            v.keep_first(n);
            want.resize(clamp(n));
            break;
        }
        case 5:
            // Keeping all but one drops the front element. On an empty vector the argument is -1
            // and nothing may happen.
            v.keep_last(count - 1);
            if (count > 0)
                want.pop_front();
            break;
        }
    }

    void reorder(int op, int i, int j)
    {
        int count = (int)want.size();
        bool valid = i >= 0 && j >= 0 && i < count && j < count;
        switch (op) {
        case 0:
        case 1: {
            int n = rand() % 61 - 30;
            // The remainder keeps the sign of n, so count is added before the second remainder.
            // With n = -7 and count = 5: -2 + 5 = 3, and three steps forward equal seven backward.
            int left = count > 0 ? ((n % count) + count) % count : 0;
            if (op == 1 && count > 0)
                left = (count - left) % count;
            std::rotate(want.begin(), want.begin() + left, want.end());
            if (op == 0)
                v.rotate_forward(n);
            else
                v.rotate_backward(n);
            break;
        }
        case 2:
            if (valid && i < j) {
                v.move_up(i, j);
                std::rotate(want.begin() + i, want.begin() + i + 1, want.begin() + j + 1);
            } else if (valid && j < i) {
                // Both functions take the lower index first, so the arguments are exchanged here.
                v.move_down(j, i);
                std::rotate(want.begin() + j, want.begin() + i, want.begin() + i + 1);
            }
            break;
        case 3:
            // Called even for bad indices, because swap must ignore them.
            v.swap(i, j);
            if (valid)
                std::swap(want[i], want[j]);
            break;
        }
    }
};

// An integer that is no plain type, so that a Vector holds it by pointer.
struct Boxed {
    int value = 0;
    Boxed() {}
    // Left implicit so that the plain 1 and 0 in Mirror convert to a Boxed as they do to the
    // integer types.
    Boxed(int v) : value(v) {}
    // Writing the copy constructor out, instead of defaulting it, is what makes the type not
    // trivially copyable.
    Boxed(const Boxed& other) : value(other.value) {}
    Boxed& operator=(const Boxed& other)
    {
        value = other.value;
        return *this;
    }
    // Returns the old value, as the built-in operator does; Mirror relies on that when it stores
    // next_value++.
    Boxed operator++(int) { return Boxed(value++); }
    bool operator==(const Boxed& other) const { return value == other.value; }
};
static_assert(!std::is_trivially_copyable<Boxed>::value, "Boxed must be held by pointer");

// Lets a failed comparison print the number.
std::ostream& operator<<(std::ostream& out, const Boxed& boxed)
{
    return out << boxed.value;
}

// Every element type shares one slot store: slots of one, two and four
// bytes, and the owning pointers of class elements.
template <typename T>
class VectorDifferential : public ::testing::Test {};
typedef ::testing::Types<uint8_t, uint16_t, int, Boxed> SlotWidths;
TYPED_TEST_SUITE(VectorDifferential, SlotWidths);

TYPED_TEST(VectorDifferential, MatchesAReferenceSequence) {
    Mirror<TypeParam> mirror;
    srand(12345);
    for (int step = 0; step < 20000; ++step) {
        int count = (int)mirror.want.size();
        // Gives -1 to count, both ends included; on an empty sequence that is still -1 or 0.
        int i = rand() % (count + 2) - 1;
        int j = rand() % (count + 2) - 1;
        int kind = rand() % 16;
        // Kinds 0 to 5 insert, 6 to 11 remove and 12 to 15 reorder. Through kind % 4, append and
        // prepend come up twice as often as the two inserts by index.
        if (kind < 6)
            mirror.insert(kind % 4, i);
        else if (kind < 12)
            mirror.remove(kind - 6, i, j);
        else
            mirror.reorder(kind - 12, i, j);
        // Stops the run when an assertion inside Mirror failed, before the two sides drift further
        // apart.
        ASSERT_FALSE(this->HasFatalFailure()) << "step " << step;
        const Vector<TypeParam>& v = mirror.v;
        ASSERT_TRUE(well_placed(v)) << "step " << step << " kind " << kind;
        ASSERT_EQ(v.count(), (int32_t)mirror.want.size()) << "step " << step << " kind " << kind;
        for (int k = 0; k < v.count(); ++k)
            ASSERT_EQ(*v.get(k), mirror.want[k]) << "step " << step << " kind " << kind << " index " << k;
    }
}

TEST(VectorOwnership, ClassElementsAreMadeAndDestroyedByTheVector) {
    // The counter is shared by the whole program, so it starts from 0 here; the inner block
    // destroys the vectors before the final check.
    Tracked::live = 0;
    {
        Vector<Tracked> v;
        for (int i = 0; i < 20; ++i)
            v.append(Tracked(i));
        EXPECT_EQ(Tracked::live, 20);
        v.remove_range(3, 7);
        EXPECT_EQ(Tracked::live, 15);
        v.set_count(30);
        EXPECT_EQ(Tracked::live, 30);
        v.set_count(4);
        EXPECT_EQ(Tracked::live, 4);
        // The taken object is a temporary that dies at the end of this statement, so the next line
        // already counts 3.
        EXPECT_EQ(v.take_at(0).value, 0);
        EXPECT_EQ(Tracked::live, 3);
        // Reordering moves pointers between slots; it must neither create nor destroy an object.
        v.rotate_forward(2);
        v.move_up(0, 2);
        v.swap(0, 1);
        EXPECT_EQ(Tracked::live, 3);
        Vector<Tracked> copy(v);
        // Copying the vector copies its three elements, so each vector destroys its own.
        EXPECT_EQ(Tracked::live, 6);
        copy.clear();
        EXPECT_EQ(Tracked::live, 3);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(VectorOwnership, ClassElementsStayInPlaceWhenSlotsMove) {
    Vector<Tracked> v;
    v.append(Tracked(1));
    // This address stays good through the growth and shifting below, because only the pointers in
    // the slots move. Forty-nine prepends push the element to index 49.
    Tracked* first = v.at(0);
    for (int i = 2; i <= 50; ++i)
        v.prepend(Tracked(i));
    EXPECT_EQ(v.at(49), first);
    EXPECT_EQ(v.at(49)->value, 1);
}

TEST(VectorOwnership, StringsAreCopiedInAndFreedOnRemoval) {
    Vector<String> v;
    String text("alpha");
    v.append(text);
    // Changes the source after the append; the vector must still hold "alpha".
    text.append("-changed");
    v.prepend(String("zero"));
    v.insert(1, String("middle"));
    *v.push_back() = "pushed";
    // The source is an element of the same vector, so it must be copied and not shared.
    v.append(*v.at(0));
    EXPECT_STREQ(v.at(0)->c_str(), "zero");
    EXPECT_STREQ(v.at(1)->c_str(), "middle");
    EXPECT_STREQ(v.at(2)->c_str(), "alpha");
    EXPECT_STREQ(v.at(3)->c_str(), "pushed");
    EXPECT_STREQ(v.at(4)->c_str(), "zero");
    String taken = v.take_at(2);
    EXPECT_STREQ(taken.c_str(), "alpha");
    v.set_count(8);
    EXPECT_EQ(v.at(7)->length(), 0);
    v.set_count(3);
    // After the removal and the cut the vector is zero, middle, pushed; one step backward brings
    // the last to the front.
    v.rotate_backward(1);
    EXPECT_STREQ(v.at(0)->c_str(), "pushed");

    Vector<String> copy;
    copy.append(String("old"));
    // Replaces the old content and does not add to it. The change to the copy in the next line
    // must not show in v.
    copy.assign_from(v);
    copy.at(0)->append("!");
    EXPECT_STREQ(copy.at(0)->c_str(), "pushed!");
    EXPECT_STREQ(v.at(0)->c_str(), "pushed");
    copy = v;
    EXPECT_STREQ(copy.at(0)->c_str(), "pushed");
    // Assigning a vector to itself must not clear the source before it is read.
    copy.assign_from(copy);
    EXPECT_EQ(copy.count(), 3);

    List<String> list;
    list.append(String("from list"));
    v.assign_from(list);
    EXPECT_EQ(v.count(), 1);
    EXPECT_STREQ(v.front()->c_str(), "from list");
}

TEST(VectorOwnership, StringsSortAndIndexMessageNamesString) {
    Vector<String> v;
    const char* words[] = {"pear", "apple", "fig", "banana", "cherry"};
    for (const char* word : words)
        v.append(String(word));
    v.sort(by_text);
    const char* want[] = {"apple", "banana", "cherry", "fig", "pear"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(v.get(i)->c_str(), want[i]);
    // The message uses the element type's own name, not the pointer kept in the slots.
    EXPECT_EXIT(v.at(5), ::testing::ExitedWithCode(1), "Vector<String>\\[5\\]\nmax_index = 4");
}
