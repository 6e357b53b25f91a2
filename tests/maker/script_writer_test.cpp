// The script writer: the engine's reader gets back every field, and every bound is refused before writing.
#include "maker/script_writer.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "archive/product_flags.h"
#include "archive/script_block.h"
#include "archive/script_reader.h"
#include "core/memory_stream.h"
#include "core/stream_lists.h"
#include "tests/archive/archive_builders.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// A script that uses every field, with the conditional ones present.
InstallScript full_script()
{
    // Both conditional parts are switched on here: RequiresMaster brings master_product into the
    // script, and the non-zero uninstaller_icon_offset brings in the icon bytes. A new field of
    // InstallScript needs a telling value here and a check in the comparisons below, or the round
    // trip says nothing about it.
    InstallScript s;
    s.product_flags = Uninstallable | RequiresMaster | CustomColors | VerifyImageChecksum | ErrorsInAutomaticMode;
    // The largest pause the writer takes; the bounds test shows 10000 refused with code 19.
    s.progress_pause = 9999;
    s.shortcut_mode = 1;
    s.uninstaller_time = DateTime{ 2001, 2, 3, 4, 5, 6 };
    s.publisher = "Acme";
    s.product_name = "Tool";
    s.shared_path = "Acme Shared";
    s.product_start_menu = "Acme\\Tool";
    s.default_install_dir = "%ProgramsDir%\\Tool";
    s.display_version = "2.5";
    s.product_registry = "Software\\Acme\\Tool";
    s.license_texts.append(String("Licence one\r\n"));
    s.license_texts.append(String("Licence two"));
    s.readme_texts.append(String("Read me"));
    s.uninstall_subdir = "Uninstall";
    s.volume_base_name = "TOOL";
    s.uninstaller_name = "Uninst.exe";
    s.title_color = 0x00FFFFFF;
    s.top_color = 0x00804020;
    s.bottom_color = 0x00000010;
    // The field holds a packed picture, which starts with its header's
    // size, never a file's "BM"; the writer copies the bytes as they are.
    s.background_bitmap = String("\x28\0\0\0\x01\x02\x03", 7);
    s.master_product = "Acme Base";
    s.desktop_folder = "Acme";
    s.install_batch1 = "echo 1\r\n";
    s.install_batch2 = "echo 2\r\n";
    s.install_batch3 = "echo 3\r\n";
    s.uninstall_batch1 = "echo u1\r\n";
    s.uninstall_batch2 = "echo u2\r\n";
    // A non-zero pattern, so that a reader or writer that skipped the reserved block and left
    // zeros would fail the memcmp in expect_same_script.
    memset(s.reserved.bytes, 0x5C, sizeof s.reserved.bytes);
    s.excluded_systems = 0x180;
    s.volume_serial = 123456;
    // The largest accepted offset, one below the 999999 that is refused with code 23.
    s.uninstaller_icon_offset = 999998;
    // The cast keeps the low byte, so i = 37 gives 259, stored as 3. Since 7 is odd, the values
    // repeat only after 256 bytes, and an icon shifted by a few bytes cannot compare equal.
    for (int32_t i = 0; i < UninstallerIconSize; ++i)
        s.uninstaller_icon.bytes[i] = (uint8_t)(i * 7);
    // push_back returns the new entry inside the list, and the fields are then set in place. The
    // same pattern serves the two lists that follow.
    FileDeletion* d = s.file_deletions.push_back();
    d->path = "%InstallDir%\\old.dll";
    d->condition = -3;
    d->value = "1-Jan-2000";
    d->options = FileDeletionAtRestart;
    FileAssociation* a = s.associations.push_back();
    a->flags = FileAssociationDefaultVerb;
    a->extension = ".tol";
    a->file_type = "Tool.Document";
    a->type_description = "Tool document";
    a->verb = "open";
    a->verb_text = "&Open";
    a->command = "\"%InstallDir%\\tool.exe\" \"%1\"";
    a->language = "Deutsch";
    a->icon = "%InstallDir%\\tool.exe,1";
    UninstallData* u = s.uninstall_data.push_back();
    u->value_name = "NoModify";
    u->value_type = UninstallDataNumber;
    u->value = "1";
    s.language_names.append(String("English"));
    s.language_names.append(String("Deutsch"));
    // Each message holds one text per language, in the order of language_names: message 1 has
    // "english 1 <product>" and then "deutsch 1".
    s.messages.set_count(3);
    for (int32_t m = 0; m < 3; ++m) {
        s.messages.at(m)->append(String::formatted("english %d <product>", m));
        s.messages.at(m)->append(String::formatted("deutsch %d", m));
    }
    return s;
}

