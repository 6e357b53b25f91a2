// The kernel functions that early Windows 95 lacks, looked up by name on first use.
#pragma once

#include <stdint.h>

// The platform's MoveFileExA and GetDiskFreeSpaceExA. The 64-bit counts are
// ULARGE_INTEGERs on the platform side, which have the same layout.
typedef int(__stdcall* MoveFileExFunction)(const char* existing, const char* replacement, unsigned long flags);
typedef int(__stdcall* DiskFreeSpaceExFunction)(const char* root, uint64_t* available_to_caller,
                                                uint64_t* total, uint64_t* total_free);

// The functions' addresses from "kernel32.dll", or null where the system does
// not have them. Both are resolved together by the first call of either.
MoveFileExFunction move_file_ex_function();
DiskFreeSpaceExFunction disk_free_space_ex_function();

// Drops GetDiskFreeSpaceExA for the rest of the run, for a system that exports
// it without implementing it; disk_free_space_ex_function then answers null.
void forget_disk_free_space_ex();
