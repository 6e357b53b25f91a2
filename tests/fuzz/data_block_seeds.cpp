// Writes the seeds of the data block fuzz test: the maker's records plain, compressed and in volumes.
// The folder is created when missing; seeds already there are overwritten.
// Each seed is laid out as data_block_fuzz.cpp reads its input.
#include "archive/layout.h"
#include "core/little_endian.h"
#include "core/string.h"
#include "core/vector.h"
#include "maker/data_block_writer.h"
#include "maker/packaged_file.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

bool write_seed(const char* dir, const char* name, const String& bytes)
{
    String path = String::formatted("%s/%s", dir, name);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.c_str(), 1, (size_t)bytes.length(), f) == (size_t)bytes.length();
    return fclose(f) == 0 && ok;
}

void put_field(String& out, uint32_t value, int32_t width)
{
    char bytes[4];
    store_u32_le(bytes, value);
    out.append(bytes, width);
}

// Three records: one with a shortcut and its icon file, an empty one, and
// one with a destination.
Vector<PackagedFile> seed_files()
{
    Vector<PackagedFile> files;
    PackagedFile& tool = *files.push_back();
    tool.name = "bin\\tool.exe";
    tool.flags = FileFlagDesktopShortcut;
    tool.contents = "MZ tool";
    tool.text = "Tool";
    tool.icon_file = "tool.ico";
    tool.arguments = "/x";
    files.push_back()->name = "empty.txt";
    PackagedFile& font = *files.push_back();
    font.name = "demo.ttf";
    font.kind = FileKindFontsDir;
    font.contents = "font";
    font.destination = "%FontsDir%\\";
    return files;
}

// The flags byte and the size list that start every seed.
String seed_head(bool compressed, bool volumes, const Vector<int32_t>& sizes)
{
    String out;
    put_field(out, (uint32_t)(compressed ? 1 : 0) | (volumes ? 2 : 0) | (uint32_t)sizes.count() << 2, 1);
    for (int32_t i = 0; i < sizes.count(); ++i)
        put_field(out, (uint32_t)*sizes.get(i), 4);
    return out;
}

// The stored block with its first present bytes in the section and the rest
// in volumes of at most part bytes, numbered serials from 0.
String in_volumes(const String& stored, int32_t present, int32_t part)
{
    String out;
    put_field(out, (uint32_t)stored.length(), 2);
    put_field(out, (uint32_t)present, 2);
    out.append(stored.substring(0, present));
    for (int32_t at = present, serial = 0; at < stored.length(); at += part, ++serial) {
        String piece = stored.substring(at, part);
        put_field(out, (uint32_t)(piece.length() + 4), 2);
        put_field(out, (uint32_t)serial, 4);
        out.append(piece);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: data_block_seeds DIR\n");
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "data_block_seeds: cannot create %s\n", argv[1]);
        return 1;
    }
    String block, compressed, error;
    Vector<int32_t> sizes;
    if (!write_data_block(seed_files(), block, sizes, error) || !store_data_block(block, true, 6, 1, compressed, error)) {
        fprintf(stderr, "data_block_seeds: %s\n", error.c_str());
        return 1;
    }
    if (!write_seed(argv[1], "plain", seed_head(false, false, sizes) + block)
        || !write_seed(argv[1], "compressed", seed_head(true, false, sizes) + compressed)
        || !write_seed(argv[1], "volumes", seed_head(false, true, sizes) + in_volumes(block, 20, 25))) {
        fprintf(stderr, "data_block_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