// The count is asserted first because the loop indexes both arrays by the count of a. A failed
// ASSERT leaves only this function, so the caller carries on with its next check.
void expect_same_texts(const Array<String>& a, const Array<String>& b)
{
    ASSERT_EQ(a.count(), b.count());
    for (int32_t i = 0; i < a.count(); ++i)
        EXPECT_TRUE(a.get(i)->equals(*b.get(i))) << i;
}

// Compares everything full_script sets except file_deletions, associations and uninstall_data. A
// test that cares about those three lists has to look at them itself, as EngineReadsBackEveryField
// does.
void expect_same_script(const InstallScript& a, const InstallScript& b)
{
    EXPECT_EQ(a.product_flags, b.product_flags);
    EXPECT_EQ(a.progress_pause, b.progress_pause);
    EXPECT_EQ(a.shortcut_mode, b.shortcut_mode);
    EXPECT_EQ(memcmp(&a.uninstaller_time, &b.uninstaller_time, sizeof(DateTime)), 0);
    // Pointers to members let one loop check all the String fields; one missing from this table
    // would differ unnoticed. A failing background_bitmap prints just "(", because its first byte
    // is 0x28 and c_str output ends at the 0 that follows.
    const String InstallScript::*texts[] = {
        &InstallScript::publisher, &InstallScript::product_name, &InstallScript::shared_path,
        &InstallScript::product_start_menu, &InstallScript::default_install_dir, &InstallScript::display_version,
        &InstallScript::product_registry, &InstallScript::uninstall_subdir, &InstallScript::volume_base_name,
        &InstallScript::uninstaller_name, &InstallScript::background_bitmap, &InstallScript::master_product,
        &InstallScript::desktop_folder, &InstallScript::install_batch1, &InstallScript::install_batch2,
        &InstallScript::install_batch3, &InstallScript::uninstall_batch1, &InstallScript::uninstall_batch2,
    };
    for (auto field : texts)
        EXPECT_TRUE((a.*field).equals(b.*field)) << (a.*field).c_str() << " / " << (b.*field).c_str();
    expect_same_texts(a.license_texts, b.license_texts);
    expect_same_texts(a.readme_texts, b.readme_texts);
    expect_same_texts(a.language_names, b.language_names);
    EXPECT_EQ(a.title_color, b.title_color);
    EXPECT_EQ(a.top_color, b.top_color);
    EXPECT_EQ(a.bottom_color, b.bottom_color);
    EXPECT_EQ(memcmp(&a.reserved, &b.reserved, sizeof a.reserved), 0);
    EXPECT_EQ(a.excluded_systems, b.excluded_systems);
    EXPECT_EQ(a.volume_serial, b.volume_serial);
    EXPECT_EQ(a.uninstaller_icon_offset, b.uninstaller_icon_offset);
    EXPECT_EQ(memcmp(&a.uninstaller_icon, &b.uninstaller_icon, sizeof a.uninstaller_icon), 0);
    // Without equal counts, the loop could ask b for a message it does not have.
    ASSERT_EQ(a.messages.count(), b.messages.count());
    for (int32_t m = 0; m < a.messages.count(); ++m)
        expect_same_texts(*a.messages.get(m), *b.messages.get(m));
}

// The checksum passed in is computed from the very bytes being read, so an error code returned
// here points to the layout or a bound and not to a wrong checksum.
int32_t read_written(const String& bytes, InstallScript& read)
{
    MemoryStream stream;
    stream.buffer() = bytes;
    return read_script(stream, archive_checksum(bytes), read, nullptr).code();
}

