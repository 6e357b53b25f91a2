// The script reader: every field in order, each bound with its code, and the decoding of the block.
#include "archive/script_reader.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "archive/payload_header.h"
#include "archive/product_flags.h"
#include "archive/script_block.h"
#include "tests/archive/archive_builders.h"

#include <gtest/gtest.h>

namespace {

// Puts the bytes into a memory stream and runs read_script without an event receiver. The expected
// checksum is a separate argument, so a test can pass one that does not match the bytes.
int32_t read_bytes_as_script(const String& bytes, InstallScript& script, uint32_t checksum_value)
{
    MemoryStream stream;
    stream.buffer() = bytes;
    return read_script(stream, checksum_value, script, nullptr).code();
}

// Serialises a script with script_bytes, applying the requested breaks, and reads it back. The
// checksum is taken from the bytes after they were broken, so a damaged field is reported with its
// own code and not as CorruptScriptChecksum.
int32_t read_back(const InstallScript& written, InstallScript& read,
                  const ScriptBreaks& breaks = ScriptBreaks())
{
    String bytes = script_bytes(written, breaks);
    return read_bytes_as_script(bytes, read, archive_checksum(bytes));
}

TEST(ScriptReader, MinimalScriptIsValid)
{
    InstallScript read;
    ASSERT_EQ(read_back(minimal_script(), read), ArchiveOk);
    EXPECT_STREQ(read.product_name.c_str(), "Tool");
    EXPECT_STREQ(read.volume_base_name.c_str(), "TOOL");
    ASSERT_EQ(read.language_names.count(), 1);
    ASSERT_EQ(read.messages.count(), 2);
    // The table is indexed by message first and language second. One language therefore means one
    // text in each of the two rows.
    ASSERT_EQ(read.messages.at(0)->count(), 1);
    EXPECT_STREQ(read.messages.at(0)->at(0)->c_str(), "Title <product>");
    EXPECT_STREQ(read.messages.at(1)->at(0)->c_str(), "Welcome");
    // The marker that ends the deletion list is not stored as an entry.
    EXPECT_EQ(read.file_deletions.count(), 0);
}

// Starts from the minimal script and gives the other fields values that can be told apart, so a
// field that is skipped or read in the wrong place shows up. The round trip, the bounds table and
// the truncation test build on it, so a field changed here can alter what they expect.
InstallScript full_script()
{
    InstallScript s = minimal_script();
    // RequiresMaster has to be set for the master product text to be read back; the test that
    // clears it gets an empty text.
    s.product_flags = RequiresMaster | CustomColors | VerifyImageChecksum;
    // The largest accepted pause; the bounds table shows 10000 being refused.
    s.progress_pause = 9999;
    s.shortcut_mode = 3;
    s.uninstaller_time.year = 2001;
    s.uninstaller_time.month = 7;
    s.uninstaller_time.second = 59;
    s.publisher = "Acme";
    s.shared_path = "Shared";
    s.product_start_menu = "Acme\\Tool";
    s.default_install_dir = "<os>\\Tool";
    s.display_version = "1.2";
    s.product_registry = "Software\\Acme";
    s.license_texts.append(String("License one"));
    s.license_texts.append(String("License two"));
    s.readme_texts.append(String("Readme"));
    s.uninstall_subdir = "Uninst";
    s.title_color = 0x00FF00;
    s.top_color = 0x112233;
    s.bottom_color = 0x445566;
    // The explicit length keeps the two zero bytes in the middle. Built from a plain C string, the
    // text would end after "BM".
    s.background_bitmap = String("BM\0\0xyz", 7);
    s.master_product = "Master";
    s.desktop_folder = "Desk";
    s.install_batch1 = "echo 1";
    s.install_batch2 = "echo 2";
    s.install_batch3 = "echo 3";
    s.uninstall_batch1 = "echo u1";
    s.uninstall_batch2 = "echo u2";
    s.reserved.bytes[0] = 0x77;
    s.excluded_systems = 0x12;
    // A negative number checks that the sign survives the round trip.
    s.volume_serial = -7;
    // A non-zero offset makes the icon block part of the script, and the maximum itself must still
    // be accepted.
    s.uninstaller_icon_offset = MaxUninstallerIconOffset;
    // Marking the first and the last byte shows that the block is carried over at its full size.
    s.uninstaller_icon.bytes[0] = 1;
    s.uninstaller_icon.bytes[UninstallerIconSize - 1] = 2;
    FileDeletion* d = s.file_deletions.push_back();
    d->path = "old.dll";
    // Negative on purpose, as the condition is read back as a signed number.
    d->condition = -3;
    d->value = "2001-01-01";
    d->options = FileDeletionAtRestart;
    FileAssociation* a = s.associations.push_back();
    a->flags = FileAssociationDefaultVerb;
    a->extension = "tol";
    a->file_type = "Tool.Doc";
    a->type_description = "Tool document";
    a->verb = "open";
    a->verb_text = "&Open";
    a->command = "%InstallDir%\\tool.exe \"%1\"";
    a->language = "English";
    a->icon = "%InstallDir%\\tool.exe,0";
    UninstallData* u = s.uninstall_data.push_back();
    u->value_name = "HelpLink";
    u->value_type = UninstallDataExpandable;
    u->value = "http://x";
    // A second language needs a second text in each message row, so both rows are extended below
    // along with the name list.
    s.language_names.append(String("Deutsch"));
    s.messages.at(0)->append(String("Titel"));
    s.messages.at(1)->append(String("Willkommen"));
    return s;
}

// Writes the full script, reads it into a fresh object and compares the two. Fields near the end
// of the script, such as the second language's texts, only come out right if everything before
// them took up exactly the expected number of bytes.
TEST(ScriptReader, EveryFieldRoundTrips)
{
    InstallScript w = full_script();
    InstallScript r;
    ASSERT_EQ(read_back(w, r), ArchiveOk);
    EXPECT_EQ(r.product_flags, w.product_flags);
    EXPECT_EQ(r.progress_pause, 9999);
    EXPECT_EQ(r.shortcut_mode, 3);
    EXPECT_EQ(DateTime::compare(r.uninstaller_time, w.uninstaller_time), 0);
    EXPECT_EQ(r.uninstaller_time.second, 59);
    // Pointers to members let one loop cover the plain text fields. The comparison uses equals and
    // not C strings because background_bitmap contains zero bytes, at which a C string comparison
    // would stop.
    for (auto field : {&InstallScript::publisher, &InstallScript::product_name, &InstallScript::shared_path,
                       &InstallScript::product_start_menu, &InstallScript::default_install_dir,
                       &InstallScript::display_version, &InstallScript::product_registry,
                       &InstallScript::uninstall_subdir, &InstallScript::volume_base_name,
                       &InstallScript::uninstaller_name, &InstallScript::background_bitmap,
                       &InstallScript::master_product, &InstallScript::desktop_folder,
                       &InstallScript::install_batch1, &InstallScript::install_batch2,
                       &InstallScript::install_batch3, &InstallScript::uninstall_batch1,
                       &InstallScript::uninstall_batch2})
        EXPECT_TRUE((r.*field).equals(w.*field)) << (w.*field).c_str();
    ASSERT_EQ(r.license_texts.count(), 2);
    EXPECT_STREQ(r.license_texts.at(1)->c_str(), "License two");
    ASSERT_EQ(r.readme_texts.count(), 1);
    EXPECT_EQ(r.title_color, 0x00FF00u);
    EXPECT_EQ(r.top_color, 0x112233u);
    EXPECT_EQ(r.bottom_color, 0x445566u);
    EXPECT_EQ(r.reserved.bytes[0], 0x77);
    EXPECT_EQ(r.excluded_systems, 0x12u);
    EXPECT_EQ(r.volume_serial, -7);
    EXPECT_EQ(r.uninstaller_icon_offset, MaxUninstallerIconOffset);
    // Compares the whole block, so it covers both marked end bytes and the zeros between them.
    EXPECT_EQ(memcmp(&r.uninstaller_icon, &w.uninstaller_icon, UninstallerIconSize), 0);
    ASSERT_EQ(r.file_deletions.count(), 1);
    EXPECT_STREQ(r.file_deletions.at(0)->path.c_str(), "old.dll");
    EXPECT_EQ(r.file_deletions.at(0)->condition, -3);
    EXPECT_STREQ(r.file_deletions.at(0)->value.c_str(), "2001-01-01");
    EXPECT_EQ(r.file_deletions.at(0)->options, FileDeletionAtRestart);
    ASSERT_EQ(r.associations.count(), 1);
    const FileAssociation& a = *r.associations.at(0);
    EXPECT_EQ(a.flags, FileAssociationDefaultVerb);
    EXPECT_STREQ(a.extension.c_str(), "tol");
    EXPECT_STREQ(a.verb_text.c_str(), "&Open");
    EXPECT_STREQ(a.language.c_str(), "English");
    EXPECT_STREQ(a.icon.c_str(), "%InstallDir%\\tool.exe,0");
    ASSERT_EQ(r.uninstall_data.count(), 1);
    EXPECT_EQ(r.uninstall_data.at(0)->value_type, UninstallDataExpandable);
    EXPECT_STREQ(r.uninstall_data.at(0)->value.c_str(), "http://x");
    ASSERT_EQ(r.language_names.count(), 2);
    EXPECT_STREQ(r.language_names.at(1)->c_str(), "Deutsch");
    ASSERT_EQ(r.messages.count(), 2);
    // Column 1 is the second language. Checking both columns of row 1 shows that the texts are not
    // swapped between messages and languages.
    EXPECT_STREQ(r.messages.at(0)->at(1)->c_str(), "Titel");
    EXPECT_STREQ(r.messages.at(1)->at(0)->c_str(), "Welcome");
    EXPECT_STREQ(r.messages.at(1)->at(1)->c_str(), "Willkommen");
}

// The script object still holds "Master" when the flag is cleared, so an empty result shows that
// the flag decides and not the text. If script_bytes and the reader disagreed about whether the
// text is present, later fields such as desktop_folder would be read from the wrong place.
TEST(ScriptReader, WithoutRequiresMasterNoMasterTextIsRead)
{
    InstallScript w = full_script();
    w.product_flags &= ~RequiresMaster;
    InstallScript r;
    ASSERT_EQ(read_back(w, r), ArchiveOk);
    EXPECT_TRUE(r.master_product.is_empty());
    EXPECT_STREQ(r.desktop_folder.c_str(), "Desk");
}

// The three colours have a fixed place in the script even when CustomColors is clear. Making the
// reader skip them in that case would shift each field that follows, which the desktop_folder
// check would notice.
TEST(ScriptReader, ColorsAreReadWhateverTheFlags)
{
    InstallScript w = full_script();
    w.product_flags &= ~CustomColors;
    InstallScript r;
    ASSERT_EQ(read_back(w, r), ArchiveOk);
    EXPECT_EQ(r.top_color, 0x112233u);
    EXPECT_STREQ(r.desktop_folder.c_str(), "Desk");
}

// With offset 0 no icon bytes follow. The written script still has 1 in the first icon byte, so
// reading 0 shows that the block was left out and the fresh object kept its zero. The deletion
// entry then confirms that reading went on at the right place.
TEST(ScriptReader, ZeroIconOffsetHasNoIconBlock)
{
    InstallScript w = full_script();
    w.uninstaller_icon_offset = 0;
    InstallScript r;
    ASSERT_EQ(read_back(w, r), ArchiveOk);
    EXPECT_EQ(r.uninstaller_icon.bytes[0], 0);
    EXPECT_STREQ(r.file_deletions.at(0)->path.c_str(), "old.dll");
}

// A negative bitmap count is treated as no bitmap, not as an error. The break replaces the count
// in the written bytes, and because no bitmap bytes are consumed for -5, the rest of the script
// still reads correctly.
TEST(ScriptReader, NegativeBitmapCountReadsNoBytes)
{
    InstallScript w = minimal_script();
    ScriptBreaks breaks;
    breaks.write_bitmap_count = true;
    breaks.bitmap_count = -5;
    InstallScript r;
    ASSERT_EQ(read_back(w, r, breaks), ArchiveOk);
    EXPECT_TRUE(r.background_bitmap.is_empty());
}

// Each case changes one field of the full script and names the code.
TEST(ScriptReader, BoundsAndCodes)
{
    // The lambdas capture nothing, so they convert to plain function pointers. A case changes
    // either the script object or, for values that are not fields of it such as the end marker,
    // the breaks handed to script_bytes.
    struct Case { const char* what; void (*apply)(InstallScript&, ScriptBreaks&); int32_t want; };
    // Many limits are tested on both sides: 20 licences pass and 21 fail, 1001 deletions pass and
    // 1002 fail, 10000 associations pass and 10001 fail. set_count sets the total, so the entries
    // already in the full script are included in these numbers. Names made only of spaces, tabs or
    // line ends count as missing. Languages and messages also have a lower limit of one. The huge
    // bitmap count must be refused because it exceeds the bytes that are left.
    const Case cases[] = {
        {"pause 10000", [](InstallScript& s, ScriptBreaks&) { s.progress_pause = 10000; }, CorruptProgressPause},
        {"21 licences", [](InstallScript& s, ScriptBreaks&) { s.license_texts.set_count(21); }, CorruptLicenseCount},
        {"20 licences", [](InstallScript& s, ScriptBreaks&) { s.license_texts.set_count(20); }, ArchiveOk},
        {"21 readmes", [](InstallScript& s, ScriptBreaks&) { s.readme_texts.set_count(21); }, CorruptReadmeCount},
        {"20 readmes", [](InstallScript& s, ScriptBreaks&) { s.readme_texts.set_count(20); }, ArchiveOk},
        {"blank volume name", [](InstallScript& s, ScriptBreaks&) { s.volume_base_name = "  \t"; }, CorruptVolumeBaseName},
        {"empty volume name", [](InstallScript& s, ScriptBreaks&) { s.volume_base_name = ""; }, CorruptVolumeBaseName},
        {"blank uninstaller", [](InstallScript& s, ScriptBreaks&) { s.uninstaller_name = "\r\n"; }, CorruptUninstallerName},
        {"bitmap past the end",
         [](InstallScript&, ScriptBreaks& b) { b.write_bitmap_count = true; b.bitmap_count = 0x7FFFFFFF; },
         CorruptBitmapSize},
        {"icon offset -1", [](InstallScript& s, ScriptBreaks&) { s.uninstaller_icon_offset = -1; }, CorruptIconOffset},
        {"icon offset 999999", [](InstallScript& s, ScriptBreaks&) { s.uninstaller_icon_offset = 999999; }, CorruptIconOffset},
        {"1001 deletions", [](InstallScript& s, ScriptBreaks&) { s.file_deletions.set_count(1001); }, ArchiveOk},
        {"1002 deletions", [](InstallScript& s, ScriptBreaks&) { s.file_deletions.set_count(1002); }, CorruptFileDeletionCount},
        {"10000 associations", [](InstallScript& s, ScriptBreaks&) { s.associations.set_count(10000); }, ArchiveOk},
        {"10001 associations", [](InstallScript& s, ScriptBreaks&) { s.associations.set_count(10001); }, CorruptAssociationCount},
        {"10001 uninstall values", [](InstallScript& s, ScriptBreaks&) { s.uninstall_data.set_count(10001); }, CorruptUninstallDataCount},
        {"0 languages", [](InstallScript& s, ScriptBreaks&) { s.language_names.clear(); }, CorruptLanguageCount},
        {"101 languages", [](InstallScript& s, ScriptBreaks&) { s.language_names.set_count(101); }, CorruptLanguageCount},
        {"100 languages", [](InstallScript& s, ScriptBreaks&) { s.language_names.set_count(100); }, ArchiveOk},
        {"0 messages", [](InstallScript& s, ScriptBreaks&) { s.messages.clear(); }, CorruptMessageCount},
        {"10001 messages", [](InstallScript& s, ScriptBreaks&) { s.messages.set_count(10001); }, CorruptMessageCount},
        {"10000 messages", [](InstallScript& s, ScriptBreaks&) { s.messages.set_count(10000); }, ArchiveOk},
        {"end marker", [](InstallScript&, ScriptBreaks& b) { b.end_marker = ScriptEndMarker + 1; }, CorruptEndMarker},
    };
    for (const Case& c : cases) {
        // Each case gets its own full script and breaks, so one case's change cannot leak into the
        // next.
        InstallScript w = full_script();
        ScriptBreaks breaks;
        c.apply(w, breaks);
        InstallScript r;
        EXPECT_EQ(read_back(w, r, breaks), c.want) << c.what;
    }
}

// The marker that closes the deletion list is matched with its case. The lower case text is kept
// as a normal path, and the count of 1 shows that the reader carried on to the real marker.
TEST(ScriptReader, LowerCaseEndMarkerIsAnOrdinaryDeletion)
{
    InstallScript w = minimal_script();
    w.file_deletions.push_back()->path = "~~the end~~";
    InstallScript r;
    ASSERT_EQ(read_back(w, r), ArchiveOk);
    ASSERT_EQ(r.file_deletions.count(), 1);
    EXPECT_STREQ(r.file_deletions.at(0)->path.c_str(), "~~the end~~");
}

// A truncated script reads zeros and empty texts past its end, so it never
// passes: inside the deletion list the list never ends (code 38), inside the
// end marker the marker differs (code 32).
TEST(ScriptReader, TruncatedScriptNeverPasses)
{
    String bytes = script_bytes(full_script());
    // Searching the serialised bytes finds the region by content, so the test does not depend on
    // how long the earlier fields are.
    int32_t deletions_start = bytes.find("old.dll");
    int32_t deletions_end = bytes.find("~~THE END~~");
    // Guards against a failed search, whose -1 would make the range check below meaningless.
    ASSERT_GT(deletions_start, 0);
    // Steps of 5 keep the run short while still cutting at many places inside fields; the first
    // cut leaves no bytes at all.
    for (int32_t cut = 0; cut < bytes.length(); cut += 5) {
        String part = bytes.substring(0, cut);
        InstallScript r;
        // The checksum is computed over the shortened bytes, so the error has to come from parsing
        // and not from the checksum comparison.
        int32_t code = read_bytes_as_script(part, r, archive_checksum(part));
        EXPECT_NE(code, ArchiveOk) << cut;
        // Here at least the first letter of "old.dll" is present but nothing of the closing
        // marker. Past the end each path reads as empty and never matches the marker, so entries
        // pile up until the count limit stops the loop.
        if (cut > deletions_start && cut < deletions_end) {
            EXPECT_EQ(code, CorruptFileDeletionCount) << cut;
        }
    }
    // Removes one to four bytes from the very end. The deletion list is still complete, so only
    // the final marker can fail.
    for (int32_t cut = 1; cut <= 4; ++cut) {
        String part = bytes.substring(0, bytes.length() - cut);
        InstallScript r;
        EXPECT_EQ(read_bytes_as_script(part, r, archive_checksum(part)), CorruptEndMarker) << cut;
    }
}

// The first read uses a wrong checksum on intact bytes. The other two add a tail after the end
// marker: the checksum of the shorter bytes is refused, the one covering the tail is accepted. A
// caller must therefore compute the checksum over everything in the buffer.
TEST(ScriptReader, ChecksumCoversTheWholeBufferAfterTheFlags)
{
    String bytes = script_bytes(minimal_script());
    InstallScript r;
    EXPECT_EQ(read_bytes_as_script(bytes, r, archive_checksum(bytes) + 1), CorruptScriptChecksum);
    // Bytes after the end marker belong to the checksum but not to the script.
    String longer = bytes + "tail";
    EXPECT_EQ(read_bytes_as_script(longer, r, archive_checksum(bytes)), CorruptScriptChecksum);
    // A fresh object keeps the failed reads above from influencing the successful one.
    InstallScript r2;
    EXPECT_EQ(read_bytes_as_script(longer, r2, archive_checksum(longer)), ArchiveOk);
}

// Records every call of the flags event.
class FlagsRecorder : public ScriptReadEvents {
public:
    void product_flags_read(uint64_t flags) override
    {
        flags_seen = flags;
        ++calls;
    }
    uint64_t flags_seen = 0;
    // Counted separately from the value, so a call with flags of 0 can be told from no call at
    // all.
    int32_t calls = 0;
};

// The receiver learns the flags even when the script is then rejected. Moving the checksum
// comparison ahead of the call would leave calls at 0 here, and a receiver could no longer act on
// the flags of a damaged script.
TEST(ScriptReader, FlagsHookRunsBeforeTheChecksumIsCompared)
{
    InstallScript w = minimal_script();
    w.product_flags = ForceAutomatic | NoBackground;
    String bytes = script_bytes(w);
    MemoryStream stream;
    stream.buffer() = bytes;
    InstallScript r;
    FlagsRecorder recorder;
    // Flipping the lowest bit guarantees a checksum that differs from the right one.
    EXPECT_EQ(read_script(stream, archive_checksum(bytes) ^ 1, r, &recorder), CorruptScriptChecksum);
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.flags_seen, ForceAutomatic | NoBackground);
}

