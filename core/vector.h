// Vector<T>: the indexable sequence, stored as a gap buffer of slots with free room at both ends.
#pragma once

#include "core/collection.h"
#include "core/indexed_operations.h"
#include "core/memory.h"
#include "core/vector_store.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <type_traits>
#include <utility>

// What a Vector slot holds. Small plain types (integers, pointers, handles)
// live in the slot itself. Every other type (Strings, records) lives in its
// own heap block and the slot holds the owning pointer, so that moving slots
// around the buffer never moves an element: a new element is default-made
// when its slot is made, and removing the element deletes it.
template <typename T, bool by_value = std::is_trivially_copyable<T>::value && sizeof(T) <= sizeof(void*)>
struct VectorSlot;

template <typename T>
struct VectorSlot<T, true> {
    typedef T Type;
    static T make() { return T(); }
    static T make(const T& value) { return value; }
    static void destroy_range(void*, int32_t) {}
    static void make_range(void* first, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            ((T*)first)[i] = T();
    }
    static T* element(T& slot) { return &slot; }
    static const T* element(const T& slot) { return &slot; }
};

template <typename T>
struct VectorSlot<T, false> {
    typedef T* Type;
    static T* make() { return new T(); }
    static T* make(const T& value) { return new T(value); }
    static void destroy_range(void* first, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            delete ((T**)first)[i];
    }
    static void make_range(void* first, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            ((T**)first)[i] = new T();
    }
    static T* element(T* slot) { return slot; }
};

// The elements occupy slots front .. front + count - 1 of the store's array
// of slots, with free room on both sides, so adding and removing at either
// end rarely moves anything and a change in the middle moves only the
// smaller side. VectorStore does all the moving, once for every element
// type; the members here only make, destroy and reach elements. Cursor
// fields hold indices: -1 for none, cursor_past_last in next after the last
// element.
//
// Operations taking an index that must name an element (at, get, take_at,
// move_up, move_down) end the program through check_index when it does not.
// Insertion positions are clamped instead: index <= 0 inserts at the front,
// index >= count appends.
template <typename T>
class Vector : public Collection<T> {
    typedef VectorSlot<T> Holder;
    typedef typename Holder::Type Slot;

public:
    // A three-way comparison for sort: negative, 0 or positive.
    typedef int (*Compare)(const T* a, const T* b);

    Vector() : store_(sizeof(Slot)) {}
    Vector(const Vector& other) : Collection<T>(other), store_(sizeof(Slot)) { this->append_all(other); }
    Vector(Vector&& other);
    Vector& operator=(const Vector& other);
    Vector& operator=(Vector&& other);
    ~Vector() override { Vector::clear(); }

    // The storage, for checking the placement rules: the slot array's
    // length and the index of the slot that holds element 0.
    int32_t capacity() const { return store_.capacity(); }
    int32_t front_index() const { return store_.front(); }
    static int32_t capacity_for(int32_t n) { return VectorStore::capacity_for(n); }

