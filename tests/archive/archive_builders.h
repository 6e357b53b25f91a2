// Test builders for archive bytes: scripts, stored codec blocks, payload headers and PE images.
#pragma once

#include "archive/checksum.h"
#include "archive/codec.h"
#include "archive/layout.h"
#include "archive/script.h"
#include "archive/script_block.h"
#include "core/little_endian.h"
#include "core/string.h"

#include <stdint.h>
#include <string.h>

// Little-endian appends to a String.
inline void put_8(String& out, uint8_t v) { out.append((char)v); }
inline void put_16(String& out, uint16_t v)
{
    char bytes[2];
    store_u16_le(bytes, v);
    out.append(bytes, 2);
}
inline void put_32(String& out, uint32_t v)
{
    char bytes[4];
    store_u32_le(bytes, v);
    out.append(bytes, 4);
}
inline void put_64(String& out, uint64_t v)
{
    char bytes[8];
    store_u64_le(bytes, v);
    out.append(bytes, 8);
}
inline void put_text(String& out, const String& text)
{
    out.append(text);
    out.append('\0');
}

// What a test may break in an otherwise faithful script.
struct ScriptBreaks {
    bool write_bitmap_count = false;   // write bitmap_count instead of the bitmap's length
    int32_t bitmap_count = 0;
    uint32_t end_marker = ScriptEndMarker;
};

// The script's fields from ProductFlags to the uninstaller icon, in stream
// order.
inline void put_script_fields(String& out, const InstallScript& s, const ScriptBreaks& breaks)
{
    put_64(out, s.product_flags);
    put_16(out, s.progress_pause);
    put_8(out, s.shortcut_mode);
    out.append(&s.uninstaller_time, (int32_t)sizeof(DateTime));
    for (const String* t : {&s.publisher, &s.product_name, &s.shared_path, &s.product_start_menu,
                            &s.default_install_dir, &s.display_version, &s.product_registry})
        put_text(out, *t);
    for (const Array<String>* list : {&s.license_texts, &s.readme_texts}) {
        put_32(out, (uint32_t)list->count());
        for (int32_t i = 0; i < list->count(); ++i)
            put_text(out, *list->get(i));
    }
    put_text(out, s.uninstall_subdir);
    put_text(out, s.volume_base_name);
    put_text(out, s.uninstaller_name);
    put_32(out, s.title_color);
    put_32(out, s.top_color);
    put_32(out, s.bottom_color);
    put_32(out, breaks.write_bitmap_count ? (uint32_t)breaks.bitmap_count : (uint32_t)s.background_bitmap.length());
    out.append(s.background_bitmap);
    if (s.product_flags & 0x10000)
        put_text(out, s.master_product);
    for (const String* t : {&s.desktop_folder, &s.install_batch1, &s.install_batch2, &s.install_batch3,
                            &s.uninstall_batch1, &s.uninstall_batch2})
        put_text(out, *t);
    out.append(&s.reserved, (int32_t)sizeof(s.reserved));
    put_32(out, s.excluded_systems);
    put_32(out, (uint32_t)s.volume_serial);
    put_32(out, (uint32_t)s.uninstaller_icon_offset);
    if (s.uninstaller_icon_offset > 0)
        out.append(&s.uninstaller_icon, (int32_t)sizeof(s.uninstaller_icon));
}

// The three record lists: file deletions, associations and uninstall data.
inline void put_script_lists(String& out, const InstallScript& s)
{
    for (int32_t i = 0; i < s.file_deletions.count(); ++i) {
        const FileDeletion& d = *s.file_deletions.get(i);
        put_text(out, d.path);
        put_8(out, (uint8_t)d.condition);
        put_text(out, d.value);
        put_32(out, d.options);
    }
    put_text(out, "~~THE END~~");
    put_32(out, (uint32_t)s.associations.count());
    for (int32_t i = 0; i < s.associations.count(); ++i) {
        const FileAssociation& a = *s.associations.get(i);
        put_32(out, a.flags);
        for (const String* t : {&a.extension, &a.file_type, &a.type_description, &a.verb, &a.verb_text,
                                &a.command, &a.language, &a.icon})
            put_text(out, *t);
    }
    put_32(out, (uint32_t)s.uninstall_data.count());
    for (int32_t i = 0; i < s.uninstall_data.count(); ++i) {
        put_text(out, s.uninstall_data.get(i)->value_name);
        put_8(out, s.uninstall_data.get(i)->value_type);
        put_text(out, s.uninstall_data.get(i)->value);
    }
}

