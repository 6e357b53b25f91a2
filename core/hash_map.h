// HashMap<V,K>: the keyed map of bucket chains, walked in insertion order.
#pragma once

#include "core/additive_sum.h"
#include "core/bucket.h"
#include "core/collection.h"
#include "core/fatal.h"
#include "core/list.h"
#include "core/string.h"
#include "core/vector.h"

#include <stdint.h>

// The start value of the String key hash. Every key's chain depends on it,
// so it stays as it is.
constexpr uint32_t MapKeyHashStart = 0x79E2BC9Du;

// The number a key is spread over the chains by. A String key hashes to the
// additive sum of its bytes; integer keys hash to themselves.
inline uint32_t map_key_hash(const String& key)
{
    return additive_sum(key.c_str(), key.length(), MapKeyHashStart);
}

inline uint32_t map_key_hash(int32_t key)
{
    return (uint32_t)key;
}

// Keys are equal when equals says so (for Strings: byte-exact, case-sensitive).
inline bool map_keys_equal(const String& a, const String& b)
{
    return a.equals(b);
}

template <typename K>
bool map_keys_equal(const K& a, const K& b)
{
    return a == b;
}

// A map holds nothing and accepts nothing until init gives it its chains.
// Each entry is a Bucket in the List chain of its key's hash modulo
// bucket_count; all buckets are also linked in insertion order, and the
// Collection operations (iteration, removal, clear) work on that order, with
// the buckets as the elements and cursor fields holding bucket addresses.
// Insertion is by key only: the positional insertions and the rotations end
// the program with the internal fatal error.
template <typename V, typename K>
class HashMap : public Collection<Bucket<V, K>> {
public:
    typedef Bucket<V, K> Entry;
    typedef List<Entry> Chain;

    HashMap() {}
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;
    ~HashMap() override { HashMap::clear(); }

    // Empties the map and gives it n empty chains (n raised to 0 if negative).
    void init(int32_t n);
    // Stores value under key. Returns true when the key was new; false when
    // an existing entry's value was replaced, or when the map has no chains
    // and nothing was stored.
    bool set(const K& key, const V& value);
    // The value stored under key, or null.
    V* find(const K& key);
    int32_t bucket_count() const { return bucket_count_; }
    // The chain that key belongs in: its hash modulo bucket_count, or -1
    // while the map has no chains.
    int32_t bucket_index(const K& key) const;

    void rewind(Cursor& cursor) override;
    void wind(Cursor& cursor) override;
    Entry* first(Cursor& cursor) override { return move_to(cursor, first_bucket, false); }
    Entry* next(Cursor& cursor) override { return move_to(cursor, entry_of(cursor.next), true); }
    Entry* last(Cursor& cursor) override { return move_to(cursor, last_bucket, true); }
    Entry* previous(Cursor& cursor) override { return move_to(cursor, entry_of(cursor.previous), false); }
    Entry* front() override { return first_bucket; }
    Entry* back() override { return last_bucket; }
    Entry* current(Cursor& cursor) override { return entry_of(cursor.current); }
    Entry* peek_next(Cursor& cursor) override { return entry_of(cursor.next); }
    Entry* peek_previous(Cursor& cursor) override { return entry_of(cursor.previous); }
    void append(const Entry&) override { internal_error("core", __LINE__); }
    void append_copy(const Entry*) override { internal_error("core", __LINE__); }
    void append_all(const Collection<Entry>&) override { internal_error("core", __LINE__); }
    void prepend(const Entry&) override { internal_error("core", __LINE__); }
    void prepend_copy(const Entry*) override { internal_error("core", __LINE__); }
    void prepend_all(const Collection<Entry>&) override { internal_error("core", __LINE__); }
    void clear() override;
    void remove_current(Cursor& cursor) override;
    bool remove_front() override { return remove_entry(first_bucket); }
    bool remove_back() override { return remove_entry(last_bucket); }
    Entry take_current(Cursor& cursor) override;
    void rotate_forward(int32_t) override { internal_error("core", __LINE__); }
    void rotate_backward(int32_t) override { internal_error("core", __LINE__); }

private:
    static Entry* entry_of(intptr_t link) { return reinterpret_cast<Entry*>(link); }
    static intptr_t link_of(Entry* entry) { return reinterpret_cast<intptr_t>(entry); }
    // Stands the cursor on entry and returns it. Without an entry the cursor
    // is left as a walk that ran off the back (past_end: wound) or the front
    // (rewound) of the insertion order, and the result is null.
    Entry* move_to(Cursor& cursor, Entry* entry, bool past_end);
    Chain* chain_of(const K& key);
    Entry* find_entry(Chain* chain, const K& key);
    // Removes entry from the map; false when there is none.
    bool remove_entry(Entry* entry);

