// libFuzzer target: "qpkmake list" and "qpkmake verify" on a whole installer and its volume files.
#include "maker/installer_inspection.h"
#include "maker/installer_report.h"

#include "archive/layout.h"
#include "core/little_endian.h"
#include "core/memory.h"
#include "core/string.h"
#include "tests/fuzz/large_output.h"

#include <new>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

// The library replaces the global operator new and delete; the fuzzing engine
// also allocates with the nothrow forms, which must then come from the same
// heap as the delete that releases them.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }

namespace {

// The inspection reads an installer file and the volume files beside it,
// as the command does; each input is written into one scratch folder of
// this process. The seeds name their volumes after "setup.exe".
const int32_t MostVolumes = 3;

struct Scratch {
    String folder;
    String installer;
    String volumes[MostVolumes];
};

void remove_scratch();

Scratch& scratch()
{
    static Scratch s;
    if (s.folder.is_empty()) {
        char pattern[] = "/tmp/qpk-installer-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            abort();
        s.folder = pattern;
        s.installer = s.folder + "/setup.exe";
        for (int32_t i = 0; i < MostVolumes; ++i)
            s.volumes[i] = s.folder + "/" + String::formatted(VolumeNameFormat, "setup", FirstVolumeNumber + i);
        atexit(remove_scratch);
    }
    return s;
}

void remove_scratch()
{
    Scratch& s = scratch();
    unlink(s.installer.c_str());
    for (const String& volume : s.volumes)
        unlink(volume.c_str());
    rmdir(s.folder.c_str());
}

bool write_file(const String& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

// Splits the input into the volume files and the installer and writes
// them; volumes left by an earlier input are removed first. installer_at
// receives where the installer's bytes begin in data.
bool write_input(const uint8_t* data, size_t size, size_t& installer_at)
{
    Scratch& s = scratch();
    int32_t count = data[0] % (MostVolumes + 1);
    size_t at = 1;
    for (int32_t i = 0; i < MostVolumes; ++i) {
        unlink(s.volumes[i].c_str());
        if (i >= count || at + 2 > size)
            continue;
        size_t length = load_u16_le(data + at);
        at += 2;
        length = length < size - at ? length : size - at;
        if (!write_file(s.volumes[i], data + at, length))
            return false;
        at += length;
    }
    installer_at = at;
    return write_file(s.installer, data + at, size - at);
}

// Both reports are written as the commands write them, into a stream that
// keeps nothing, and the listing also as JSON.
void report(const InstallerInspection& inspection)
{
    FILE* out = fopen("/dev/null", "w");
    if (!out)
        abort();
    print_listing(out, inspection);
    print_verification(out, inspection);
    fclose(out);
    (void)listing_json(inspection);
}

}  // namespace

// The first byte gives the number of volume files (0 to 3); each follows as
// a 16-bit length and its bytes; the rest is the installer. A sound
// verdict must have no failed step, and a refusal must name its code.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x1000000)
        return 0;
    size_t installer_at = 0;
    if (!write_input(data, size, installer_at))
        abort();
    if (script_block_is_large(data + installer_at, (int32_t)(size - installer_at)))
        return 0;
    InstallerInspection inspection;
    bool sound = inspect_installer(scratch().installer.c_str(), inspection);
    if (sound != (inspection.failure == 0))
        __builtin_trap();
    report(inspection);
    return 0;
}
