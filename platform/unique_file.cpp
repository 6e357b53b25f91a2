// New files of unique names, made exclusively.
#include "platform/unique_file.h"

#include "platform/file.h"
#include "platform/path.h"
#include "platform/platform_time.h"

namespace {

// Tries enough names to pass over the few files a folder may hold by
// chance, not an endless series someone prepared.
constexpr int32_t NameAttempts = 100;

}  // namespace

String create_unique_file(const String& directory, const char* prefix, const char* extension, File& file)
{
    for (int32_t attempt = 0; attempt < NameAttempts; ++attempt) {
        unsigned number = (unsigned)((tick_count() + attempt * 7919) & 0xFFFFF);
        String path = join_path(directory, String::formatted("%s%05X%s", prefix, number, extension));
        int32_t opened = file.open(path, File::CreateNew);
        if (opened == OpenSucceeded)
            return path;
        if (opened != OpenFileExists)
            return String();
    }
    return String();
}
