// Vector<T>: the indexable sequence, stored as a gap buffer of slots with free room at both ends.
#pragma once

#include "core/collection.h"
#include "core/indexed_operations.h"
#include "core/memory.h"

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
    static void destroy(T&) {}
    static T* element(T& slot) { return &slot; }
    static const T* element(const T& slot) { return &slot; }
};

template <typename T>
struct VectorSlot<T, false> {
    typedef T* Type;
    static T* make() { return new T(); }
    static T* make(const T& value) { return new T(value); }
    static void destroy(T*& slot) { delete slot; }
    static T* element(T* slot) { return slot; }
};

// The elements occupy slots front_ .. front_ + count - 1 of an array of
// capacity_ slots, with free room on both sides, so adding and removing at
// either end rarely moves anything and a change in the middle moves only the
// smaller side. Cursor fields hold indices: -1 for none, cursor_past_last in
// next after the last element.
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

    Vector() {}
    Vector(const Vector& other) : Collection<T>(other) { this->append_all(other); }
    Vector(Vector&& other);
    Vector& operator=(const Vector& other);
    Vector& operator=(Vector&& other);
    ~Vector() override { Vector::clear(); }

    // The storage, for checking the placement rules: the slot array's
    // length and the index of the slot that holds element 0.
    int32_t capacity() const { return capacity_; }
    int32_t front_index() const { return front_; }
    // The capacity chosen for n elements: half as much again, at least 6;
    // past 2,048 slots the step is a fixed 2,048 slots instead.
    static int32_t capacity_for(int32_t n);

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
    void rotate_forward(int32_t n) override;
    void rotate_backward(int32_t n) override;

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
    virtual void forget();  // 34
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
    T* element(int32_t index) { return Holder::element(slots[front_ + index]); }
    const T* element(int32_t index) const { return Holder::element(slots[front_ + index]); }
    T* element_or_null(intptr_t index);
    void resize_slots(int32_t new_capacity);
    void move_elements(int32_t new_front);
    void relocate(int32_t new_capacity, int32_t new_front);
    void rebuild_rotated(int32_t steps);
    Slot* open_slot(int32_t index);
    static int compare_slots(const void* a, const void* b);

    // The comparison of the sort in progress: the C library's quicksort
    // passes no context to its comparison function.
    static inline Compare active_compare = nullptr;

    Slot* slots = nullptr;
    int32_t front_ = 0;
    int32_t capacity_ = 0;
};

template <typename T>
Vector<T>::Vector(Vector&& other) : Collection<T>(other)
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
    slots = other.slots;
    front_ = other.front_;
    capacity_ = other.capacity_;
    this->count_ = other.count_;
    other.forget();
    return *this;
}

template <typename T>
int32_t Vector<T>::capacity_for(int32_t n)
{
    int64_t wanted = (int64_t)n * 3 / 2;
    if (wanted < 6)
        wanted = 6;
    if (wanted > 2048)
        wanted = (int64_t)n + 2048;
    return wanted > INT32_MAX ? INT32_MAX : (int32_t)wanted;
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
    for (int32_t i = 0; i < this->count_; ++i)
        Holder::destroy(slots[front_ + i]);
    memory_free(slots);
    forget();
}

// Uses the free room behind the elements when it holds the n slots to be
// moved; otherwise rebuilds the buffer in rotated order.
template <typename T>
void Vector<T>::rotate_forward(int32_t n)
{
    int32_t count = this->count_;
    if (count < 2)
        return;
    int32_t steps = n % count;
    if (steps < 0) {
        rotate_backward(-steps);
        return;
    }
    if (steps == 0)
        return;
    if (capacity_ - (front_ + count) >= steps) {
        memcpy(slots + front_ + count, slots + front_, (size_t)steps * sizeof(Slot));
        front_ += steps;
    } else {
        rebuild_rotated(steps);
    }
}

// The mirror image of rotate_forward, using the free room in front.
template <typename T>
void Vector<T>::rotate_backward(int32_t n)
{
    int32_t count = this->count_;
    if (count < 2)
        return;
    int32_t steps = n % count;
    if (steps < 0) {
        rotate_forward(-steps);
        return;
    }
    if (steps == 0)
        return;
    if (front_ >= steps) {
        memcpy(slots + front_ - steps, slots + front_ + count - steps, (size_t)steps * sizeof(Slot));
        front_ -= steps;
    } else {
        rebuild_rotated(count - steps);
    }
}

