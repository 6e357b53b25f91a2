// Heap blocks and the out-of-memory report.
#include "core/memory.h"

#include "core/fatal.h"
#include "core/text_format.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

void* memory_allocate(size_t size)
{
    void* block = malloc(size ? size : 1);
    if (!block)
        out_of_memory(size);
    return block;
}

void* memory_resize(void* block, size_t size)
{
    void* resized = realloc(block, size ? size : 1);
    if (!resized)
        out_of_memory(size);
    return resized;
}

void memory_free(void* block)
{
    free(block);
}

void* memory_try_resize(void* block, size_t size)
{
    return realloc(block, size ? size : 1);
}

// Copies words of the stack above this frame. The reads leave the frame on
// purpose, so they are kept away from the address sanitizer; the callers'
// frames always lie there, so the words are mapped.
__attribute__((noinline, no_sanitize_address)) static void read_stack(uint32_t* words, int count)
{
    volatile uint32_t markers[2] = { 0x11223344u, 0x55667788u };
    const volatile uint32_t* stack = markers;
    __asm__("" : "+r"(stack));  // the compiler must not reason about the array's bounds
    for (int i = 0; i < count; ++i)
        words[i] = stack[i];
}

void format_out_of_memory(char* text, size_t capacity, size_t size)
{
    int used = format_text(text, capacity,
        "Out Of Memory.  Make sure your hard drive is not full.\nRequested size = %u (0x%08X)\n\nStack contents:",
        (unsigned)size, (unsigned)size);
    uint32_t words[80];
    read_stack(words, 80);
    for (int i = 0; i < 80 && used > 0 && (size_t)used < capacity; ++i)
        used += format_text(text + used, capacity - used, "%c%08X", i % 8 == 0 ? '\r' : ' ', (unsigned)words[i]);
}

void out_of_memory(size_t size)
{
    static char text[1024];
    format_out_of_memory(text, sizeof text, size);
    fatal_error(text);
}

void* operator new(size_t size) { return memory_allocate(size); }
void* operator new[](size_t size) { return memory_allocate(size); }
void operator delete(void* block) noexcept { memory_free(block); }
void operator delete[](void* block) noexcept { memory_free(block); }
void operator delete(void* block, size_t) noexcept { memory_free(block); }
void operator delete[](void* block, size_t) noexcept { memory_free(block); }