    void rewind(Cursor& cursor) override;
    void wind(Cursor& cursor) override;
    T* first(Cursor& cursor) override { return indexed_first(*this, cursor); }
    T* next(Cursor& cursor) override { return indexed_next(*this, cursor); }
    T* last(Cursor& cursor) override { return indexed_last(*this, cursor); }
    T* previous(Cursor& cursor) override { return indexed_previous(*this, cursor); }
    T* random() override { return indexed_random(*this); }
    T* front() override { return this->count_ > 0 ? element(0) : nullptr; }
    T* back() override { return this->count_ > 0 ? element(this->count_ - 1) : nullptr; }
    T* current(Cursor& cursor) override { return element_or_null(cursor.current); }
    T* peek_next(Cursor& cursor) override { return element_or_null(cursor.next); }
    T* peek_previous(Cursor& cursor) override { return element_or_null(cursor.previous); }
    void append(const T& value) override { insert(this->count_, value); }
    void append_copy(const T* value) override { insert_copy(this->count_, value); }
    void prepend(const T& value) override { insert(0, value); }
    void prepend_copy(const T* value) override { insert_copy(0, value); }
    void clear() override;
    void remove_current(Cursor& cursor) override { indexed_remove_current(*this, cursor); }
    void remove_first(int32_t n) override { indexed_remove_first(*this, n); }
    bool remove_front() override { return indexed_remove_front(*this); }
    void remove_last(int32_t n) override { indexed_remove_last(*this, n); }
    bool remove_back() override { return indexed_remove_back(*this); }
    void keep_first(int32_t n) override { indexed_keep_first(*this, n); }
    void keep_last(int32_t n) override { indexed_keep_last(*this, n); }
    T take_current(Cursor& cursor) override { return indexed_take_current(*this, cursor); }
    void rotate_forward(int32_t n) override { store_.rotate_forward(this->count_, n); }
    void rotate_backward(int32_t n) override { store_.rotate_backward(this->count_, n); }

    virtual T* at(int32_t index);  // 29
    // Removes elements first..last inclusive, first raised to 0 and last
    // lowered to count - 1; removing every element is clear.
    virtual void remove_range(int32_t first, int32_t last);  // 30
    virtual void remove_at(int32_t index) { remove_range(index, index); }  // 31
    // Element n - 1, after growing the count to n when it is smaller.
    virtual T* at_grow(int32_t n) { return indexed_at_grow(*this, n); }  // 32
    // A new default-made element at the end.
    virtual T* push_back() { return insert_slot(this->count_); }  // 33
    // Empties the vector without destroying its elements or freeing its
    // storage: for use after they were handed to another owner.
    virtual void forget() { store_.forget(this->count_); }  // 34
    // Inserts a copy of *value (default-made when null) before index.
    virtual void insert_copy(int32_t index, const T* value);  // 35
    virtual T* insert(int32_t index, const T& value);  // 36
    // Inserts a default-made element before index and returns it.
    virtual T* insert_slot(int32_t index);  // 37
    virtual const T* get(int32_t index) const;  // 38
    virtual T take_at(int32_t index) { return indexed_take_at(*this, index); }  // 39
    // Grows or shrinks to n elements: new elements are default-made (zero
    // for plain types), dropped ones destroyed; n < 1 is clear.
    virtual void set_count(int32_t n);  // 40
    // Moves element from to position to; the elements between move down one.
    // Nothing happens unless from < to.
    virtual void move_up(int32_t from, int32_t to);  // 41
    // Moves element to to position from; the elements between move up one.
    // Nothing happens unless from < to.
    virtual void move_down(int32_t from, int32_t to);  // 42
    // Clears, then holds n default-made elements in fresh storage.
    virtual void allocate(int32_t n);  // 43
    // Sorts with the C library's quicksort (not stable).
    virtual void sort(Compare compare);  // 44
    // Exchanges two elements; nothing happens unless both indices are valid.
    virtual void swap(int32_t i, int32_t j);  // 45
    // Ends the program with "Vector<type>[index]\nmax_index = count - 1"
    // unless 0 <= index < count.
    virtual void check_index(int32_t index) const { indexed_check_index<T>(index, this->count_); }  // 46
    // Replaces the contents by copies of the other collection's elements.
    virtual void assign_from(const Collection<T>& other);  // 47

private:
    Slot* slot_of(int32_t index) const { return (Slot*)store_.slot(store_.front() + index); }
    T* element(int32_t index) { return Holder::element(*slot_of(index)); }
    const T* element(int32_t index) const { return Holder::element(*slot_of(index)); }
    T* element_or_null(intptr_t index);
    Slot* open_slot(int32_t index) { return (Slot*)store_.open_slot(this->count_, index); }
    static int compare_slots(const void* a, const void* b);

    // The comparison of the sort in progress: the C library's quicksort
    // passes no context to its comparison function.
    static inline Compare active_compare = nullptr;