// The script in stream order, written independently of the archive maker so
// that the reader is checked against a second reading of the layout. The
// counts come from the collections; the language count is the number of
// language names and every message row is written with that many texts
// (missing ones empty).
inline String script_bytes(const InstallScript& s, const ScriptBreaks& breaks = ScriptBreaks())
{
    String out;
    put_script_fields(out, s, breaks);
    put_script_lists(out, s);
    const auto& names = s.language_names;
    const auto& messages = s.messages;
    put_8(out, (uint8_t)names.count());
    put_32(out, (uint32_t)messages.count());
    for (int32_t i = 0; i < names.count(); ++i)
        put_text(out, *names.get(i));
    for (int32_t m = 0; m < messages.count(); ++m) {
        const Array<String>& row = *messages.get(m);
        for (int32_t i = 0; i < names.count(); ++i)
            put_text(out, i < row.count() ? *row.get(i) : String());
    }
    put_32(out, breaks.end_marker);
    return out;
}

// A small valid script: one language, two messages, every list empty.
inline InstallScript minimal_script()
{
    InstallScript s;
    s.product_name = "Tool";
    s.volume_base_name = "TOOL";
    s.uninstaller_name = "Uninst.exe";
    s.language_names.append(String("English"));
    s.messages.set_count(2);
    s.messages.at(0)->append(String("Title <product>"));
    s.messages.at(1)->append(String("Welcome"));
    return s;
}

// A codec block that stores the bytes as literal runs of up to four bytes:
// a 0 bit, the run length - 1 as V(2,2) with an empty prefix, and the bytes.
inline String stored_block(const String& bytes)
{
    String stream;
    int64_t bit = 0;
    auto put_bits = [&](uint32_t value, int width) {
        for (int i = 0; i < width; ++i, ++bit) {
            if (bit % 8 == 0)
                stream.append('\0');
            if (value >> i & 1)
                stream.data()[bit / 8] |= (char)(1 << (bit % 8));
        }
    };
    for (int32_t at = 0; at < bytes.length(); at += 4) {
        int32_t n = bytes.length() - at < 4 ? bytes.length() - at : 4;
        put_bits(0, 1);
        put_bits(0, 1);
        put_bits((uint32_t)(n - 1), 2);
        for (int32_t i = 0; i < n; ++i)
            put_bits((uint8_t)bytes.char_at(at + i), 8);
    }
    String out;
    put_32(out, CodecMagic);
    put_32(out, (uint32_t)bytes.length());
    out.append(stream);
    return out;
}

// The script block as it lies in the payload: stored, then scrambled with
// the checksum of the script.
inline String script_block(const String& script)
{
    String block = stored_block(script);
    scramble(block.data(), block.length(), archive_checksum(script));
    return block;
}

// A payload section: header, sizes, script block and data, padded to
// section_size bytes with zeros (0: no padding).
struct PayloadParts {
    uint32_t magic = PayloadMagic;
    int32_t version = EngineFormatVersion;
    String script_block = String("SCRIPT");
    uint32_t script_checksum = 0;
    uint32_t image_checksum = 0;
    int32_t file_count = -1;          // -1: the number of sizes
    int32_t script_size = -1;         // -1: the script block's length
    int32_t payload_length = -1;      // -1: up to the end of data
    int32_t data_block_size = -1;     // -1: data's length
    String data = String("DATA");
    Vector<int32_t> sizes;
    int32_t section_size = 0;
};

