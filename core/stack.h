// Stack<T>: a last-in-first-out stack on the back of a List<T>.
#pragma once

#include "core/fatal.h"
#include "core/list.h"
#include "core/result.h"
#include "core/type_name.h"

#include <utility>

// The top of the stack is the list's last element, so the stack is also a
// List and a Collection, walked from the bottom to the top.
template <typename T>
class Stack : public List<T> {
public:
    void push(const T& value) { this->append(value); }
    // Removes the top element and returns its value. An empty stack ends the
    // program with "Stack<type>::pop".
    T pop();
    // Removes the top element. An empty stack ends the program with
    // "Stack<type>::discard_top".
    void discard_top();
    // The top element, or null when the stack is empty.
    T* top() { return this->back(); }
};

template <typename T>
T Stack<T>::pop()
{
    if (this->count() < 1)
        fatal_errorf("Stack<%s>::pop", type_name<T>());
    T value(std::move(*this->back()));
    ignore(this->remove_back());
    return value;
}

template <typename T>
void Stack<T>::discard_top()
{
    if (this->count() < 1)
        fatal_errorf("Stack<%s>::discard_top", type_name<T>());
    ignore(this->remove_back());
}
