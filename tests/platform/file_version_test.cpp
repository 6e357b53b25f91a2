// The version text in the version resource of an executable file.
#include "platform/file_version.h"

#include "platform/system_paths.h"
#include "tests/platform/file_system_scratch.h"

#include <string.h>

namespace {

// Version resources are built here, block by block, in the platform's
// layout: length, value length, type, UTF-16 key, padding to 4 bytes, value,
// padding, child blocks.
static void pad_to_four(String& out)
{
    while (out.length() % 4)
        out.append('\0');
}

static void append_wide(String& out, const char* text)
{
    for (; *text; ++text) {
        out.append(*text);
        out.append('\0');
    }
    out.append('\0');
    out.append('\0');
}

static String version_block(const char* key, uint16_t type, const String& value, uint16_t value_length,
                            const String& children)
{
    String out;
    out.set_length(6);
    append_wide(out, key);
    pad_to_four(out);
    out.append(value);
    pad_to_four(out);
    out.append(children);
    out.put_int16(0, (uint16_t)out.length());
    out.put_int16(2, value_length);
    out.put_int16(4, type);
    pad_to_four(out);
    return out;
}

static String string_table(const char* language, const char* file_version)
{
    String text;
    append_wide(text, file_version);
    String entry = version_block("FileVersion", 1, text, (uint16_t)(text.length() / 2), String());
    return version_block(language, 1, String(), 0, entry);
}

// A VS_VERSIONINFO with one string table per (language block, version) pair.
static String version_resource(const char* const* tables, int count)
{
    String fixed;
    fixed.set_length(52);
    memset(fixed.data(), 0, 52);
    fixed.put_int32(0, 0xFEEF04BD);
    fixed.put_int32(4, 0x00010000);
    String string_tables;
    for (int i = 0; i < count; ++i)
        string_tables.append(string_table(tables[2 * i], tables[2 * i + 1]));
    String file_info = version_block("StringFileInfo", 1, String(), 0, string_tables);
    return version_block("VS_VERSION_INFO", 0, fixed, 52, file_info);
}

class FileVersion : public ScratchTest {
protected:
    // A copy of this test program whose only resource is the given version
    // resource.
    String image_with(const char* name, const char* const* tables, int count)
    {
        char program[MAX_PATH] = {};
        EXPECT_GT(GetModuleFileNameA(nullptr, program, sizeof program), 0u);
        String image = in_root(name);
        EXPECT_TRUE(CopyFileA(program, image.c_str(), FALSE));
        String resource = version_resource(tables, count);
        HANDLE update = BeginUpdateResourceA(image.c_str(), TRUE);
        EXPECT_NE(update, nullptr);
        WORD language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
        EXPECT_TRUE(UpdateResourceA(update, RT_VERSION, MAKEINTRESOURCEA(1), language, resource.data(),
                                    (DWORD)resource.length()));
        EXPECT_TRUE(EndUpdateResourceA(update, FALSE));
        return image;
    }
};

TEST_F(FileVersion, UsEnglishCodePage1252Block)
{
    const char* const tables[] = { "040904B0", "9.9.9", "040904E4", "4.0.950" };
    String image = image_with("both.exe", tables, 2);
    EXPECT_STREQ(file_version(image, false).c_str(), "4.0.950");
    EXPECT_STREQ(file_version(image, true).c_str(), "0000000004.0000000000.0000000950");
}

TEST_F(FileVersion, PaddedFormIsUpperCase)
{
    const char* const tables[] = { "040904E4", "2.1a.12345678901" };
    String image = image_with("letters.exe", tables, 1);
    EXPECT_STREQ(file_version(image, false).c_str(), "2.1a.12345678901");
    EXPECT_STREQ(file_version(image, true).c_str(), "0000000002.000000001A.12345678901");
}

TEST_F(FileVersion, NoOtherLanguageBlockIsTried)
{
    const char* const tables[] = { "040904B0", "5.1.2600", "040704E4", "6.0" };
    String image = image_with("unicode.exe", tables, 2);
    EXPECT_TRUE(file_version(image, false).is_empty());
    EXPECT_TRUE(file_version(image, true).is_empty());
}

// Wine's own libraries carry their texts in the Unicode block 040904B0 only.
TEST_F(FileVersion, SystemLibraryWithoutTheBlock)
{
    String kernel = join_path(system_directory(), String("kernel32.dll"));
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(kernel.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    String block;
    block.set_length((int32_t)size);
    ASSERT_TRUE(GetFileVersionInfoA(kernel.c_str(), 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\FileVersion", &value, &length))
        GTEST_SKIP() << "this system's kernel32.dll has the code page 1252 block";
    EXPECT_TRUE(file_version(kernel, false).is_empty());
    EXPECT_TRUE(file_version(kernel, true).is_empty());
}

TEST_F(FileVersion, FilesWithoutVersionGiveNothing)
{
    String text_file = in_root("plain.txt");
    ASSERT_TRUE(raw_write_file(text_file, "no resources here"));
    EXPECT_TRUE(file_version(text_file, false).is_empty());
    EXPECT_TRUE(file_version(text_file, true).is_empty());
    EXPECT_TRUE(file_version(in_root("missing.dll"), true).is_empty());
    EXPECT_TRUE(file_version(String(), false).is_empty());
}

}  // namespace
