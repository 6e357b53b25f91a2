// Tests of the HashMap: initialisation, set, the String key hash and the insertion-order walk.
#include "core/hash_map.h"

#include "core/string.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises a hash map that keeps its buckets in two structures at once: chains picked by key hash
// for lookup, and one insertion-ordered sequence for walking. The map used in most tests has
// String keys and bool values, the value type being named first. The helpers fill a map and
// compare its forward and backward walks with an expected key order, so that each change can be
// checked for its effect on order and count. A map needs init with a positive bucket count before
// set can store anything.
typedef HashMap<bool, String> StringSet;

std::vector<const char*> keys_in_order(StringSet& map)
{
    // The pointers lead into the keys held by the buckets, so they are good only until the map is
    // next changed.
    std::vector<const char*> keys;
    Cursor cursor;
    for (Bucket<bool, String>* bucket = map.first(cursor); bucket; bucket = map.next(cursor))
        keys.push_back(bucket->key.c_str());
    return keys;
}

::testing::AssertionResult walks_as(StringSet& map, std::vector<const char*> want)
{
    std::vector<const char*> keys = keys_in_order(map);
    // Compares both the stored count and the number of buckets actually walked, so a count out of
    // step with the links is caught. It also keeps the index below within keys.
    if ((int32_t)want.size() != map.count() || keys.size() != want.size())
        return ::testing::AssertionFailure() << "count " << map.count() << ", want " << want.size();
    for (size_t i = 0; i < want.size(); ++i) {
        if (strcmp(keys[i], want[i]) != 0)
            return ::testing::AssertionFailure() << "key " << i << " is " << keys[i] << ", want " << want[i];
    }
    std::vector<const char*> backward;
    Cursor cursor;
    for (Bucket<bool, String>* bucket = map.last(cursor); bucket; bucket = map.previous(cursor))
        backward.insert(backward.begin(), bucket->key.c_str());
    // This compares pointers, not text: both walks must reach the very same buckets, in opposite
    // order.
    if (backward != keys)
        return ::testing::AssertionFailure() << "backward walk differs";
    return ::testing::AssertionSuccess();
}

StringSet& filled(StringSet& map, std::vector<const char*> keys)
{
    map.init(40);
    // set returns true only for a new key, so the list passed in must hold no duplicates.
    for (const char* key : keys)
        EXPECT_TRUE(map.set(String(key), true)) << key;
    return map;
}

}  // namespace

TEST(HashMap, UninitialisedMapStoresNothing) {
    StringSet map;
    EXPECT_FALSE(map.set(String("key"), true));
    EXPECT_EQ(map.count(), 0);
    EXPECT_EQ(map.find(String("key")), nullptr);
    map.init(-3);
    EXPECT_EQ(map.bucket_count(), 0);
    // A false result covers both a refused key and a replaced value. Here the count of 0 shows
    // that the key was refused.
    EXPECT_FALSE(map.set(String("key"), true));
    EXPECT_EQ(map.count(), 0);
    Cursor cursor;
    EXPECT_EQ(map.first(cursor), nullptr);
}

TEST(HashMap, SettingAKeyAgainReplacesItsValue) {
    StringSet map;
    map.init(40);
    EXPECT_EQ(map.bucket_count(), 40);
    EXPECT_TRUE(map.set(String("C:\\WINDOWS\\SYSTEM"), true));
    // Returns false because the key exists, yet the new value is stored, as the lookup below
    // confirms.
    EXPECT_FALSE(map.set(String("C:\\WINDOWS\\SYSTEM"), false));
    EXPECT_EQ(map.count(), 1);
    ASSERT_NE(map.find(String("C:\\WINDOWS\\SYSTEM")), nullptr);
    EXPECT_FALSE(*map.find(String("C:\\WINDOWS\\SYSTEM")));
}

