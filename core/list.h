// List<T>: the doubly linked list, with nodes allocated one per element.
#pragma once

#include "core/collection.h"

#include <utility>

// A node holds its neighbours and the element by value. Appending links a new
// node after the tail, prepending before the head; removing unlinks the node
// and destroys it. Pointers to elements stay valid until their own element is
// removed. Cursor fields hold node addresses, 0 meaning none.
template <typename T>
class List : public Collection<T> {
public:
    struct Node {
        Node* previous = nullptr;
        Node* next = nullptr;
        T value;

        Node() : value() {}
        explicit Node(const T& initial) : value(initial) {}
    };

    List() {}
    List(const List& other) : Collection<T>(other) { this->append_all(other); }
    List& operator=(const List& other);
    ~List() override { List::clear(); }

    void rewind(Cursor& cursor) override;
    void wind(Cursor& cursor) override;
    T* first(Cursor& cursor) override { return move_to(cursor, head, false); }
    T* next(Cursor& cursor) override { return move_to(cursor, node_of(cursor.next), true); }
    T* last(Cursor& cursor) override { return move_to(cursor, tail, true); }
    T* previous(Cursor& cursor) override { return move_to(cursor, node_of(cursor.previous), false); }
    T* front() override { return head ? &head->value : nullptr; }
    T* back() override { return tail ? &tail->value : nullptr; }
    T* current(Cursor& cursor) override { return value_of(cursor.current); }
    T* peek_next(Cursor& cursor) override { return value_of(cursor.next); }
    T* peek_previous(Cursor& cursor) override { return value_of(cursor.previous); }
    void append(const T& value) override { link_back(new Node(value)); }
    void append_copy(const T* value) override { link_back(value ? new Node(*value) : new Node()); }
    void prepend(const T& value) override { link_front(new Node(value)); }
    void prepend_copy(const T* value) override { link_front(value ? new Node(*value) : new Node()); }
    void clear() override;
    void remove_current(Cursor& cursor) override;
    bool remove_front() override { return remove_node(head); }
    bool remove_back() override { return remove_node(tail); }
    T take_current(Cursor& cursor) override;
    void rotate_forward(int32_t n) override;
    void rotate_backward(int32_t n) override;

private:
    static Node* node_of(intptr_t link) { return reinterpret_cast<Node*>(link); }
    static intptr_t link_of(Node* node) { return reinterpret_cast<intptr_t>(node); }
    static T* value_of(intptr_t link) { return link ? &node_of(link)->value : nullptr; }
    // Stands the cursor on node and returns its element. Without a node the
    // cursor is left as a walk that ran off the back (past_end: wound) or
    // the front (rewound), and the result is null.
    T* move_to(Cursor& cursor, Node* node, bool past_end);
    // Unlinks and destroys node; false when there is none.
    bool remove_node(Node* node);
    void link_back(Node* node);
    void link_front(Node* node);
    void unlink(Node* node);

    Node* head = nullptr;
    Node* tail = nullptr;
};

template <typename T>
List<T>& List<T>::operator=(const List& other)
{
    if (this != &other) {
        clear();
        this->append_all(other);
    }
    return *this;
}

template <typename T>
void List<T>::rewind(Cursor& cursor)
{
    cursor.current = 0;
    cursor.next = link_of(head);
    cursor.previous = 0;
}

template <typename T>
void List<T>::wind(Cursor& cursor)
{
    cursor.current = 0;
    cursor.next = 0;
    cursor.previous = link_of(tail);
}

template <typename T>
T* List<T>::move_to(Cursor& cursor, Node* node, bool past_end)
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
    return &node->value;
}

template <typename T>
void List<T>::link_back(Node* node)
{
    node->previous = tail;
    node->next = nullptr;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    ++this->count_;
}

template <typename T>
void List<T>::link_front(Node* node)
{
    node->previous = nullptr;
    node->next = head;
    if (head)
        head->previous = node;
    else
        tail = node;
    head = node;
    ++this->count_;
}

template <typename T>
void List<T>::unlink(Node* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail = node->previous;
    --this->count_;
}

template <typename T>
void List<T>::clear()
{
    Node* node = head;
    while (node) {
        Node* following = node->next;
        delete node;
        node = following;
    }
    head = nullptr;
    tail = nullptr;
    this->count_ = 0;
}

// The cursor's next and previous were taken from the node when the cursor
// moved onto it, so they still lead to its former neighbours.
template <typename T>
void List<T>::remove_current(Cursor& cursor)
{
    if (remove_node(node_of(cursor.current)))
        cursor.current = 0;
}

template <typename T>
bool List<T>::remove_node(Node* node)
{
    if (!node)
        return false;
    unlink(node);
    delete node;
    return true;
}

template <typename T>
T List<T>::take_current(Cursor& cursor)
{
    Node* node = node_of(cursor.current);
    if (!node)
        return T();
    T value(std::move(node->value));
    remove_current(cursor);
    return value;
}

template <typename T>
void List<T>::rotate_forward(int32_t n)
{
    if (this->count_ < 2)
        return;
    int32_t steps = n % this->count_;
    if (steps < 0) {
        rotate_backward(-steps);
        return;
    }
    for (; steps > 0; --steps) {
        Node* node = head;
        unlink(node);
        link_back(node);
    }
}

template <typename T>
void List<T>::rotate_backward(int32_t n)
{
    if (this->count_ < 2)
        return;
    int32_t steps = n % this->count_;
    if (steps < 0) {
        rotate_forward(-steps);
        return;
    }
    for (; steps > 0; --steps) {
        Node* node = tail;
        unlink(node);
        link_front(node);
    }
}
