// Writes the seeds of the installer fuzz test: the demo product built on a small crafted engine stub.
// The folder is created when missing; seeds already there are overwritten.
// Each seed is laid out as installer_fuzz.cpp reads its input.
#include "archive/layout.h"
#include "core/little_endian.h"
#include "core/string.h"
#include "maker/installer_builder.h"
#include "maker/installer_inspection.h"
#include "maker/project.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool write_file(const String& path, const String& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.c_str(), 1, (size_t)bytes.length(), f) == (size_t)bytes.length();
    return fclose(f) == 0 && ok;
}

// The engine's own image would make every seed some hundred kilobytes; the
// readers need only its PE headers, so the stub is a PE32 image of four
// small sections: MZ header, "PE\0\0", the alignments, SizeOfHeaders,
// SizeOfImage and the section table.
String small_stub()
{
    const int32_t p = 0x80, sections = 4;
    const uint32_t headers = 0x400, fa = 0x200, sa = 0x200;
    String out;
    out.set_length((int32_t)(headers + sections * fa));
    memset(out.data(), 0, (size_t)out.length());
    out.copy_in("MZ", 0, 2);
    out.put_int32(0x3C, p);
    out.copy_in("PE\0\0", p, 4);
    out.put_int16(p + 4, PeMachineI386);
    out.put_int16(p + 6, sections);
    out.put_int16(p + 20, 0xE0);
    out.put_int16(p + 24, PeOptionalMagic32);
    out.put_int32(p + 0x38, sa);
    out.put_int32(p + 0x3C, fa);
    out.put_int32(p + 0x50, sa * (sections + 1));
    out.put_int32(p + 0x54, headers);
    for (int32_t i = 0; i < sections; ++i) {
        int32_t e = p + 24 + 0xE0 + 40 * i;
        String name = String::formatted(".s%d", i);
        out.copy_in(name.c_str(), e, name.length());
        out.put_int32(e + 8, fa);
        out.put_int32(e + 12, sa * (uint32_t)(i + 1));
        out.put_int32(e + 16, fa);
        out.put_int32(e + 20, headers + i * fa);
    }
    return out;
}

// The input of one trial: the volume count, each volume behind its 16-bit
// length, then the installer.
String seed_of(const BuiltInstaller& built)
{
    String seed((char)built.volumes.count());
    for (int32_t i = 0; i < built.volumes.count(); ++i) {
        char length[2];
        store_u16_le(length, (uint16_t)built.volumes.get(i)->length());
        seed.append(length, 2);
        seed.append(*built.volumes.get(i));
    }
    seed.append(built.installer);
    return seed;
}

// Builds the demo with the volume size given (0: none), checks that the
// inspection passes it whole, as the seed must be worth fuzzing from, and
// writes the seed.
bool write_demo_seed(const char* dir, const char* name, int64_t volume_size, String& error)
{
    Project project;
    if (!load_project(QPK_SOURCE_DIR "/examples/demo/demo.qpk", project, error))
        return false;
    BuildSettings settings;
    settings.output_path = String::formatted("%s/setup.exe", dir);
    settings.volume_size = volume_size;
    settings.level = 1;
    BuiltInstaller built;
    if (!build_installer(project, small_stub(), settings, built, error)
        || !write_installer(built, settings.output_path.c_str(), error))
        return false;
    InstallerInspection inspection;
    bool sound = inspect_installer(settings.output_path.c_str(), inspection);
    unlink(settings.output_path.c_str());
    for (int32_t i = 0; i < built.volume_names.count(); ++i)
        unlink(built.volume_names.get(i)->c_str());
    if (!sound) {
        error.format("the inspection refuses the %s seed with code %d", name, inspection.failure);
        return false;
    }
    if (built.volumes.count() > 3 || !write_file(String::formatted("%s/%s", dir, name), seed_of(built))) {
        error.format("cannot write the %s seed into %s", name, dir);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: installer_seeds DIR\n");
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "installer_seeds: cannot create %s\n", argv[1]);
        return 1;
    }
    String error;
    if (!write_demo_seed(argv[1], "demo", 0, error) || !write_demo_seed(argv[1], "volumes", 5632, error)) {
        fprintf(stderr, "installer_seeds: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
