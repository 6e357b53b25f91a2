// Writes the seeds of the script fuzz test: PE headers, a payload section and a decoded script.
// The folder is created when missing; seeds already there are overwritten.
// Each seed starts with the byte that selects its path in script_fuzz.cpp.
#include "archive/layout.h"
#include "archive/payload_cursor.h"
#include "archive/payload_header.h"
#include "archive/product_flags.h"
#include "archive/script.h"
#include "archive/script_block.h"
#include "archive/script_reader.h"
#include "core/result.h"
#include "core/string.h"
#include "maker/payload_writer.h"
#include "maker/script_writer.h"
#include "tests/archive/archive_builders.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

bool write_seed(const char* dir, const char* name, char mode, const String& bytes)
{
    String seed(mode);
    seed.append(bytes);
    String path = String::formatted("%s/%s", dir, name);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(seed.c_str(), 1, (size_t)seed.length(), f) == (size_t)seed.length();
    return fclose(f) == 0 && ok;
}

// A script that uses every kind of field once.
InstallScript seed_script()
{
    InstallScript s = minimal_script();
    s.product_flags = RequiresMaster | CustomColors | Uninstallable;
    s.publisher = "Acme";
    s.master_product = "Base";
    s.license_texts.append(String("Licence"));
    s.uninstaller_icon_offset = 0x400;
    FileDeletion* d = s.file_deletions.push_back();
    d->path = "old.dll";
    d->condition = 4;
    d->value = "100";
    FileAssociation* a = s.associations.push_back();
    a->extension = "tol";
    a->verb = "open";
    UninstallData* u = s.uninstall_data.push_back();
    u->value_name = "HelpLink";
    u->value = "http://example.com";
    return s;
}

// The payload section of an archive without files.
bool seed_section(const String& script, String& section, String& error)
{
    ArchiveParts parts;
    if (!encode_script_block(script, 6, parts.script_block, parts.script_checksum, error))
        return false;
    ArchiveLayout layout;
    if (!lay_out_archive(parts, -1, 0, layout))
        return false;
    section = layout.payload;
    return true;
}

// The seed is worth fuzzing from only when the engine's readers accept it
// whole; this also checks the maker's writers against them.
ArchiveStatus read_section(const String& section)
{
    PayloadCursor cursor;
    cursor.set(section.c_str(), section.length());
    PayloadHeader header;
    TRY(read_payload_header(cursor, header));
    MemoryStream stream;
    ignore(cursor.read_bytes(stream.buffer(), header.fields.script_size));
    TRY(decode_script_block(stream, header.fields.script_checksum));
    InstallScript script;
    return read_script(stream, header.fields.script_checksum, script, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: script_seeds DIR\n");
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "script_seeds: cannot create %s\n", argv[1]);
        return 1;
    }
    String script, section, error;
    if (!write_script(seed_script(), script, error) || !seed_section(script, section, error)) {
        fprintf(stderr, "script_seeds: %s\n", error.c_str());
        return 1;
    }
    int32_t code = read_section(section).code();
    if (code != ArchiveOk) {
        fprintf(stderr, "script_seeds: the engine refuses the seed section with code %d\n", code);
        return 1;
    }
    const SectionSpec sections[] = {
        {".text", 0x1000, 0x1000, 0x200, 0x400}, {".data", 0x1000, 0x2000, 0x200, 0x600},
        {".rsrc", 0x1000, 0x3000, 0x200, 0x800}, {".qpku", 0x1000, 0x4000, 0x1000, 0xA00},
    };
    String pe = pe_image(0x80, 4, 0xE0, sections, 4, 0x400);
    if (!write_seed(argv[1], "pe", 0, pe) || !write_seed(argv[1], "section", 1, section)
        || !write_seed(argv[1], "script", 2, script)) {
        fprintf(stderr, "script_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
