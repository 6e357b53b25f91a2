// Bitmap: the ".bmp" files on disk and the drawing of the picture on the platform.
#include "ui/bitmap.h"

#include "core/result.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/system_locations.h"

#include <windows.h>

bool Bitmap::load(const char* path)
{
    clear();
    String name(path);
    make_absolute(name, program_directory().c_str());
    add_extension(name, "bmp");
    File file;
    if (file.open(name, File::OpenExisting | File::NoWrite | File::ShareRead) != OpenSucceeded)
        return false;
    return read_from(file);
}

bool Bitmap::save(const char* path) const
{
    File file;
    if (file.open(path, File::CreateAlways) != OpenSucceeded)
        return false;
    ignore(write_to(file));
    return true;
}

// The packed data begins with the bitmap header, which is the bitmap
// information the drawing call takes; the pixel bits follow the color table.
void Bitmap::draw(DeviceContext dc, const RECT& rect, uint32_t raster_operation) const
{
    if (!dc || is_empty())
        return;
    const char* packed = data.c_str();
    ignore(StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1, 0,
                                0, width, height, packed + bits_offset, (const BITMAPINFO*)packed, DIB_RGB_COLORS,
                                raster_operation));
}