// Copies the elements, rotated forward by steps, into a new slot array that
// is never smaller than the old one and has room for the next rotations,
// with a quarter of its free room in front.
template <typename T>
void Vector<T>::rebuild_rotated(int32_t steps)
{
    int32_t count = this->count_;
    int32_t new_capacity = capacity_for(count + steps);
    if (new_capacity < capacity_)
        new_capacity = capacity_;
    int32_t new_front = (new_capacity - count) / 4;
    Slot* fresh = (Slot*)memory_allocate((size_t)new_capacity * sizeof(Slot));
    memcpy(fresh + new_front, slots + front_ + steps, (size_t)(count - steps) * sizeof(Slot));
    memcpy(fresh + new_front + count - steps, slots + front_, (size_t)steps * sizeof(Slot));
    memory_free(slots);
    slots = fresh;
    front_ = new_front;
    capacity_ = new_capacity;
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

// The smaller side moves: a range at the front only advances front_, a
// range at the back moves nothing, and in the middle whichever of the two
// remaining stretches is shorter closes the gap.
template <typename T>
void Vector<T>::remove_range(int32_t first, int32_t last)
{
    int32_t count = this->count_;
    if (!indexed_clamp_range(first, last, count))
        return;
    if (first == 0 && last == count - 1) {
        clear();
        return;
    }
    for (int32_t i = first; i <= last; ++i)
        Holder::destroy(slots[front_ + i]);
    int32_t removed = last - first + 1;
    int32_t behind = count - 1 - last;
    if (first == 0) {
        front_ += removed;
    } else if (behind > 0 && behind < first) {
        memmove(slots + front_ + first, slots + front_ + last + 1, (size_t)behind * sizeof(Slot));
    } else if (behind > 0) {
        memmove(slots + front_ + removed, slots + front_, (size_t)first * sizeof(Slot));
        front_ += removed;
    }
    this->count_ = count - removed;
}

template <typename T>
void Vector<T>::forget()
{
    this->count_ = 0;
    slots = nullptr;
    front_ = 0;
    capacity_ = 0;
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
    if (from >= to)
        return;
    Slot moving = slots[front_ + from];
    memmove(slots + front_ + from, slots + front_ + from + 1, (size_t)(to - from) * sizeof(Slot));
    slots[front_ + to] = moving;
}

template <typename T>
void Vector<T>::move_down(int32_t from, int32_t to)
{
    check_index(from);
    check_index(to);
    if (from >= to)
        return;
    Slot moving = slots[front_ + to];
    memmove(slots + front_ + from + 1, slots + front_ + from, (size_t)(to - from) * sizeof(Slot));
    slots[front_ + from] = moving;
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
    qsort(slots + front_, (size_t)this->count_, sizeof(Slot), compare_slots);
    active_compare = outer;
}

template <typename T>
void Vector<T>::swap(int32_t i, int32_t j)
{
    if (i < 0 || j < 0 || i >= this->count_ || j >= this->count_)
        return;
    Slot held = slots[front_ + i];
    slots[front_ + i] = slots[front_ + j];
    slots[front_ + j] = held;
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
void Vector<T>::resize_slots(int32_t new_capacity)
{
    slots = (Slot*)memory_resize(slots, (size_t)new_capacity * sizeof(Slot));
    capacity_ = new_capacity;
}

template <typename T>
void Vector<T>::move_elements(int32_t new_front)
{
    memmove(slots + new_front, slots + front_, (size_t)this->count_ * sizeof(Slot));
    front_ = new_front;
}

template <typename T>
void Vector<T>::relocate(int32_t new_capacity, int32_t new_front)
{
    Slot* fresh = (Slot*)memory_allocate((size_t)new_capacity * sizeof(Slot));
    memcpy(fresh + new_front, slots + front_, (size_t)this->count_ * sizeof(Slot));
    memory_free(slots);
    slots = fresh;
    front_ = new_front;
    capacity_ = new_capacity;
}

// Makes room for one slot before index and returns it, unfilled. A full
// buffer grows first. An append that finds no room behind shifts the
// elements towards the front, leaving an eighth of the free room there; a
// prepend that finds no room in front shifts them back, leaving a quarter of
// the free room (plus the new slot) there; in the middle the cheaper side
// moves.
template <typename T>
typename Vector<T>::Slot* Vector<T>::open_slot(int32_t index)
{
    int32_t count = this->count_;
    if (capacity_ <= count) {
        bool fresh = !slots;
        resize_slots(capacity_for(count + 1));
        if (fresh)
            front_ = (capacity_ - (count + 1)) / 4;
    }
    Slot* slot;
    if (index >= count) {
        if (front_ + count >= capacity_)
            move_elements((capacity_ - count) / 8);
        slot = slots + front_ + count;
    } else if (index <= 0) {
        if (front_ == 0)
            move_elements(1 + (capacity_ - (count + 1)) / 4);
        --front_;
        slot = slots + front_;
    } else if (front_ == 0 || (index >= count / 2 && front_ + count < capacity_)) {
        memmove(slots + front_ + index + 1, slots + front_ + index, (size_t)(count - index) * sizeof(Slot));
        slot = slots + front_ + index;
    } else {
        memmove(slots + front_ - 1, slots + front_, (size_t)index * sizeof(Slot));
        --front_;
        slot = slots + front_ + index;
    }
    ++this->count_;
    return slot;
}

// Dropped elements are destroyed first; then the storage is grown, or
// replaced by a smaller array when it would waste more than 2,047 slots,
// and the elements are recentred when they would run past its end; last
// the new elements are made.
template <typename T>
void Vector<T>::set_count(int32_t n)
{
    if (n < 1) {
        clear();
        return;
    }
    for (int32_t i = n; i < this->count_; ++i)
        Holder::destroy(slots[front_ + i]);
    int32_t kept = n < this->count_ ? n : this->count_;
    this->count_ = kept;
    int32_t wanted = capacity_for(n);
    if (n > capacity_) {
        bool fresh = !slots;
        resize_slots(wanted);
        if (fresh)
            front_ = (capacity_ - n) / 4;
    } else if (capacity_ - wanted >= 2048) {
        relocate(wanted, (wanted - n) / 4);
    }
    if (front_ + n > capacity_)
        move_elements((capacity_ - n) / 4);
    for (int32_t i = kept; i < n; ++i)
        slots[front_ + i] = Holder::make();
    this->count_ = n;
}