TEST(ScriptWriter, EngineReadsBackEveryField)
{
    InstallScript written = full_script();
    String bytes, error;
    ASSERT_TRUE(write_script(written, bytes, error)) << error.c_str();
    InstallScript read;
    // An assertion, since the fields of a script whose reading failed are not worth comparing.
    ASSERT_EQ(read_written(bytes, read), ArchiveOk);
    expect_same_script(written, read);
    // These are the lists that expect_same_script leaves out. Each count is asserted before
    // get(0), which needs an entry to exist.
    ASSERT_EQ(read.file_deletions.count(), 1);
    const FileDeletion& d = *read.file_deletions.get(0);
    EXPECT_STREQ(d.path.c_str(), "%InstallDir%\\old.dll");
    // A negative condition shows that the sign survives the trip.
    EXPECT_EQ(d.condition, -3);
    EXPECT_STREQ(d.value.c_str(), "1-Jan-2000");
    EXPECT_EQ(d.options, FileDeletionAtRestart);
    ASSERT_EQ(read.associations.count(), 1);
    const FileAssociation& a = *read.associations.get(0);
    EXPECT_EQ(a.flags, FileAssociationDefaultVerb);
    EXPECT_STREQ(a.command.c_str(), "\"%InstallDir%\\tool.exe\" \"%1\"");
    EXPECT_STREQ(a.language.c_str(), "Deutsch");
    EXPECT_STREQ(a.icon.c_str(), "%InstallDir%\\tool.exe,1");
    ASSERT_EQ(read.uninstall_data.count(), 1);
    EXPECT_EQ(read.uninstall_data.get(0)->value_type, UninstallDataNumber);
}

// The byte layout agrees with the archive tests' independent writer, with
// and without the fields that are present only under a condition.
TEST(ScriptWriter, BytesMatchTheIndependentLayout)
{
    InstallScript full = full_script();
    InstallScript plain = full_script();
    // The two conditional parts have different switches: a bit in product_flags governs
    // master_product, while the icon bytes depend on the offset being other than 0. Both are
    // turned off here, and the values behind them are emptied too.
    plain.product_flags &= ~RequiresMaster;
    plain.master_product.clear();
    plain.uninstaller_icon_offset = 0;
    memset(&plain.uninstaller_icon, 0, sizeof plain.uninstaller_icon);
    InstallScript minimal = minimal_script();
    for (const InstallScript* s : { &full, &plain, &minimal }) {
        String bytes, error;
        ASSERT_TRUE(write_script(*s, bytes, error)) << error.c_str();
        // Comparing raw bytes catches what a round trip cannot: a field order or width that the
        // writer and the reader both have wrong in the same way.
        EXPECT_TRUE(bytes.equals(script_bytes(*s)));
    }
}

TEST(ScriptWriter, ConditionalFieldsAbsentWithoutTheirSwitch)
{
    InstallScript with = minimal_script();
    with.product_flags = RequiresMaster;
    with.master_product = "Base";
    // The value itself does not matter here, only that it is not 0, which makes the writer add the
    // icon.
    with.uninstaller_icon_offset = 100;
    InstallScript without = minimal_script();
    without.master_product = "Base";    // not written: the flag is clear
    String a, b, error;
    ASSERT_TRUE(write_script(with, a, error));
    ASSERT_TRUE(write_script(without, b, error));
    // Flags and offset take the same room in both scripts, so only the conditional parts remain in
    // the difference: four letters of "Base" and their closing 0, making 5, plus the icon.
    EXPECT_EQ(a.length() - b.length(), (int32_t)strlen("Base") + 1 + UninstallerIconSize);
    InstallScript read;
    // The reader follows the same flag. It must neither expect the absent text nor take the next
    // field for it.
    ASSERT_EQ(read_written(b, read), ArchiveOk);
    EXPECT_TRUE(read.master_product.is_empty());
}

TEST(ScriptWriter, ScriptBlockDecodesWithTheEnginesDecoder)
{
    InstallScript written = full_script();
    String bytes, block, error;
    // Filled in by encode_script_block, then needed twice: to decode the block and to read the
    // decoded script.
    uint32_t key = 0;
    ASSERT_TRUE(write_script(written, bytes, error));
    for (int level : { 1, 6, 9 }) {
        ASSERT_TRUE(encode_script_block(bytes, level, block, key, error)) << level;
        // The key is the checksum of the plain script, not of the encoded block, so it is the same
        // at each level.
        EXPECT_EQ(key, archive_checksum(bytes));
        MemoryStream stream;
        stream.buffer() = block;
        // Decoding replaces the stream's contents with the plain script, and read_script below
        // goes on with the same stream. It therefore relies on decoding having left the stream
        // ready to be read from the start.
        ASSERT_EQ(decode_script_block(stream, key), ArchiveOk);
        EXPECT_TRUE(stream.buffer().equals(bytes));
        InstallScript read;
        ASSERT_EQ(read_script(stream, key, read, nullptr), ArchiveOk);
        expect_same_script(written, read);
    }
}

