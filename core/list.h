// List<T>: the doubly linked list, with nodes allocated one per element.
#pragma once

#include "core/collection.h"
#include "core/list_chain.h"

#include <utility>

// A node holds its neighbours and then the element by value. ListChain does
// the linking, walking and removing once for every element type through
// the node kind below; the members here only move elements out, and are
// otherwise jumps into the chain. Pointers to elements stay valid until
// their own element is removed. Cursor fields hold node addresses, 0
// meaning none.
template <typename T>
class List : public Collection<T> {
public:
    List() : chain_(this->count_, node_kind) {}
    List(const List& other) : Collection<T>(other), chain_(this->count_, node_kind) { this->append_all(other); }
    List& operator=(const List& other);
    ~List() override { chain_.clear(); }

    void rewind(Cursor& cursor) override { chain_.rewind(cursor); }
    void wind(Cursor& cursor) override { chain_.wind(cursor); }
    T* first(Cursor& cursor) override { return (T*)chain_.first(cursor); }
    T* next(Cursor& cursor) override { return (T*)chain_.next(cursor); }
    T* last(Cursor& cursor) override { return (T*)chain_.last(cursor); }
    T* previous(Cursor& cursor) override { return (T*)chain_.previous(cursor); }
    T* random() override { return (T*)chain_.random(); }
    T* front() override { return (T*)chain_.front(); }
    T* back() override { return (T*)chain_.back(); }
    T* current(Cursor& cursor) override { return (T*)chain_.current(cursor); }
    T* peek_next(Cursor& cursor) override { return (T*)chain_.peek_next(cursor); }
    T* peek_previous(Cursor& cursor) override { return (T*)chain_.peek_previous(cursor); }
    void append(const T& value) override { chain_.append(&value); }
    void append_copy(const T* value) override { chain_.append(value); }
    void prepend(const T& value) override { chain_.prepend(&value); }
    void prepend_copy(const T* value) override { chain_.prepend(value); }
    void clear() override { chain_.clear(); }
    void remove_current(Cursor& cursor) override { chain_.remove_current(cursor); }
    void remove_first(int32_t n) override { chain_.remove_first(n); }
    bool remove_front() override { return chain_.remove_front(); }
    void remove_last(int32_t n) override { chain_.remove_last(n); }
    bool remove_back() override { return chain_.remove_back(); }
    void keep_first(int32_t n) override { chain_.keep_first(n); }
    void keep_last(int32_t n) override { chain_.keep_last(n); }
    T take_current(Cursor& cursor) override;
    void rotate_forward(int32_t n) override { chain_.rotate_forward(n); }
    void rotate_backward(int32_t n) override { chain_.rotate_backward(n); }

private:
    // Where the element lies in its node: right behind the two links,
    // moved up to the element's alignment, as the compiler lays out Node.
    static constexpr size_t value_offset =
        (sizeof(ListLinks) + alignof(T) - 1) / alignof(T) * alignof(T);

    struct Node {
        ListLinks links;
        T value;

        Node() : value() {}
        explicit Node(const T& initial) : value(initial) {}
    };

    static ListLinks* make_node(const void* value)
    {
        Node* node = value ? new Node(*(const T*)value) : new Node();
        return &node->links;
    }
    static void destroy_node(ListLinks* links) { delete reinterpret_cast<Node*>(links); }

    static constexpr NodeKind node_kind = {value_offset, make_node, destroy_node};

    ListChain chain_;
};

template <typename T>
List<T>& List<T>::operator=(const List& other)
{
    if (this != &other) {
        chain_.clear();
        this->append_all(other);
    }
    return *this;
}

// The element is moved out before its removal destroys what is left of it.
template <typename T>
T List<T>::take_current(Cursor& cursor)
{
    T* element = (T*)chain_.current(cursor);
    if (!element)
        return T();
    T value(std::move(*element));
    chain_.remove_current(cursor);
    return value;
}
