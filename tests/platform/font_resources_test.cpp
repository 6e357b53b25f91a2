// Tests of font registration in the test prefix.
#include "platform/font_resources.h"

#include "platform/path.h"
#include "platform/shell_folders.h"
#include "platform/system_locations.h"
#include "tests/support/raw_files.h"

#include <gtest/gtest.h>

// Registration takes bare file names: the first exists in the fonts folder but holds plain text,
// the second is never written here, so bad content and absence are both covered.
TEST(FontResources, AFileThatHoldsNoFontIsRefused)
{
    init_system_locations();
    String path = join_path(fonts_dir(), String("qpk-not-a-font.ttf"));
    ASSERT_TRUE(raw_write_file(path, "these bytes are no font\r\n"));
    EXPECT_FALSE(register_font("qpk-not-a-font.ttf"));
    EXPECT_FALSE(register_font("qpk-no-such-font.ttf"));
    DeleteFileA(path.c_str());
}