// Decoding works in place: the packed bytes in the stream's buffer are replaced by the plain
// script, and the same stream goes straight to read_script. The checksum of the plain script is
// what decode_script_block needs as its second argument.
TEST(ScriptBlock, DecodesAStoredScrambledBlock)
{
    String script = script_bytes(full_script());
    MemoryStream stream;
    stream.buffer() = script_block(script);
    // Moves the position off the start, so the check for position 0 proves that decoding rewinds
    // the stream. Without the rewind, read_script would begin in the middle of the script.
    stream.skip(5);
    ASSERT_EQ(decode_script_block(stream, archive_checksum(script)), ArchiveOk);
    EXPECT_EQ(stream.position(), 0);
    EXPECT_TRUE(stream.buffer().equals(script));
    InstallScript r;
    EXPECT_EQ(read_script(stream, archive_checksum(script), r, nullptr), ArchiveOk);
    EXPECT_STREQ(r.messages.at(1)->at(1)->c_str(), "Willkommen");
}

// A checksum that is off by one and a block missing its last three bytes lead to the same code, so
// a caller cannot tell a wrong key from damaged data.
TEST(ScriptBlock, WrongKeyOrDamageIsCode47)
{
    String script = script_bytes(minimal_script());
    MemoryStream stream;
    stream.buffer() = script_block(script);
    EXPECT_EQ(decode_script_block(stream, archive_checksum(script) + 1), CorruptScriptDecompression);
    // The block is built anew because decoding works on the stream's own buffer, which may have
    // changed in the failed attempt.
    stream.buffer() = script_block(script);
    stream.buffer().truncate(stream.buffer().length() - 3);
    EXPECT_EQ(decode_script_block(stream, archive_checksum(script)), CorruptScriptDecompression);
    stream.buffer() = "";
    EXPECT_EQ(decode_script_block(stream, 0), CorruptScriptDecompression);
}

