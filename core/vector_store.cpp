// The slot buffer behind every Vector<T>: placement, growth and rotation, once for all element types.
#include "core/vector_store.h"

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

void VectorStore::clear(int32_t& count, SlotAction destroy)
{
    if (count > 0)
        destroy(slot(front_), count);
    memory_free(slots_);
    forget(count);
}

void VectorStore::forget(int32_t& count)
{
    count = 0;
    slots_ = nullptr;
    front_ = 0;
    capacity_ = 0;
}

void VectorStore::take_over(VectorStore& other, int32_t& count, int32_t& other_count)
{
    slots_ = other.slots_;
    front_ = other.front_;
    capacity_ = other.capacity_;
    count = other_count;
    other.forget(other_count);
}

// Uses the free room behind the elements when it holds the n slots to be
// moved; otherwise rebuilds the buffer in rotated order.
void VectorStore::rotate_forward(int32_t count, int32_t n)
{
    if (count < 2)
        return;
    int32_t steps = n % count;
    if (steps < 0) {
        rotate_backward(count, -steps);
        return;
    }
    if (steps == 0)
        return;
    if (capacity_ - (front_ + count) >= steps) {
        memcpy(slot(front_ + count), slot(front_), bytes(steps));
        front_ += steps;
    } else {
        rebuild_rotated(count, steps);
    }
}

// The mirror image of rotate_forward, using the free room in front.
void VectorStore::rotate_backward(int32_t count, int32_t n)
{
    if (count < 2)
        return;
    int32_t steps = n % count;
    if (steps < 0) {
        rotate_forward(count, -steps);
        return;
    }
    if (steps == 0)
        return;
    if (front_ >= steps) {
        memcpy(slot(front_ - steps), slot(front_ + count - steps), bytes(steps));
        front_ -= steps;
    } else {
        rebuild_rotated(count, count - steps);
    }
}

// Copies the elements, rotated forward by steps, into a new slot array that
// is never smaller than the old one and has room for the next rotations,
// with a quarter of its free room in front.
void VectorStore::rebuild_rotated(int32_t count, int32_t steps)
{
    int32_t new_capacity = capacity_for(count + steps);
    if (new_capacity < capacity_)
        new_capacity = capacity_;
    int32_t new_front = (new_capacity - count) / 4;
    char* fresh = (char*)memory_allocate(bytes(new_capacity));
    memcpy(fresh + bytes(new_front), slot(front_ + steps), bytes(count - steps));
    memcpy(fresh + bytes(new_front + count - steps), slot(front_), bytes(steps));
    memory_free(slots_);
    slots_ = fresh;
    front_ = new_front;
    capacity_ = new_capacity;
}

// The smaller side moves: a range at the front only advances the front, a
// range at the back moves nothing, and in the middle whichever of the two
// remaining stretches is shorter closes the gap.
void VectorStore::remove_range(int32_t& count, int32_t first, int32_t last, SlotAction destroy)
{
    int32_t removed = last - first + 1;
    destroy(slot(front_ + first), removed);
    int32_t behind = count - 1 - last;
    if (first == 0) {
        front_ += removed;
    } else if (behind > 0 && behind < first) {
        memmove(slot(front_ + first), slot(front_ + last + 1), bytes(behind));
    } else if (behind > 0) {
        memmove(slot(front_ + removed), slot(front_), bytes(first));
        front_ += removed;
    }
    count -= removed;
}

void VectorStore::move_up(int32_t from, int32_t to)
{
    char moving[sizeof(void*)];
    memcpy(moving, slot(front_ + from), (size_t)width_);
    memmove(slot(front_ + from), slot(front_ + from + 1), bytes(to - from));
    memcpy(slot(front_ + to), moving, (size_t)width_);
}

void VectorStore::move_down(int32_t from, int32_t to)
{
    char moving[sizeof(void*)];
    memcpy(moving, slot(front_ + to), (size_t)width_);
    memmove(slot(front_ + from + 1), slot(front_ + from), bytes(to - from));
    memcpy(slot(front_ + from), moving, (size_t)width_);
}

void VectorStore::swap(int32_t i, int32_t j)
{
    char held[sizeof(void*)];
    memcpy(held, slot(front_ + i), (size_t)width_);
    memcpy(slot(front_ + i), slot(front_ + j), (size_t)width_);
    memcpy(slot(front_ + j), held, (size_t)width_);
}

void VectorStore::resize_slots(int32_t new_capacity)
{
    slots_ = (char*)memory_resize(slots_, bytes(new_capacity));
    capacity_ = new_capacity;
}

void VectorStore::move_elements(int32_t count, int32_t new_front)
{
    memmove(slot(new_front), slot(front_), bytes(count));
    front_ = new_front;
}

void VectorStore::relocate(int32_t count, int32_t new_capacity, int32_t new_front)
{
    char* fresh = (char*)memory_allocate(bytes(new_capacity));
    memcpy(fresh + bytes(new_front), slot(front_), bytes(count));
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
void* VectorStore::open_slot(int32_t& count, int32_t index)
{
    if (capacity_ <= count) {
        bool fresh = !slots_;
        resize_slots(capacity_for(count + 1));
        if (fresh)
            front_ = (capacity_ - (count + 1)) / 4;
    }
    int32_t at;
    if (index >= count) {
        if (front_ + count >= capacity_)
            move_elements(count, (capacity_ - count) / 8);
        at = front_ + count;
    } else if (index <= 0) {
        if (front_ == 0)
            move_elements(count, 1 + (capacity_ - (count + 1)) / 4);
        at = --front_;
    } else if (front_ == 0 || (index >= count / 2 && front_ + count < capacity_)) {
        memmove(slot(front_ + index + 1), slot(front_ + index), bytes(count - index));
        at = front_ + index;
    } else {
        memmove(slot(front_ - 1), slot(front_), bytes(index));
        at = --front_ + index;
    }
    ++count;
    return slot(at);
}

// Dropped elements are destroyed first; then the storage is grown, or
// replaced by a smaller array when it would waste more than 2,047 slots,
// and the elements are recentred when they would run past its end; last
// the new elements are made.
void VectorStore::set_count(int32_t& count, int32_t n, SlotAction destroy, SlotAction make)
{
    if (n < count)
        destroy(slot(front_ + n), count - n);
    int32_t kept = n < count ? n : count;
    count = kept;
    int32_t wanted = capacity_for(n);
    if (n > capacity_) {
        bool fresh = !slots_;
        resize_slots(wanted);
        if (fresh)
            front_ = (capacity_ - n) / 4;
    } else if (capacity_ - wanted >= 2048) {
        relocate(count, wanted, (wanted - n) / 4);
    }
    if (front_ + n > capacity_)
        move_elements(count, (capacity_ - n) / 4);
    if (n > kept)
        make(slot(front_ + kept), n - kept);
    count = n;
}
