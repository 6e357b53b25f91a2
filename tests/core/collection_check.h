// Test helpers: reading a collection's contents both ways and comparing them with expected values.
#pragma once

#include "core/collection.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// The elements as the cursor meets them walking first/next.
template <typename T>
std::vector<T> walk_forward(Collection<T>& collection)
{
    std::vector<T> seen;
    Cursor cursor;
    for (T* element = collection.first(cursor); element; element = collection.next(cursor))
        seen.push_back(*element);
    return seen;
}

// The elements as the cursor meets them walking last/previous, put back
// into front-to-back order.
template <typename T>
std::vector<T> walk_backward(Collection<T>& collection)
{
    std::vector<T> seen;
    Cursor cursor;
    for (T* element = collection.last(cursor); element; element = collection.previous(cursor))
        seen.insert(seen.begin(), *element);
    return seen;
}

// Checks that count, both walks, front and back all agree with want.
template <typename T>
::testing::AssertionResult holds(Collection<T>& collection, const std::vector<T>& want)
{
    if (collection.count() != (int32_t)want.size())
        return ::testing::AssertionFailure() << "count " << collection.count() << ", want " << want.size();
    if (walk_forward(collection) != want)
        return ::testing::AssertionFailure() << "forward walk differs";
    if (walk_backward(collection) != want)
        return ::testing::AssertionFailure() << "backward walk differs";
    T* front = collection.front();
    T* back = collection.back();
    if (want.empty() ? (front || back) : (!front || !back || *front != want.front() || *back != want.back()))
        return ::testing::AssertionFailure() << "front or back differs";
    return ::testing::AssertionSuccess();
}

template <typename T>
::testing::AssertionResult holds(Collection<T>& collection, std::initializer_list<T> want)
{
    return holds(collection, std::vector<T>(want));
}

template <typename T>
void append_each(Collection<T>& collection, std::initializer_list<T> values)
{
    for (const T& value : values)
        collection.append(value);
}

// Counts its living instances, so that tests can see every element made by
// a container also destroyed by it.
struct Tracked {
    static inline int live = 0;
    int value;

    Tracked() : value(0) { ++live; }
    Tracked(int initial) : value(initial) { ++live; }
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    Tracked& operator=(const Tracked& other) = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked& other) const { return value == other.value; }
    bool operator!=(const Tracked& other) const { return value != other.value; }
};