    VectorStore store_;
};

template <typename T>
Vector<T>::Vector(Vector&& other) : Collection<T>(other), store_(sizeof(Slot))
{
    *this = std::move(other);
}

template <typename T>
Vector<T>& Vector<T>::operator=(const Vector& other)
{
    assign_from(other);
    return *this;
}

template <typename T>
Vector<T>& Vector<T>::operator=(Vector&& other)
{
    if (this == &other)
        return *this;
    clear();
    store_.take_over(other.store_, this->count_, other.count_);
    return *this;
}

template <typename T>
T* Vector<T>::element_or_null(intptr_t index)
{
    return cursor_index_valid(index, this->count_) ? element((int32_t)index) : nullptr;
}

template <typename T>
void Vector<T>::rewind(Cursor& cursor)
{
    cursor_rewind_index(cursor, this->count_);
}

template <typename T>
void Vector<T>::wind(Cursor& cursor)
{
    cursor_wind_index(cursor, this->count_);
}

template <typename T>
void Vector<T>::clear()
{
    store_.clear(this->count_, Holder::destroy_range);
}

template <typename T>
T* Vector<T>::at(int32_t index)
{
    check_index(index);
    return element(index);
}

template <typename T>
const T* Vector<T>::get(int32_t index) const
{
    check_index(index);
    return element(index);
}

template <typename T>
void Vector<T>::remove_range(int32_t first, int32_t last)
{
    if (!indexed_clamp_range(first, last, this->count_))
        return;
    if (first == 0 && last == this->count_ - 1)
        clear();
    else
        store_.remove_range(this->count_, first, last, Holder::destroy_range);
}

// The new element is made before its slot is opened: the value may be an
// element of this vector, whose slot the opening may move or reallocate.
template <typename T>
void Vector<T>::insert_copy(int32_t index, const T* value)
{
    Slot made = value ? Holder::make(*value) : Holder::make();
    *open_slot(index) = made;
}

template <typename T>
T* Vector<T>::insert(int32_t index, const T& value)
{
    Slot made = Holder::make(value);
    Slot* slot = open_slot(index);
    *slot = made;
    return Holder::element(*slot);
}

template <typename T>
T* Vector<T>::insert_slot(int32_t index)
{
    Slot* slot = open_slot(index);
    *slot = Holder::make();
    return Holder::element(*slot);
}

template <typename T>
void Vector<T>::move_up(int32_t from, int32_t to)
{
    check_index(from);
    check_index(to);
    if (from < to)
        store_.move_up(from, to);
}

template <typename T>
void Vector<T>::move_down(int32_t from, int32_t to)
{
    check_index(from);
    check_index(to);
    if (from < to)
        store_.move_down(from, to);
}

template <typename T>
void Vector<T>::allocate(int32_t n)
{
    clear();
    set_count(n);
}

template <typename T>
int Vector<T>::compare_slots(const void* a, const void* b)
{
    return active_compare(Holder::element(*(const Slot*)a), Holder::element(*(const Slot*)b));
}

template <typename T>
void Vector<T>::sort(Compare compare)
{
    if (this->count_ < 2)
        return;
    Compare outer = active_compare;
    active_compare = compare;
    qsort(slot_of(0), (size_t)this->count_, sizeof(Slot), compare_slots);
    active_compare = outer;
}

template <typename T>
void Vector<T>::swap(int32_t i, int32_t j)
{
    if (i >= 0 && j >= 0 && i < this->count_ && j < this->count_)
        store_.swap(i, j);
}

template <typename T>
void Vector<T>::assign_from(const Collection<T>& other)
{
    if (&other == this)
        return;
    clear();
    this->append_all(other);
}

template <typename T>
void Vector<T>::set_count(int32_t n)
{
    if (n < 1)
        clear();
    else
        store_.set_count(this->count_, n, Holder::destroy_range, Holder::make_range);
}