    int32_t bucket_count_ = 0;
    Vector<Chain> buckets;
    Entry* first_bucket = nullptr;
    Entry* last_bucket = nullptr;
};

template <typename V, typename K>
void HashMap<V, K>::init(int32_t n)
{
    clear();
    bucket_count_ = n < 0 ? 0 : n;
    buckets.set_count(bucket_count_);
}

template <typename V, typename K>
int32_t HashMap<V, K>::bucket_index(const K& key) const
{
    if (bucket_count_ <= 0)
        return -1;
    return (int32_t)(map_key_hash(key) % (uint32_t)bucket_count_);
}

// With no chains there is no valid index, so no chain is found.
template <typename V, typename K>
typename HashMap<V, K>::Chain* HashMap<V, K>::chain_of(const K& key)
{
    int32_t index = bucket_index(key);
    return index < 0 ? nullptr : buckets.at(index);
}

template <typename V, typename K>
typename HashMap<V, K>::Entry* HashMap<V, K>::find_entry(Chain* chain, const K& key)
{
    Cursor cursor;
    for (Entry* entry = chain->first(cursor); entry; entry = chain->next(cursor)) {
        if (map_keys_equal(entry->key, key))
            return entry;
    }
    return nullptr;
}

template <typename V, typename K>
bool HashMap<V, K>::set(const K& key, const V& value)
{
    Chain* chain = chain_of(key);
    if (!chain)
        return false;
    Entry* entry = find_entry(chain, key);
    if (entry) {
        entry->value = value;
        return false;
    }
    chain->append_copy(nullptr);
    entry = chain->back();
    entry->key = key;
    entry->value = value;
    entry->chain = chain;
    entry->previous = last_bucket;
    if (last_bucket)
        last_bucket->next = entry;
    else
        first_bucket = entry;
    last_bucket = entry;
    ++this->count_;
    return true;
}

template <typename V, typename K>
V* HashMap<V, K>::find(const K& key)
{
    Chain* chain = chain_of(key);
    Entry* entry = chain ? find_entry(chain, key) : nullptr;
    return entry ? &entry->value : nullptr;
}

template <typename V, typename K>
void HashMap<V, K>::rewind(Cursor& cursor)
{
    cursor.current = 0;
    cursor.next = link_of(first_bucket);
    cursor.previous = 0;
}

template <typename V, typename K>
void HashMap<V, K>::wind(Cursor& cursor)
{
    cursor.current = 0;
    cursor.next = 0;
    cursor.previous = link_of(last_bucket);
}

template <typename V, typename K>
typename HashMap<V, K>::Entry* HashMap<V, K>::move_to(Cursor& cursor, Entry* entry, bool past_end)
{
    if (!entry) {
        if (past_end)
            wind(cursor);
        else
            rewind(cursor);
        return nullptr;
    }
    cursor.current = link_of(entry);
    cursor.next = link_of(entry->next);
    cursor.previous = link_of(entry->previous);
    return entry;
}

// Keeps the chains themselves: the map stays initialised.
template <typename V, typename K>
void HashMap<V, K>::clear()
{
    Cursor cursor;
    for (Chain* chain = buckets.first(cursor); chain; chain = buckets.next(cursor))
        chain->clear();
    first_bucket = nullptr;
    last_bucket = nullptr;
    this->count_ = 0;
}

// Unlinks the entry from the insertion order, then finds its node in its
// chain (a bucket knows its chain but not its node) and removes that.
template <typename V, typename K>
bool HashMap<V, K>::remove_entry(Entry* entry)
{
    if (!entry)
        return false;
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        first_bucket = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    else
        last_bucket = entry->previous;
    Chain* chain = entry->chain;
    Cursor cursor;
    for (Entry* candidate = chain->first(cursor); candidate; candidate = chain->next(cursor)) {
        if (candidate == entry) {
            chain->remove_current(cursor);
            break;
        }
    }
    --this->count_;
    return true;
}

template <typename V, typename K>
void HashMap<V, K>::remove_current(Cursor& cursor)
{
    if (remove_entry(entry_of(cursor.current)))
        cursor.current = 0;
}

template <typename V, typename K>
typename HashMap<V, K>::Entry HashMap<V, K>::take_current(Cursor& cursor)
{
    Entry* entry = entry_of(cursor.current);
    if (!entry)
        return Entry();
    Entry taken(*entry);
    remove_current(cursor);
    return taken;
}
