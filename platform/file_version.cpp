// The version text in the version resource of an executable file.
#include "platform/file_version.h"

#include "core/memory.h"
#include "platform/version_text.h"

#include <windows.h>

static String version_value(const String& name)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(name.c_str(), &ignored);
    if (size == 0)
        return String();
    void* block = memory_allocate(size);
    String text;
    void* value = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoA(name.c_str(), 0, size, block) &&
        VerQueryValueA(block, "\\StringFileInfo\\040904E4\\FileVersion", &value, &length) && value)
        text.assign_bounded((const char*)value, (int32_t)length);
    memory_free(block);
    return text;
}

String file_version(const String& name, bool padded)
{
    String text = version_value(name);
    if (padded)
        pad_version_text(text);
    return text;
}
