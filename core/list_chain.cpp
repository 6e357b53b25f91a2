// The untyped doubly linked chain behind every List<T>: linking, walking, removal and rotation, once for all element types.
#include "core/list_chain.h"

#include "core/collection.h"

static intptr_t link_of(ListLinks* node)
{
    return reinterpret_cast<intptr_t>(node);
}

static ListLinks* node_of(intptr_t link)
{
    return reinterpret_cast<ListLinks*>(link);
}

void* ListChain::value_of(ListLinks* node) const
{
    return node ? (char*)node + kind_->value_offset : nullptr;
}

void ListChain::rewind(Cursor& cursor) const
{
    cursor.current = 0;
    cursor.next = link_of(head_);
    cursor.previous = 0;
}

void ListChain::wind(Cursor& cursor) const
{
    cursor.current = 0;
    cursor.next = 0;
    cursor.previous = link_of(tail_);
}

void* ListChain::move_to(Cursor& cursor, ListLinks* node, bool past_end)
{
    if (!node) {
        if (past_end)
            wind(cursor);
        else
            rewind(cursor);
        return nullptr;
    }
    cursor.current = link_of(node);
    cursor.next = link_of(node->next);
    cursor.previous = link_of(node->previous);
    return value_of(node);
}

void* ListChain::first(Cursor& cursor)
{
    return move_to(cursor, head_, false);
}

void* ListChain::next(Cursor& cursor)
{
    return move_to(cursor, node_of(cursor.next), true);
}

void* ListChain::last(Cursor& cursor)
{
    return move_to(cursor, tail_, true);
}

void* ListChain::previous(Cursor& cursor)
{
    return move_to(cursor, node_of(cursor.previous), false);
}

void* ListChain::random() const
{
    if (*count_ < 2)
        return front();
    ListLinks* node = head_;
    for (int32_t index = random_index(*count_); index > 0; --index)
        node = node->next;
    return value_of(node);
}

void* ListChain::front() const
{
    return value_of(head_);
}

void* ListChain::back() const
{
    return value_of(tail_);
}

void* ListChain::current(Cursor& cursor) const
{
    return value_at(cursor.current);
}

void* ListChain::peek_next(Cursor& cursor) const
{
    return value_at(cursor.next);
}

void* ListChain::peek_previous(Cursor& cursor) const
{
    return value_at(cursor.previous);
}

void ListChain::append(const void* value)
{
    link_back(kind_->make(value));
}

void ListChain::prepend(const void* value)
{
    link_front(kind_->make(value));
}

void ListChain::link_back(ListLinks* node)
{
    node->previous = tail_;
    node->next = nullptr;
    if (tail_)
        tail_->next = node;
    else
        head_ = node;
    tail_ = node;
    ++*count_;
}

void ListChain::link_front(ListLinks* node)
{
    node->previous = nullptr;
    node->next = head_;
    if (head_)
        head_->previous = node;
    else
        tail_ = node;
    head_ = node;
    ++*count_;
}

void ListChain::unlink(ListLinks* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        head_ = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail_ = node->previous;
    --*count_;
}

void ListChain::clear()
{
    ListLinks* node = head_;
    while (node) {
        ListLinks* following = node->next;
        kind_->destroy(node);
        node = following;
    }
    head_ = nullptr;
    tail_ = nullptr;
    *count_ = 0;
}

// The cursor's next and previous were taken from the node when the cursor
// moved onto it, so they still lead to its former neighbours.
void ListChain::remove_current(Cursor& cursor)
{
    if (remove_node(node_of(cursor.current)))
        cursor.current = 0;
}

bool ListChain::remove_node(ListLinks* node)
{
    if (!node)
        return false;
    unlink(node);
    kind_->destroy(node);
    return true;
}

bool ListChain::remove_front()
{
    return remove_node(head_);
}

bool ListChain::remove_back()
{
    return remove_node(tail_);
}

void ListChain::remove_first(int32_t n)
{
    for (; n > 0 && head_; --n)
        remove_node(head_);
}

void ListChain::remove_last(int32_t n)
{
    for (; n > 0 && tail_; --n)
        remove_node(tail_);
}

void ListChain::keep_first(int32_t n)
{
    if (n < 0)
        n = 0;
    while (*count_ > n)
        remove_node(tail_);
}

void ListChain::keep_last(int32_t n)
{
    if (n < 0)
        n = 0;
    while (*count_ > n)
        remove_node(head_);
}

void ListChain::rotate_forward(int32_t n)
{
    if (*count_ < 2)
        return;
    int32_t steps = n % *count_;
    if (steps < 0) {
        rotate_backward(-steps);
        return;
    }
    for (; steps > 0; --steps) {
        ListLinks* node = head_;
        unlink(node);
        link_back(node);
    }
}

void ListChain::rotate_backward(int32_t n)
{
    if (*count_ < 2)
        return;
    int32_t steps = n % *count_;
    if (steps < 0) {
        rotate_forward(-steps);
        return;
    }
    for (; steps > 0; --steps) {
        ListLinks* node = tail_;
        unlink(node);
        link_front(node);
    }
}
