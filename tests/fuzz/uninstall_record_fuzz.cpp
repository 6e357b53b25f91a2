// libFuzzer target: the reader of "Uninstall.DAT" (path list, messages, associations) on arbitrary text.
#include "uninstall/record_reading.h"
#include "uninstall/removal_guard.h"

#include "core/memory.h"
#include "core/string.h"
#include "core/vector.h"

#include <new>
#include <stddef.h>
#include <stdint.h>

// The library replaces the global operator new and delete; the fuzzing engine
// also allocates with the nothrow forms, which must then come from the same
// heap as the delete that releases them.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }

namespace {

// The record's promises: rows only up to message 1000, one entry in each
// row that was read, no more association lines than the limit, and no
// association with a blank field.
void check_record(const UninstallRecord& record, const MessageTable& messages)
{
    if (messages.count() > 1002 || record.associations.count() > RecordLineLimit)
        __builtin_trap();
    for (int32_t i = 0; i < record.associations.count(); ++i) {
        const AssociationRecord& a = *record.associations.get(i);
        if (a.extension.is_blank() || a.file_type.is_blank() || a.verb.is_blank())
            __builtin_trap();
    }
}

// The uninstaller takes the path list line by line and asks the removal
// guard about each directory; every line of damaged text must get an
// answer, and a path the guard calls plain must hold itself.
void walk_paths(String paths)
{
    Vector<String> locations;
    locations.append(String("C:\\Windows"));
    while (!paths.is_empty()) {
        String line = paths.take_line();
        if (is_plain_directory_path(line) && !directory_holds(line, line))
            __builtin_trap();
        Vector<String> forms;
        forms.append(line);
        (void)is_guarded(forms, locations);
    }
}

}  // namespace

// The whole input is the file's text, as the uninstaller reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x1000000)
        return 0;
    String text((const char*)data, (int32_t)size);
    UninstallRecord record;
    MessageTable messages;
    read_uninstall_data(text, record, messages);
    check_record(record, messages);
    walk_paths(record.paths);
    return 0;
}
