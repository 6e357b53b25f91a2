// Writes the seeds of the picture fuzz test: ".bmp" files and the packed pictures the maker makes of them.
// The folder is created when missing; seeds already there are overwritten.
// Each seed starts with the byte that selects its path in bitmap_fuzz.cpp.
#include "core/string.h"
#include "maker/background_picture.h"
#include "tests/support/bmp_files.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

bool write_seed(const char* dir, const char* name, char mode, const String& bytes)
{
    String seed(mode);
    seed.append(bytes);
    String path = String::formatted("%s/%s-%d", dir, name, mode);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(seed.c_str(), 1, (size_t)seed.length(), f) == (size_t)seed.length();
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: bitmap_seeds DIR\n");
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "bitmap_seeds: cannot create %s\n", argv[1]);
        return 1;
    }
    struct Seed {
        const char* name;
        BmpSpec spec;
    };
    const Seed seeds[] = {
        { "info24", { false, 3, 2, 24, 0, 0 } }, { "topdown24", { false, 5, -3, 24, 0, 0 } },
        { "info8", { false, 5, 3, 8, 0, 0 } },   { "used4", { false, 7, 2, 4, 3, 0 } },
        { "info32", { false, 2, 2, 32, 0, 0 } }, { "info16", { false, 3, 1, 16, 2, 0 } },
        { "core1", { true, 33, 2, 1, 0, 0 } },   { "core24", { true, 2, 2, 24, 0, 0 } },
    };
    for (const Seed& seed : seeds) {
        String file = bmp_file(seed.spec), packed, reason;
        if (!pack_bmp_file(file, packed, reason)) {
            fprintf(stderr, "bitmap_seeds: the maker refuses the %s seed: %s\n", seed.name, reason.c_str());
            return 1;
        }
        if (!write_seed(argv[1], seed.name, 0, packed) || !write_seed(argv[1], seed.name, 1, file)) {
            fprintf(stderr, "bitmap_seeds: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
