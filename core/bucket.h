// Bucket<V,K>: one entry of the hash map, linked into its chain and into the insertion order.
#pragma once

#include "core/list.h"

// A bucket lives inside a List node of the chain that its key hashes to
// (chain), and is also linked to the buckets inserted just before and after
// it (previous, next), which lets the map walk its entries in insertion
// order. The map sets the links; a copy of a bucket carries only the key and
// the value and lies in no chain.
template <typename V, typename K>
struct Bucket {
    K key;
    List<Bucket<V, K>>* chain = nullptr;
    Bucket* next = nullptr;
    Bucket* previous = nullptr;
    V value;

    Bucket() : key(), value() {}
    Bucket(const Bucket& other) : key(other.key), value(other.value) {}
    Bucket& operator=(const Bucket& other)
    {
        key = other.key;
        value = other.value;
        return *this;
    }
};
