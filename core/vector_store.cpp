// The untyped gap buffer behind every Vector<T>: walking, placement, growth, rotation and removal, once for all element types.
#include "core/vector_store.h"

#include "core/indexed_operations.h"
#include "core/memory.h"

#include <string.h>

int32_t VectorStore::capacity_for(int32_t n)
{
    int64_t wanted = (int64_t)n * 3 / 2;
    if (wanted < 6)
        wanted = 6;
    if (wanted > 2048)
        wanted = (int64_t)n + 2048;
    return wanted > INT32_MAX ? INT32_MAX : (int32_t)wanted;
}

void* VectorStore::element_in(void* slot) const
{
    return kind_->holds_pointers ? *(void**)slot : slot;
}

void* VectorStore::element(int32_t index) const
{
    return element_in(slot_of(index));
}

void* VectorStore::element_or_null(intptr_t index) const
{
    return cursor_index_valid(index, *count_) ? element((int32_t)index) : nullptr;
}

void VectorStore::rewind(Cursor& cursor) const
{
    cursor_rewind_index(cursor, *count_);
}

void VectorStore::wind(Cursor& cursor) const
{
    cursor_wind_index(cursor, *count_);
}

void* VectorStore::first(Cursor& cursor)
{
    return indexed_first(*this, cursor);
}

void* VectorStore::next(Cursor& cursor)
{
    return indexed_next(*this, cursor);
}

void* VectorStore::last(Cursor& cursor)
{
    return indexed_last(*this, cursor);
}

void* VectorStore::previous(Cursor& cursor)
{
    return indexed_previous(*this, cursor);
}

void* VectorStore::front() const
{
    return element_or_null(0);
}

void* VectorStore::back() const
{
    return element_or_null(*count_ - 1);
}

void* VectorStore::current(Cursor& cursor) const
{
    return element_or_null(cursor.current);
}

void* VectorStore::peek_next(Cursor& cursor) const
{
    return element_or_null(cursor.next);
}

void* VectorStore::peek_previous(Cursor& cursor) const
{
    return element_or_null(cursor.previous);
}

void* VectorStore::random() const
{
    return indexed_random(*this);
}

void VectorStore::check_index(int32_t index) const
{
    check_element_index(index, *count_, kind_->type_name());
}

void* VectorStore::at(int32_t index) const
{
    check_index(index);
    return element(index);
}

void VectorStore::clear()
{
    if (*count_ > 0)
        kind_->destroy(slot(front_), *count_);
    memory_free(slots_);
    forget();
}

void VectorStore::forget()
{
    *count_ = 0;
    slots_ = nullptr;
    front_ = 0;
    capacity_ = 0;
}

void VectorStore::take_over(VectorStore& other)
{
    slots_ = other.slots_;
    front_ = other.front_;
    capacity_ = other.capacity_;
    *count_ = *other.count_;
    other.forget();
}

void VectorStore::remove_current(Cursor& cursor)
{
    indexed_remove_current(*this, cursor);
}

void VectorStore::remove_first(int32_t n)
{
    indexed_remove_first(*this, n);
}

bool VectorStore::remove_front()
{
    return indexed_remove_front(*this);
}

void VectorStore::remove_last(int32_t n)
{
    indexed_remove_last(*this, n);
}

bool VectorStore::remove_back()
{
    return indexed_remove_back(*this);
}

void VectorStore::keep_first(int32_t n)
{
    indexed_keep_first(*this, n);
}

void VectorStore::keep_last(int32_t n)
{
    indexed_keep_last(*this, n);
}

void VectorStore::remove_range(int32_t first, int32_t last)
{
    if (!indexed_clamp_range(first, last, *count_))
        return;
    if (first == 0 && last == *count_ - 1)
        clear();
    else
        remove_inner_range(first, last);
}

// The smaller side moves: a range at the front only advances the front, a
// range at the back moves nothing, and in the middle whichever of the two
// remaining stretches is shorter closes the gap.
void VectorStore::remove_inner_range(int32_t first, int32_t last)
{
    int32_t removed = last - first + 1;
    kind_->destroy(slot_of(first), removed);
    int32_t behind = *count_ - 1 - last;
    if (first == 0) {
        front_ += removed;
    } else if (behind > 0 && behind < first) {
        memmove(slot_of(first), slot_of(last + 1), bytes(behind));
    } else if (behind > 0) {
        memmove(slot_of(removed), slot_of(0), bytes(first));
        front_ += removed;
    }
    *count_ -= removed;
}

// Uses the free room behind the elements when it holds the n slots to be
// moved; otherwise rebuilds the buffer in rotated order.
void VectorStore::rotate_forward(int32_t n)
{
    int32_t count = *count_;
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
        memcpy(slot_of(count), slot_of(0), bytes(steps));
        front_ += steps;
    } else {
        rebuild_rotated(steps);
    }
}

// The mirror image of rotate_forward, using the free room in front.
void VectorStore::rotate_backward(int32_t n)
{
    int32_t count = *count_;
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
        memcpy(slot_of(-steps), slot_of(count - steps), bytes(steps));
        front_ -= steps;
    } else {
        rebuild_rotated(count - steps);
    }
}