// The installer's whole path on a payload section: header, script block,
// decoding and reading, each step taking over where the previous one ended.
TEST(ScriptBlock, FromPayloadSectionToScript)
{
    String script = script_bytes(full_script());
    PayloadParts parts;
    parts.script_block = script_block(script);
    parts.script_checksum = archive_checksum(script);
    // One data block of 4 bytes, which is taken from the cursor at the end of the test.
    parts.sizes.append(4);
    parts.section_size = 4096;
    String section = payload_section(parts);
    PayloadCursor cursor;
    cursor.set(section.c_str(), section.length());
    PayloadHeader header;
    ASSERT_EQ(read_payload_header(cursor, header), ArchiveOk);
    MemoryStream stream;
    // Taking exactly script_size bytes must leave the cursor at the first data block, which the
    // next check compares with the offset worked out by the header reader.
    ASSERT_TRUE(cursor.read_bytes(stream.buffer(), header.fields.script_size));
    EXPECT_EQ(cursor.offset(), header.data_block_offset);
    // The header's checksum is used twice: here to decode the block, and below by read_script to
    // verify the plain bytes.
    ASSERT_EQ(decode_script_block(stream, header.fields.script_checksum), ArchiveOk);
    InstallScript r;
    ASSERT_EQ(read_script(stream, header.fields.script_checksum, r, nullptr), ArchiveOk);
    EXPECT_STREQ(r.master_product.c_str(), "Master");
    // Decoding and reading happened in the separate stream, so the cursor has not moved and the
    // next 4 bytes are the data block.
    EXPECT_STREQ(cursor.take(4), "DATA");
}

}  // namespace
