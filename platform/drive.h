// Drives: their type, free space and cluster size.
#pragma once

#include <stdint.h>

// The platform's drive types (GetDriveTypeA).
enum DriveType : int32_t {
    DriveUnknown = 0,
    DriveNoRootDir = 1,    // no such drive
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
    DriveRamDisk = 6,
};

// The type of the drive "X:\\" formed from the name's first byte.
int32_t drive_type(const char* name);

// The drive's free and total bytes (root like "C:\\"); either output may be
// null. Uses GetDiskFreeSpaceExA where the system has it (free space beyond
// 2 GB), otherwise the classic GetDiskFreeSpaceA. False, with the outputs
// unchanged, when the platform fails.
bool disk_space(const char* root, int64_t* free, int64_t* total);

// The free bytes of the drive of the name's first byte; -1 when that byte is
// not a letter or the drive cannot be asked.
int64_t free_space(const char* name);

// Sectors per cluster times bytes per sector of the drive of the name's
// first byte; -1 when that byte is not a letter or the drive cannot be asked.
int32_t cluster_size(const char* name);
