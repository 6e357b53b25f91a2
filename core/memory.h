// Heap blocks for the whole program, with the process-wide out-of-memory handler.
#pragma once

#include <stddef.h>

// Every allocation of the program goes through these, so that none returns
// null: a failed allocation reports "Out Of Memory. ..." with the requested
// size and ends the program. Global operator new and delete use them too.
void* memory_allocate(size_t size);
void* memory_resize(void* block, size_t size);  // block may be null
void memory_free(void* block);                  // block may be null

// The one allocation allowed to fail: resizes the block or returns null and
// leaves the block unchanged, without invoking the handler.
void* memory_try_resize(void* block, size_t size);

// Reports the failed allocation of size bytes and ends the program.
[[noreturn]] void out_of_memory(size_t size);

// Formats the out-of-memory report into text (at least 1,024 bytes): the
// message with the size in decimal and hexadecimal, then a dump of 80 words
// of the call stack that starts with the markers 0x11223344 and 0x55667788.
void format_out_of_memory(char* text, size_t capacity, size_t size);