TEST(ScriptWriter, BoundsAreRefusedWithTheEnginesCode)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; each
        // works only on the script it is given.
        void (*spoil)(InstallScript& s);
        const char* error_part;
    };
    // Several numeric cases sit just past a limit: 1002 deletions against the 1001 accepted below,
    // 10000 against a pause of 9999. The strings with a 0 byte are built with an explicit length,
    // as the literal alone would end at the 0. They are refused because a text in the script ends
    // at its first 0, so the rest would be read as the next field.
    const Case cases[] = {
        { "pause", [](InstallScript& s) { s.progress_pause = 10000; }, "code 19" },
        { "licences", [](InstallScript& s) { for (int i = 0; i < 21; ++i) s.license_texts.append(String("x")); },
          "code 24" },
        { "readmes", [](InstallScript& s) { for (int i = 0; i < 21; ++i) s.readme_texts.append(String("x")); },
          "code 26" },
        { "volume name", [](InstallScript& s) { s.volume_base_name = "  "; }, "code 21" },
        { "uninstaller", [](InstallScript& s) { s.uninstaller_name.clear(); }, "code 33" },
        { "icon", [](InstallScript& s) { s.uninstaller_icon_offset = 999999; }, "code 23" },
        { "negative icon", [](InstallScript& s) { s.uninstaller_icon_offset = -1; }, "code 23" },
        { "deletions", [](InstallScript& s) { s.file_deletions.set_count(1002); }, "code 38" },
        { "no language", [](InstallScript& s) { s.language_names.clear(); }, "code 30" },
        { "101 languages", [](InstallScript& s) { s.language_names.set_count(101); }, "code 30" },
        { "no message", [](InstallScript& s) { s.messages.clear(); }, "code 31" },
        { "0 byte", [](InstallScript& s) { s.publisher = String("A\0B", 3); }, "Publisher" },
        { "0 in message", [](InstallScript& s) { *s.messages.at(1)->at(0) = String("\0", 1); }, "message 1" },
        { "end marker path", [](InstallScript& s) { s.file_deletions.push_back()->path = ListEndMarker; },
          "file deletion 1" },
    };
    for (const Case& c : cases) {
        // A fresh valid script for each case, so the one spoiled field is the sole reason for
        // refusal.
        InstallScript s = minimal_script();
        c.spoil(s);
        // The output starts with a known text to prove that a refused script leaves the caller's
        // string as it was, with no half-written bytes.
        String out("kept"), error;
        EXPECT_FALSE(write_script(s, out, error)) << c.what;
        EXPECT_STREQ(out.c_str(), "kept") << c.what;
        // find gives -1 when the part does not occur, so this demands that the message names the
        // expected code or field.
        EXPECT_NE(error.find(c.error_part), -1) << c.what << ": " << error.c_str();
    }
}

// The largest accepted values of the bounds are written and read back.
TEST(ScriptWriter, LimitsThemselvesAreAccepted)
{
    InstallScript s = minimal_script();
    // One more entry is refused with code 38.
    s.file_deletions.set_count(1001);
    for (int32_t i = 0; i < 1001; ++i)
        s.file_deletions.at(i)->path = String::formatted("f%d", i);
    for (int32_t i = 0; i < MaxListedTexts; ++i)
        s.license_texts.append(String("x"));
    // Only the names grow; the messages stay as minimal_script made them.
    s.language_names.set_count(MaxLanguages);
    String bytes, error;
    ASSERT_TRUE(write_script(s, bytes, error)) << error.c_str();
    InstallScript read;
    // Reading back matters as much as writing: a reader with a tighter bound than the writer's
    // would fail here.
    ASSERT_EQ(read_written(bytes, read), ArchiveOk);
    EXPECT_EQ(read.file_deletions.count(), 1001);
    EXPECT_EQ(read.language_names.count(), MaxLanguages);
}

}  // namespace
