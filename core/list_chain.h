// ListChain: the untyped doubly linked chain behind every List<T>, which does its linking and walking once for every element type.
#pragma once

#include "core/cursor.h"

#include <stddef.h>
#include <stdint.h>

// The links at the start of every list node; the element follows them.
struct ListLinks {
    ListLinks* previous = nullptr;
    ListLinks* next = nullptr;
};

// What the nodes of one element type are, fixed for each List<T>: where
// the element lies in a node, and how to make a node (with a copy of
// *value, or a default-made element when value is null) and destroy one.
struct NodeKind {
    size_t value_offset;
    ListLinks* (*make)(const void* value);
    void (*destroy)(ListLinks* node);
};

// The nodes of a List from head to tail. The count is the owning
// collection's field, which the chain keeps a pointer to, so that each of
// List<T>'s operations is a jump into the one below with the same
// arguments. Elements are passed as untyped pointers to the element inside
// its node; cursor fields hold node addresses, 0 meaning none. Appending
// links a new node after the tail, prepending before the head; removing
// unlinks the node and destroys it.
class ListChain {
public:
    ListChain(int32_t& count, const NodeKind& kind) : count_(&count), kind_(&kind) {}
    ListChain(const ListChain&) = delete;
    ListChain& operator=(const ListChain&) = delete;

    void rewind(Cursor& cursor) const;
    void wind(Cursor& cursor) const;
    void* first(Cursor& cursor);
    void* next(Cursor& cursor);
    void* last(Cursor& cursor);
    void* previous(Cursor& cursor);
    // A randomly chosen element (see random_index), reached from the head;
    // the first when count < 2.
    void* random() const;
    void* front() const;
    void* back() const;
    void* current(Cursor& cursor) const;
    void* peek_next(Cursor& cursor) const;
    void* peek_previous(Cursor& cursor) const;

    // A copy of *value (default-made when null) at the back or the front.
    void append(const void* value);
    void prepend(const void* value);

    void clear();
    // The cursor's next and previous still lead to the former neighbours.
    void remove_current(Cursor& cursor);
    bool remove_front();
    bool remove_back();
    // Up to n elements at the front or the back.
    void remove_first(int32_t n);
    void remove_last(int32_t n);
    // Removes elements at the back, or the front, until at most n remain.
    void keep_first(int32_t n);
    void keep_last(int32_t n);
    void rotate_forward(int32_t n);
    void rotate_backward(int32_t n);

private:
    void* value_of(ListLinks* node) const;
    void* value_at(intptr_t link) const { return value_of(reinterpret_cast<ListLinks*>(link)); }
    // Stands the cursor on node and returns its element. Without a node the
    // cursor is left as a walk that ran off the back (past_end: wound) or
    // the front (rewound), and the result is null.
    void* move_to(Cursor& cursor, ListLinks* node, bool past_end);
    // Unlinks and destroys node; false when there is none.
    bool remove_node(ListLinks* node);
    void link_back(ListLinks* node);
    void link_front(ListLinks* node);
    void unlink(ListLinks* node);

    ListLinks* head_ = nullptr;
    ListLinks* tail_ = nullptr;
    int32_t* count_;
    const NodeKind* kind_;
};
