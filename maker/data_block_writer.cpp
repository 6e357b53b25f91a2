// The data block's FileRecords, checked against what the engine accepts, and the stored block.
#include "maker/data_block_writer.h"

#include "archive/checksum.h"
#include "archive/file_record.h"
#include "archive/layout.h"
#include "core/memory_stream.h"
#include "core/result.h"
#include "maker/segmented_encoder.h"

#include <string.h>

// Turns packaged files into the records of the data block, and the finished block into the form
// that is stored. write_data_block goes over the files twice: the first pass checks each one and
// adds up the record sizes, the second writes, so a refusal comes before block or sizes is
// touched. The size sum and the writer describe the same fields, and a change to one needs the
// same change in the other. store_data_block is a separate step that takes the finished block and
// either copies or compresses it.
static bool is_known_kind(uint32_t kind)
{
    return kind == FileKindInstallDir || kind == FileKindSharedDir || kind == FileKindFontsDir
        || kind == FileKindStartupShortcut || kind == FileKindSystemDir;
}

// The name is tested first because the later messages quote it; the first failed test ends the
// check.
static bool check_file(const PackagedFile& f, String& error)
{
    if (f.name.is_empty()) {
        error.format("a file has an empty name (code %d)", CorruptRecordName);
        return false;
    }
    if (!is_contained_name(f.name.c_str())) {
        error.format("%s: the name leaves the installation directory (code %d)", f.name.c_str(),
                     CorruptRecordNameEscapes);
        return false;
    }
    if (!f.destination.is_empty() && f.destination.find_char('\\') < 0 && !is_contained_name(f.destination.c_str())) {
        error.format("%s: the new name '%s' leaves its folder (code %d)", f.name.c_str(), f.destination.c_str(),
                     CorruptRecordNameEscapes);
        return false;
    }
    for (const String* t : { &f.name, &f.text, &f.icon_file, &f.arguments, &f.destination }) {
        // Each text is stored with a closing 0 byte, so one inside it would end the field early
        // and shift everything read after it. The search covers the String's full length, not just
        // up to the first 0.
        if (memchr(t->c_str(), 0, (size_t)t->length())) {
            error.format("%s: a text of its record holds a 0 byte", f.name.c_str());
            return false;
        }
    }
    if (!is_known_kind(f.kind)) {
        error.format("%s: kind %u is not one the installer knows (code 110)", f.name.c_str(), f.kind);
        return false;
    }
    if (f.contents.length() > MaxFileSize) {
        error.format("%s: %d bytes, at most %d are allowed (code %d)", f.name.c_str(), f.contents.length(),
                     MaxFileSize, CorruptFileSize);
        return false;
    }
    // write_record leaves the icon text out without these flags, so it is refused here instead of
    // being dropped silently.
    if ((f.flags & FileRecordIconFlags) == 0 && !f.icon_file.is_empty()) {
        error.format("%s: an icon file is stored only for a desktop or program group shortcut", f.name.c_str());
        return false;
    }
    return true;
}

// Each text counts one byte more than its length for its closing 0: with the name "a.txt" and the
// other texts empty, the texts take 6 + 3 = 9 bytes.
static int64_t record_size(const PackagedFile& f)
{
    int64_t size = f.name.length() + 1 + (int64_t)sizeof(FileRecordHead) + f.contents.length()
        + (int64_t)sizeof(FileRecordTail) + f.text.length() + 1 + f.arguments.length() + 1
        + f.destination.length() + 1;
    if (f.flags & FileRecordIconFlags)
        size += f.icon_file.length() + 1;
    return size;
}

static void write_record(const PackagedFile& f, ByteWriter& out)
{
    ignore(out.write_terminated_text(f.name));
    ignore(out.write_32(f.kind));
    ignore(out.write_32(f.flags));
    ignore(out.write_32(f.attributes));
    ignore(out.write(f.contents.c_str(), f.contents.length()));
    ignore(out.write_32(archive_checksum(f.contents)));
    ignore(out.write(&f.file_time, (int32_t)sizeof(DateTime)));
    ignore(out.write_terminated_text(f.text));
    if (f.flags & FileRecordIconFlags)
        ignore(out.write_terminated_text(f.icon_file));
    ignore(out.write_terminated_text(f.arguments));
    ignore(out.write_terminated_text(f.destination));
}

bool write_data_block(const Vector<PackagedFile>& files, String& block, Vector<int32_t>& sizes, String& error)
{
    // Starting from what block already holds makes the limit below apply to the whole block, not
    // just to the new records.
    int64_t total = block.length();
    for (int32_t i = 0; i < files.count(); ++i) {
        if (!check_file(*files.get(i), error))
            return false;
        total += record_size(*files.get(i));
    }
    if (total > 0x7FFFFFF0) {
        error.format("the files add up to %lld bytes, more than one installer can hold", (long long)total);
        return false;
    }
    // The records are written after what the block already holds, in its own
    // buffer, so that the files' bytes are copied once.
    MemoryStream out;
    // From here until the swap back, the block's bytes belong to out, so no return may come in
    // between.
    out.buffer().swap(block);
    ignore(out.seek_from_end(0));
    for (int32_t i = 0; i < files.count(); ++i) {
        write_record(*files.get(i), out);
        // This is the size of the contents alone, without the record's other fields.
        sizes.append(files.get(i)->contents.length());
    }
    block.swap(out.buffer());
    return true;
}

bool store_data_block(const String& block, bool compressed, int level, int threads, String& stored,
                      String& error, EncoderProgress* progress)
{
    if (!compressed || block.is_empty()) {
        stored = block;
        return true;
    }
    String out;
    if (!compress_in_segments(block.c_str(), block.length(), level, threads, out, progress)) {
        error = "the data block cannot be compressed";
        return false;
    }
    stored.swap(out);
    return true;
}
