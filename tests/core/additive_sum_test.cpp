// Tests of the additive sum.
#include "core/additive_sum.h"

#include <gtest/gtest.h>

TEST(AdditiveSum, StartsFromTheGivenValue)
{
    EXPECT_EQ(additive_sum("abcd", 4, 0), 0x64636261u + 4u);
    EXPECT_EQ(additive_sum("abcd", 4, 0x100), 0x64636261u + 4u + 0x100u);
    EXPECT_EQ(additive_sum("abc", 3, 0), (uint32_t)('a' + 'b' + 'c' + 3));
}

TEST(AdditiveSum, NothingToAddGivesTheStart)
{
    EXPECT_EQ(additive_sum("abc", 0, 7), 7u);
    EXPECT_EQ(additive_sum("abc", -1, 7), 7u);
    EXPECT_EQ(additive_sum(nullptr, 4, 7), 7u);
}

// Tail bytes count as signed values, whole words as unsigned ones.
TEST(AdditiveSum, TailBytesAreSigned)
{
    EXPECT_EQ(additive_sum("\xFF", 1, 0), 0u);
    EXPECT_EQ(additive_sum("\xFF\xFF\xFF\xFF", 4, 0), 0xFFFFFFFFu + 4u);
    EXPECT_EQ(additive_sum("\0\0\0\0\x80", 5, 0), (uint32_t)(-128 + 5));
}
