// Bitmap: ".bmp" files on disk and the drawing of the picture.
#include "ui/bitmap.h"

#include "core/result.h"
#include "platform/path.h"
#include "platform/system_locations.h"
#include "tests/ui/canvas.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// The four corner colors of the test picture, as COLORREF values.
const uint32_t TopLeft = 0x000000FF;
const uint32_t TopRight = 0x0000FF00;
const uint32_t BottomLeft = 0x00FF0000;
const uint32_t BottomRight = 0x0000FFFF;
const uint32_t Grey = 0x00808080;

// A packed 24-bit picture of 2 x 2 pixels with an info header. Rows are
// stored bottom row first, each padded to 4 bytes, pixels blue-green-red.
String two_by_two()
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    String packed((const char*)&header, sizeof header);
    const uint32_t rows[2][2] = { { BottomLeft, BottomRight }, { TopLeft, TopRight } };
    for (const auto& row : rows) {
        for (uint32_t c : row) {
            const char pixel[3] = { (char)(c >> 16), (char)(c >> 8), (char)c };
            packed.append(pixel, 3);
        }
        packed.append("\0\0", 2);
    }
    return packed;
}

// A file name in the system's temporary directory, deleted with the test.
class TempName {
public:
    explicit TempName(const char* leaf)
    {
        char directory[MAX_PATH] = "";
        ignore(GetTempPathA(sizeof directory, directory));
        name_ = join_path(String(directory), String(leaf));
    }
    ~TempName() { ignore(DeleteFileA(name_.c_str())); }
    const String& name() const { return name_; }

private:
    String name_;
};

TEST(BitmapFile, SaveThenLoadGivesTheSamePicture)
{
    const String packed = two_by_two();
    Bitmap saved;
    ASSERT_TRUE(saved.set_data(packed.c_str(), packed.length()));
    TempName file("qpk-bitmap-round-trip.bmp");
    ASSERT_TRUE(saved.save(file.name().c_str()));

    Bitmap loaded;
    EXPECT_TRUE(loaded.load(file.name().c_str()));
    EXPECT_TRUE(loaded.data.equals(packed));
    EXPECT_EQ(loaded.width, 2);
    EXPECT_EQ(loaded.height, 2);
    EXPECT_EQ(loaded.bits_offset, 40);
    EXPECT_EQ(loaded.bit_count, 24);
}

// A name without extension gets ".bmp"; a relative name is found in the
// program's directory.
TEST(BitmapFile, LoadAddsTheExtensionAndTheProgramDirectory)
{
    init_system_locations();
    const String packed = two_by_two();
    Bitmap saved;
    ASSERT_TRUE(saved.set_data(packed.c_str(), packed.length()));
    String full = join_path(program_directory(), String("qpk-bitmap-relative.bmp"));
    ASSERT_TRUE(saved.save(full.c_str()));

    Bitmap loaded;
    EXPECT_TRUE(loaded.load("qpk-bitmap-relative"));
    EXPECT_TRUE(loaded.data.equals(packed));
    ignore(DeleteFileA(full.c_str()));
}

TEST(BitmapFile, MissingFileLeavesThePictureEmpty)
{
    const String packed = two_by_two();
    Bitmap picture;
    ASSERT_TRUE(picture.set_data(packed.c_str(), packed.length()));
    TempName file("qpk-bitmap-missing.bmp");
    EXPECT_FALSE(picture.load(file.name().c_str()));
    EXPECT_TRUE(picture.is_empty());
    EXPECT_EQ(picture.data.length(), 0);
}

TEST(BitmapFile, SaveFailsOnlyWhenTheFileCannotBeCreated)
{
    Bitmap empty;
    TempName file("qpk-bitmap-empty.bmp");
    EXPECT_TRUE(empty.save(file.name().c_str()));
    EXPECT_FALSE(empty.save("Q:\\no such directory\\x.bmp"));
}

// Stretched over the rectangle, the corners of the picture land in the
// rectangle's corners, its right and bottom edges included.
TEST(BitmapDraw, StretchesOverTheRectangleWithBothEdges)
{
    const String packed = two_by_two();
    Bitmap picture;
    ASSERT_TRUE(picture.set_data(packed.c_str(), packed.length()));
    Canvas canvas(50, 40, Grey);
    ASSERT_TRUE(canvas.ready());
    RECT rect = { 10, 5, 39, 29 };
    picture.draw(canvas.dc(), rect, SRCCOPY);
    EXPECT_EQ(canvas.pixel(10, 5), TopLeft);
    EXPECT_EQ(canvas.pixel(39, 5), TopRight);
    EXPECT_EQ(canvas.pixel(10, 29), BottomLeft);
    EXPECT_EQ(canvas.pixel(39, 29), BottomRight);
    EXPECT_EQ(canvas.pixel(40, 29), Grey);
    EXPECT_EQ(canvas.pixel(39, 30), Grey);
    EXPECT_EQ(canvas.pixel(9, 5), Grey);
    EXPECT_EQ(canvas.pixel(10, 4), Grey);
}

TEST(BitmapDraw, NothingForAnEmptyPictureOrNoDeviceContext)
{
    Canvas canvas(20, 20, Grey);
    ASSERT_TRUE(canvas.ready());
    RECT rect = { 0, 0, 19, 19 };
    Bitmap empty;
    empty.draw(canvas.dc(), rect, SRCCOPY);
    EXPECT_EQ(canvas.count(Grey, 0, 0, 20, 20), 400);

    const String packed = two_by_two();
    Bitmap picture;
    ASSERT_TRUE(picture.set_data(packed.c_str(), packed.length()));
    picture.draw(nullptr, rect, SRCCOPY);
    EXPECT_EQ(canvas.count(Grey, 0, 0, 20, 20), 400);
}

}  // namespace
