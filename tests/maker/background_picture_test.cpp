// The background picture: real ".bmp" files packed by the maker and drawn by the engine's picture parser.
#include "maker/background_picture.h"

#include "core/little_endian.h"
#include "maker/installer_builder.h"
#include "maker/installer_inspection.h"
#include "maker/project.h"
#include "tests/maker/maker_fixtures.h"
#include "tests/support/bmp_files.h"
#include "ui/bitmap.h"

#include <gtest/gtest.h>

namespace {

// Builds an installer of a project whose background is the file, and reads
// the script back with the engine's readers; false when either fails.
bool build_with_background(const ScratchDirectory& dir, const String& picture, InstallerInspection& inspection,
                           String& error)
{
    write_test_file(dir.file("pic.bmp"), picture);
    write_test_file(dir.file("p.qpk"), String("[Product]\nName = Tool\nBackground = pic.bmp\n"));
    Project project;
    BuildSettings settings;
    settings.output_path = dir.file("setup.exe");
    BuiltInstaller installer;
    return load_project(dir.file("p.qpk").c_str(), project, error)
        && build_installer(project, crafted_stub(), settings, installer, error)
        && write_installer(installer, settings.output_path.c_str(), error)
        && inspect_installer(settings.output_path.c_str(), inspection);
}

// The script must carry what the engine's picture parser takes: the file
// without its 14-byte header, with the pixels where the parser looks.
TEST(BackgroundPicture, TheEngineDrawsWhatTheMakerStored)
{
    struct Case {
        const char* what;
        BmpSpec spec;
    };
    const Case cases[] = {
        { "24 bits, info header", { false, 3, 2, 24, 0, 0 } },
        { "24 bits, top row first", { false, 5, -3, 24, 0, 0 } },
        { "8 bits, full table", { false, 5, 3, 8, 0, 0 } },
        { "4 bits, 3 colours used", { false, 7, 2, 4, 3, 0 } },
        { "1 bit, core header", { true, 33, 2, 1, 0, 0 } },
        { "24 bits, core header", { true, 2, 2, 24, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        String file = bmp_file(c.spec), error;
        InstallerInspection inspection;
        ASSERT_TRUE(build_with_background(dir, file, inspection, error)) << error.c_str();
        const String& stored = inspection.script.background_bitmap;
        EXPECT_TRUE(stored.equals(file.substring(BmpFileHeaderSize)));
        Bitmap picture;
        ASSERT_TRUE(picture.set_data(stored.c_str(), stored.length()));
        EXPECT_EQ(picture.width, c.spec.width);
        EXPECT_EQ(picture.height, c.spec.height);
        EXPECT_EQ(picture.bit_count, c.spec.bits);
        EXPECT_EQ(picture.bits_offset + BmpFileHeaderSize, (int32_t)load_u32_le(file.c_str() + 10));
    }
}

// A file the engine would draw from the wrong bytes, or not at all, stops
// the build with the project file, the line and the key.
TEST(BackgroundPicture, RefusedFilesNameTheProjectLine)
{
    String gap = bmp_file({ false, 3, 2, 24, 0, 4 });
    String into_table = bmp_file({ false, 2, 2, 8, 0, 0 });
    into_table.put_int32(10, 14 + 40 + 16);
    String larger_header = bmp_file({ false, 3, 2, 24, 0, 0 });
    larger_header.put_int32(14, 124);
    String no_bm = bmp_file({ false, 3, 2, 24, 0, 0 });
    no_bm.at(1) = 'A';
    String cut = bmp_file({ false, 3, 2, 24, 0, 0 }).substring(0, 30);
    struct Case {
        const char* what;
        const String& file;
        const char* error;
    };
    const Case cases[] = {
        { "a gap before the pixels", gap, "Background 'pic.bmp' keeps its pixels at byte 58, but the installer "
          "reads them right behind the colour table, from byte 54" },
        { "an offset into the table", into_table, "keeps its pixels at byte 70" },
        { "a 124-byte header", larger_header, "Background 'pic.bmp' has a bitmap header of 124 bytes" },
        { "no BM", no_bm, "Background 'pic.bmp' is not a .bmp picture" },
        { "a cut info header", cut, "Background 'pic.bmp' ends inside its bitmap header" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        write_test_file(dir.file("pic.bmp"), c.file);
        Project project;
        String error;
        String text("[Product]\nName = Tool\nBackground = pic.bmp\n");
        EXPECT_FALSE(parse_project(text, dir.file("p.qpk").c_str(), project, error));
        EXPECT_EQ(error.find(dir.file("p.qpk:3: ").c_str()), 0) << error.c_str();
        EXPECT_NE(error.find(c.error), -1) << error.c_str();
    }
}

}  // namespace