TEST(HashMap, KeysAreCaseSensitiveAndByteExact) {
    StringSet map;
    filled(map, {"abc", "ABC", "ab", "abc "});
    EXPECT_FALSE(map.set(String("abc"), true));
    EXPECT_EQ(map.count(), 4);
    EXPECT_EQ(map.find(String("Abc")), nullptr);
    // The explicit length keeps the zero byte inside the key. A comparison that stopped there
    // would take this key for the plain "a" set next.
    EXPECT_TRUE(map.set(String("a\0c", 3), true));
    EXPECT_TRUE(map.set(String("a", 1), true));
    EXPECT_EQ(map.count(), 6);
}

TEST(HashMap, BucketIndexIsTheChecksumModuloBucketCount) {
    StringSet map;
    EXPECT_EQ(map.bucket_index(String("abc")), -1);
    map.init(40);
    struct Case {
        const char* key;
        int32_t want;
    };
    // Modulo 40 the three checksums give 14, 10 and 37. The division has to be unsigned:
    // 0xDE461F02 is above the positive int32_t range, and as a signed value it would leave -6
    // instead of 10.
    const Case cases[] = {
        {"abc", (int32_t)(0x79E2BDC6u % 40u)},
        {"abcd", (int32_t)(0xDE461F02u % 40u)},
        {"", (int32_t)(0x79E2BC9Du % 40u)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.bucket_index(String(c.key)), c.want) << c.key;
    EXPECT_EQ(map.bucket_index(String("\xFF")), (int32_t)(0x79E2BC9Du % 40u));
}

// Keys with one index share one chain; keys with different indices never do.
TEST(HashMap, KeysLieInTheChainOfTheirIndex) {
    const char* keys[] = {"abc", "abcd", "readme.txt", "SETUP.EXE", "x", "y", "z", "Program Files", "", "a"};
    StringSet map;
    map.init(7);
    for (const char* key : keys)
        map.set(String(key), true);
    // Remembers the chain of the first bucket met for each index. Ten keys over seven indices
    // guarantee that at least two keys share one, so the equality check below has real work to do.
    std::vector<const void*> chain_of_index(7, nullptr);
    Cursor cursor;
    for (Bucket<bool, String>* bucket = map.first(cursor); bucket; bucket = map.next(cursor)) {
        int32_t index = map.bucket_index(bucket->key);
        ASSERT_GE(index, 0);
        if (!chain_of_index[index])
            chain_of_index[index] = bucket->chain;
        EXPECT_EQ(chain_of_index[index], bucket->chain) << bucket->key.c_str();
        for (int32_t other = 0; other < 7; ++other) {
            if (other != index && chain_of_index[other]) {
                EXPECT_NE(chain_of_index[other], bucket->chain) << bucket->key.c_str();
            }
        }
    }
}

TEST(HashMap, OneChainHoldsEveryKeyWhenThereIsOneBucket) {
    StringSet map;
    map.init(1);
    const char* keys[] = {"one", "two", "three", "four"};
    for (const char* key : keys)
        EXPECT_TRUE(map.set(String(key), true));
    // With one bucket the index says nothing about the key, so finding each key again depends on
    // comparing keys along the chain.
    for (const char* key : keys)
        EXPECT_FALSE(map.set(String(key), false)) << key;
    EXPECT_TRUE(walks_as(map, {"one", "two", "three", "four"}));
}

TEST(HashMap, WalksInInsertionOrder) {
    StringSet map;
    filled(map, {"zeta", "alpha", "mu", "beta"});
    map.set(String("alpha"), false);
    EXPECT_TRUE(walks_as(map, {"zeta", "alpha", "mu", "beta"}));
    EXPECT_STREQ(map.front()->key.c_str(), "zeta");
    EXPECT_STREQ(map.back()->key.c_str(), "beta");
}

TEST(HashMap, RemovalKeepsTheOrderAndTheChains) {
    StringSet map;
    filled(map, {"a", "b", "c", "d", "e", "f"});
    Cursor cursor;
    for (Bucket<bool, String>* bucket = map.first(cursor); bucket; bucket = map.next(cursor)) {
        // Removal happens in the middle of the walk, and next must still carry on with the bucket
        // after the removed one.
        if (bucket->key.equals(String("b")) || bucket->key.equals(String("e")))
            map.remove_current(cursor);
    }
    EXPECT_TRUE(walks_as(map, {"a", "c", "d", "f"}));
    EXPECT_EQ(map.find(String("b")), nullptr);
    EXPECT_TRUE(map.remove_front());
    EXPECT_TRUE(map.remove_back());
    EXPECT_TRUE(walks_as(map, {"c", "d"}));
    map.last(cursor);
    Bucket<bool, String> taken = map.take_current(cursor);
    EXPECT_STREQ(taken.key.c_str(), "d");
    EXPECT_EQ(taken.chain, nullptr);
    EXPECT_TRUE(walks_as(map, {"c"}));
    // A true result shows that "b" had left its chain as well as the walk order; a leftover entry
    // would make this a replacement.
    EXPECT_TRUE(map.set(String("b"), true));
    EXPECT_TRUE(walks_as(map, {"c", "b"}));
}

TEST(HashMap, RootOperationsClampOnTheInsertionOrder) {
    StringSet map;
    filled(map, {"a", "b", "c"});
    map.keep_first(5);
    EXPECT_TRUE(walks_as(map, {"a", "b", "c"}));
    map.keep_last(2);
    EXPECT_TRUE(walks_as(map, {"b", "c"}));
    map.remove_first(10);
    EXPECT_TRUE(walks_as(map, {}));
    EXPECT_FALSE(map.remove_front());
}

TEST(HashMap, InitEmptiesTheMapAndClearKeepsTheChains) {
    StringSet map;
    filled(map, {"a", "b"});
    map.init(3);
    EXPECT_TRUE(walks_as(map, {}));
    EXPECT_TRUE(map.set(String("a"), true));
    map.clear();
    EXPECT_EQ(map.count(), 0);
    EXPECT_EQ(map.bucket_count(), 3);
    // clear keeps the three buckets, so the map takes keys again without another init.
    EXPECT_TRUE(map.set(String("a"), true));
    EXPECT_TRUE(walks_as(map, {"a"}));
}

TEST(HashMap, IntegerKeys) {
    HashMap<String, int32_t> map;
    map.init(5);
    EXPECT_TRUE(map.set(7, String("seven")));
    EXPECT_TRUE(map.set(-3, String("minus three")));
    EXPECT_TRUE(map.set(12, String("twelve")));
    EXPECT_FALSE(map.set(7, String("SEVEN")));
    EXPECT_STREQ(map.find(7)->c_str(), "SEVEN");
    EXPECT_STREQ(map.find(-3)->c_str(), "minus three");
    // 7, 12 and 2 all leave 2 when divided by the 5 buckets, so a missing key must not be answered
    // with the value of another.
    EXPECT_EQ(map.find(2), nullptr);
    EXPECT_EQ(map.count(), 3);
}

TEST(HashMapDeathTest, PositionalInsertionAndRotationAreInternalErrors) {
    StringSet map;
    // Each EXPECT_EXIT statement runs in a child process, so this map still holds its single key
    // for every check. Rotating one element would change nothing, yet it must end the program too.
    filled(map, {"a"});
    Bucket<bool, String> bucket;
    // The Windows C library turns the text's line ends into CR CR LF on
    // stderr, and death-test patterns cannot span lines on both platforms,
    // so the first line and the module line are matched apart.
    EXPECT_EXIT(map.append(bucket), ::testing::ExitedWithCode(1), "Internal Fatal Error");
    const char* internal = "Module: core";
    EXPECT_EXIT(map.append(bucket), ::testing::ExitedWithCode(1), internal);
    EXPECT_EXIT(map.append_copy(&bucket), ::testing::ExitedWithCode(1), internal);
    EXPECT_EXIT(map.append_all(map), ::testing::ExitedWithCode(1), internal);
    EXPECT_EXIT(map.prepend(bucket), ::testing::ExitedWithCode(1), internal);
    EXPECT_EXIT(map.prepend_copy(nullptr), ::testing::ExitedWithCode(1), internal);
    EXPECT_EXIT(map.prepend_all(map), ::testing::ExitedWithCode(1), internal);
    EXPECT_EXIT(map.rotate_forward(1), ::testing::ExitedWithCode(1), internal);
    EXPECT_EXIT(map.rotate_backward(1), ::testing::ExitedWithCode(1), internal);
}
