// libFuzzer target: the maker's project-file parser (INI sections, keys and lists) and its value readers.
#include "maker/project.h"
#include "maker/project_values.h"

#include "core/date.h"
#include "core/memory.h"
#include "core/string.h"

#include <ctype.h>
#include <initializer_list>
#include <new>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

// The library replaces the global operator new and delete; the fuzzing engine
// also allocates with the nothrow forms, which must then come from the same
// heap as the delete that releases them.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }

namespace {

// The project is taken to lie in the demo product's folder, so that the
// names the seeds give (licence, readme, files) are found and read as in a
// real build; the fuzzer cannot make files of its own there.
const char* const ProjectPath = QPK_SOURCE_DIR "/examples/demo/fuzz.qpk";

// Names that reach devices or endless system files ("/dev/zero") would
// have the parser read without end; a real project never names them, so
// such inputs are skipped rather than fuzzed.
// The text is folded once and searched with the C library, since a search
// ignoring case at every position took a quarter of the fuzzer's time.
bool names_a_system_folder(const uint8_t* data, size_t size)
{
    char* folded = (char*)memory_allocate(size ? size : 1);
    for (size_t i = 0; i < size; ++i)
        folded[i] = data[i] == '\\' ? '/' : (char)tolower(data[i]);
    bool found = false;
    for (const char* name : { "/dev", "/proc", "/sys" })
        found = found || memmem(folded, size, name, strlen(name)) != nullptr;
    memory_free(folded);
    return found;
}

// Every value reader on the same text; what each accepts must lie within
// what its header promises.
void read_values(const String& text)
{
    int64_t number = 0;
    if (parse_number(text, -1000, 0x7FFFFFFF, number) && (number < -1000 || number > 0x7FFFFFFF))
        __builtin_trap();
    uint32_t color = 0;
    if (parse_color(text, color) && color > 0xFFFFFF)
        __builtin_trap();
    bool yes = false;
    (void)parse_yes_no(text, yes);
    DateTime time;
    if (parse_date_time(text, time)) {
        Date day;
        day.set(time.month, time.day, time.year);
        if (day.is_invalid() || time.hour > 23 || time.minute > 59 || time.second > 59 || time.hour < 0
            || time.minute < 0 || time.second < 0)
            __builtin_trap();
    }
    String unescaped;
    if (unescape_text(text, unescaped) && unescaped.length() > text.length())
        __builtin_trap();
    String kinds;
    if (format_argument_kinds(text.c_str(), kinds) && kinds.length() > text.length())
        __builtin_trap();
}

}  // namespace

// The first byte chooses what the rest is taken for: 0, a whole project
// file, read as qpkmake reads one; 1, one value as a key's right side.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x100000)
        return 0;
    String text((const char*)data + 1, (int32_t)size - 1);
    if (data[0] % 2 == 1) {
        read_values(text);
        return 0;
    }
    if (names_a_system_folder(data + 1, size - 1))
        return 0;
    Project project;
    String error;
    if (!parse_project(text, ProjectPath, project, error) && error.is_empty())
        __builtin_trap();    // a refusal always says why
    return 0;
}
