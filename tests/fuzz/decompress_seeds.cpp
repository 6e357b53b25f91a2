// Writes the seed blocks of the decoder's fuzz test: the encoder's output for a few kinds of data.
// The folder is created when missing; seeds already there are overwritten.
#include "core/string.h"
#include "maker/encoder.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

// The level becomes part of the file name, so the same input packed at different levels does not
// overwrite itself.
bool write_seed(const char* dir, const char* name, int level, const String& input)
{
    String block = compress(input, level);
    String path = String::formatted("%s/%s-%d", dir, name, level);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(block.c_str(), 1, (size_t)block.length(), f) == (size_t)block.length();
    // The file is closed even after a short write, and a failing close counts as failure because
    // buffered bytes may reach the disk only then.
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: decompress_seeds DIR\n");
        return 2;
    }
    // An existing folder is accepted so that the seeds can be written again.
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "decompress_seeds: cannot create %s\n", argv[1]);
        return 1;
    }
    String text("It is free software: you can redistribute it and/or modify it under the terms of "
                "the licence, either version 3 of the licence, or any later version. The licence "
                "is free software; the software is free.\r\n");
    String runs;
    runs.insert_repeated('\0', 0, 300);
    runs.append("ab");
    runs.insert_repeated('\xFF', runs.length(), 7);
    String periodic;
    for (int i = 0; i < 200; ++i)
        periodic.append("xyz"[i % 3]);
    String bytes;
    // As 37 is odd, the 256 steps give each byte value exactly once (11, 48, 85, ...), so this
    // input holds no repeats.
    for (int i = 0; i < 256; ++i)
        bytes.append((char)(i * 37 + 11));
    struct Seed {
        const char* name;
        const String& input;
    };
    // The joined text of "mixed" is a temporary; binding it to the reference member in this braced
    // list keeps it alive as long as the array.
    const Seed seeds[] = {
        { "text", text }, { "runs", runs }, { "periodic", periodic }, { "bytes", bytes },
        { "mixed", text + runs + bytes + text + periodic },
    };
    const int levels[] = { EncoderFastestLevel, EncoderDefaultLevel, EncoderBestLevel };
    for (const Seed& seed : seeds)
        for (int level : levels)
            if (!write_seed(argv[1], seed.name, level, seed.input)) {
                fprintf(stderr, "decompress_seeds: cannot write into %s\n", argv[1]);
                return 1;
            }
    // Empty input is a case of its own, written at one level.
    return write_seed(argv[1], "empty", EncoderDefaultLevel, String()) ? 0 : 1;
}