inline String payload_section(const PayloadParts& p)
{
    const auto& sizes = p.sizes;
    int32_t file_count = p.file_count >= 0 || p.file_count < -1 ? p.file_count : sizes.count();
    int32_t script_size = p.script_size != -1 ? p.script_size : p.script_block.length();
    int32_t header = 36 + 4 * sizes.count();
    String out;
    put_32(out, p.magic);
    put_32(out, (uint32_t)p.version);
    put_32(out, (uint32_t)script_size);
    put_32(out, p.script_checksum);
    put_32(out, p.image_checksum);
    put_32(out, (uint32_t)(p.payload_length != -1 ? p.payload_length
                                                  : header + p.script_block.length() + p.data.length()));
    put_32(out, (uint32_t)file_count);
    put_32(out, (uint32_t)(p.data_block_size != -1 ? p.data_block_size : p.data.length()));
    put_32(out, archive_checksum(p.data));
    for (int32_t i = 0; i < sizes.count(); ++i)
        put_32(out, (uint32_t)*sizes.get(i));
    out.append(p.script_block);
    out.append(p.data);
    while (out.length() < p.section_size)
        out.append('\0');
    return out;
}

// One section table entry of a crafted PE image. The name is copied into
// the 8-byte field as given (up to 8 bytes, NUL-padded).
struct SectionSpec {
    const char* name;
    uint32_t virtual_size;
    uint32_t virtual_address;
    uint32_t raw_size;
    uint32_t raw_offset;
};

// MZ and PE headers: e_lfanew at 0x3C, "PE\0\0" at pe_offset, the section
// count field (count_field, which tests may make disagree with n), the
// optional header size, SizeOfInitializedData and SizeOfImage, and the n
// entries, followed by 80 marker bytes 0xA0, 0xA1, ... and zeros up to
// total bytes.
inline String pe_image(int32_t pe_offset, int32_t count_field, int32_t optional_size,
                       const SectionSpec* sections, int32_t n, int32_t total,
                       uint32_t initialized_data = 0x50000, uint32_t image_size = 0x90000)
{
    String out;
    out.set_length(total);
    memset(out.data(), 0, (size_t)total);
    out.data()[0] = 'M';
    out.data()[1] = 'Z';
    out.put_int32(0x3C, (uint32_t)pe_offset);
    out.copy_in("PE\0\0", pe_offset, 4);
    out.put_int16(pe_offset + 6, (uint16_t)count_field);
    out.put_int16(pe_offset + 20, (uint16_t)optional_size);
    out.put_int32(pe_offset + 0x20, initialized_data);
    out.put_int32(pe_offset + 0x50, image_size);
    int32_t table = pe_offset + 24 + optional_size;
    for (int32_t i = 0; i < n; ++i) {
        int32_t e = table + 40 * i;
        out.copy_in(sections[i].name, e, (int32_t)strnlen(sections[i].name, 8));
        out.put_int32(e + 8, sections[i].virtual_size);
        out.put_int32(e + 12, sections[i].virtual_address);
        out.put_int32(e + 16, sections[i].raw_size);
        out.put_int32(e + 20, sections[i].raw_offset);
    }
    for (int32_t i = 0; i < 80; ++i)
        if (table + 40 * n + i < total)
            out.data()[table + 40 * n + i] = (char)(0xA0 + i);
    return out;
}

// One FileRecord's fields. The stored checksum is the contents' own plus
// checksum_delta, so that a test can make it wrong.
struct RecordParts {
    String name = String("a.txt");
    uint32_t kind = FileKindInstallDir;
    uint32_t flags = 0;
    uint32_t attributes = 0x20;
    String contents = String("hello");
    uint32_t checksum_delta = 0;
    DateTime file_time;
    String text;
    String icon_file;
    String arguments;
    String destination;
};

// A FileRecord in the order of the data block's map in archive/layout.h,
// written independently of the maker's writer; IconFile only when the flags
// ask for a shortcut.
inline String record_bytes(const RecordParts& r)
{
    String out;
    put_text(out, r.name);
    put_32(out, r.kind);
    put_32(out, r.flags);
    put_32(out, r.attributes);
    out.append(r.contents);
    put_32(out, archive_checksum(r.contents) + r.checksum_delta);
    out.append(&r.file_time, (int32_t)sizeof(DateTime));
    put_text(out, r.text);
    if (r.flags & FileRecordIconFlags)
        put_text(out, r.icon_file);
    put_text(out, r.arguments);
    put_text(out, r.destination);
    return out;
}