// Copies the elements, rotated forward by steps, into a new slot array that
// is never smaller than the old one and has room for the next rotations,
// with a quarter of its free room in front.
void VectorStore::rebuild_rotated(int32_t steps)
{
    int32_t count = *count_;
    int32_t new_capacity = capacity_for(count + steps);
    if (new_capacity < capacity_)
        new_capacity = capacity_;
    int32_t new_front = (new_capacity - count) / 4;
    char* fresh = (char*)memory_allocate(bytes(new_capacity));
    memcpy(fresh + bytes(new_front), slot_of(steps), bytes(count - steps));
    memcpy(fresh + bytes(new_front + count - steps), slot_of(0), bytes(steps));
    memory_free(slots_);
    slots_ = fresh;
    front_ = new_front;
    capacity_ = new_capacity;
}

void VectorStore::move_up(int32_t from, int32_t to)
{
    check_index(from);
    check_index(to);
    if (from >= to)
        return;
    char moving[sizeof(void*)];
    memcpy(moving, slot_of(from), (size_t)kind_->width);
    memmove(slot_of(from), slot_of(from + 1), bytes(to - from));
    memcpy(slot_of(to), moving, (size_t)kind_->width);
}

void VectorStore::move_down(int32_t from, int32_t to)
{
    check_index(from);
    check_index(to);
    if (from >= to)
        return;
    char moving[sizeof(void*)];
    memcpy(moving, slot_of(to), (size_t)kind_->width);
    memmove(slot_of(from + 1), slot_of(from), bytes(to - from));
    memcpy(slot_of(from), moving, (size_t)kind_->width);
}

void VectorStore::swap(int32_t i, int32_t j)
{
    if (!cursor_index_valid(i, *count_) || !cursor_index_valid(j, *count_))
        return;
    char held[sizeof(void*)];
    memcpy(held, slot_of(i), (size_t)kind_->width);
    memcpy(slot_of(i), slot_of(j), (size_t)kind_->width);
    memcpy(slot_of(j), held, (size_t)kind_->width);
}

void VectorStore::resize_slots(int32_t new_capacity)
{
    slots_ = (char*)memory_resize(slots_, bytes(new_capacity));
    capacity_ = new_capacity;
}

void VectorStore::move_elements(int32_t new_front)
{
    memmove(slot(new_front), slot_of(0), bytes(*count_));
    front_ = new_front;
}

void VectorStore::relocate(int32_t new_capacity, int32_t new_front)
{
    char* fresh = (char*)memory_allocate(bytes(new_capacity));
    memcpy(fresh + bytes(new_front), slot_of(0), bytes(*count_));
    memory_free(slots_);
    slots_ = fresh;
    front_ = new_front;
    capacity_ = new_capacity;
}

// A full buffer grows first. An append that finds no room behind shifts the
// elements towards the front, leaving an eighth of the free room there; a
// prepend that finds no room in front shifts them back, leaving a quarter of
// the free room (plus the new slot) there; in the middle the cheaper side
// moves.
void* VectorStore::open_slot(int32_t index)
{
    int32_t count = *count_;
    if (capacity_ <= count) {
        bool fresh = !slots_;
        resize_slots(capacity_for(count + 1));
        if (fresh)
            front_ = (capacity_ - (count + 1)) / 4;
    }
    int32_t at;
    if (index >= count) {
        if (front_ + count >= capacity_)
            move_elements((capacity_ - count) / 8);
        at = front_ + count;
    } else if (index <= 0) {
        if (front_ == 0)
            move_elements(1 + (capacity_ - (count + 1)) / 4);
        at = --front_;
    } else if (front_ == 0 || (index >= count / 2 && front_ + count < capacity_)) {
        memmove(slot_of(index + 1), slot_of(index), bytes(count - index));
        at = front_ + index;
    } else {
        memmove(slot_of(-1), slot_of(0), bytes(index));
        at = --front_ + index;
    }
    ++*count_;
    return slot(at);
}

// The new element is made before its slot is opened: the value may be an
// element of this vector, whose slot the opening may move or reallocate.
void* VectorStore::insert(int32_t index, const void* value)
{
    void* made;
    kind_->make_copy(&made, value);
    void* slot = open_slot(index);
    memcpy(slot, &made, (size_t)kind_->width);
    return element_in(slot);
}

void* VectorStore::append(const void* value)
{
    return insert(*count_, value);
}

void* VectorStore::prepend(const void* value)
{
    return insert(0, value);
}

void* VectorStore::insert_slot(int32_t index)
{
    void* slot = open_slot(index);
    kind_->make(slot, 1);
    return element_in(slot);
}

void* VectorStore::push_back()
{
    return insert_slot(*count_);
}

void* VectorStore::at_grow(int32_t n)
{
    return indexed_at_grow(*this, n);
}

void VectorStore::set_count(int32_t n)
{
    if (n < 1)
        clear();
    else
        resize_to(n);
}

void VectorStore::allocate(int32_t n)
{
    clear();
    set_count(n);
}

// Dropped elements are destroyed first; then the storage is grown, or
// replaced by a smaller array when it would waste more than 2,047 slots,
// and the elements are recentred when they would run past its end; last
// the new elements are made.
void VectorStore::resize_to(int32_t n)
{
    if (n < *count_)
        kind_->destroy(slot_of(n), *count_ - n);
    int32_t kept = n < *count_ ? n : *count_;
    *count_ = kept;
    int32_t wanted = capacity_for(n);
    if (n > capacity_) {
        bool fresh = !slots_;
        resize_slots(wanted);
        if (fresh)
            front_ = (capacity_ - n) / 4;
    } else if (capacity_ - wanted >= 2048) {
        relocate(wanted, (wanted - n) / 4);
    }
    if (front_ + n > capacity_)
        move_elements((capacity_ - n) / 4);
    if (n > kept)
        kind_->make(slot_of(kept), n - kept);
    *count_ = n;
}
