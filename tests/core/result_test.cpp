// Status: success and failure codes, comparisons, and the early return of TRY.
#include "core/result.h"

#include <gtest/gtest.h>

#include <stdint.h>

namespace {

// The failures include a positive and a negative code, so success cannot be tested by sign.
enum TestCode : int32_t {
    TestOk = 0,
    TestBroken = 7,
    TestMissing = -2,
};

typedef Status<TestCode> TestStatus;

TEST(Status, SuccessIsCodeZeroOnly)
{
    struct Case {
        TestCode code;
        bool ok;
    };
    const Case cases[] = { { TestOk, true }, { TestBroken, false }, { TestMissing, false } };
    for (const Case& c : cases) {
        TestStatus status = c.code;
        EXPECT_EQ(status.is_ok(), c.ok) << c.code;
        EXPECT_EQ(status.code(), c.code);
        EXPECT_TRUE(status == c.code);
        EXPECT_FALSE(status != c.code);
        // status() hands on a Status again, which must carry the same code.
        EXPECT_EQ(status.status().code(), c.code);
    }
    EXPECT_TRUE(TestStatus(TestBroken) != TestMissing);
}

// Counts the calls of step; each table row resets it, or the counts would add up.
int32_t steps_taken = 0;

TestStatus step(TestCode outcome)
{
    // If TRY evaluated its expression twice, this count would exceed the expected steps.
    ++steps_taken;
    return outcome;
}

// Three steps; TRY stops at the first failure and answers its code.
TestStatus three_steps(TestCode first, TestCode second, TestCode third)
{
    TRY(step(first));
    TRY(step(second));
    TRY(step(third));
    return TestOk;
}

TEST(Status, TryReturnsTheFirstFailureAndEvaluatesOnce)
{
    struct Case {
        TestCode first, second, third;
        TestCode want;
        int32_t steps;
    };
    // In the third row the second step fails with TestMissing, so the third never runs and its
    // TestBroken must not appear.
    const Case cases[] = {
        { TestOk, TestOk, TestOk, TestOk, 3 },
        { TestBroken, TestOk, TestOk, TestBroken, 1 },
        { TestOk, TestMissing, TestBroken, TestMissing, 2 },
        { TestOk, TestOk, TestBroken, TestBroken, 3 },
    };
    for (const Case& c : cases) {
        steps_taken = 0;
        EXPECT_EQ(three_steps(c.first, c.second, c.third).code(), c.want);
        EXPECT_EQ(steps_taken, c.steps);
    }
}

}  // namespace
