// Reading and changing the attribute bits of files and directories.
#include "platform/file_attributes.h"

#include "core/result.h"

#include <windows.h>

// Wraps the system's attribute calls. The masked changes read the current bits first and write
// only when the result would differ.
uint32_t get_attributes(const String& name)
{
    return GetFileAttributesA(name.c_str());
}

bool set_attributes(const String& name, uint32_t bits)
{
    return SetFileAttributesA(name.c_str(), bits) != 0;
}

bool clear_attributes(const String& name, uint32_t mask)
{
    uint32_t old_bits = get_attributes(name);
    // The failure value has every bit set, so untested it would pass the mask test below and be
    // written back as attributes.
    if (old_bits == InvalidAttributes)
        return false;
    if ((old_bits & mask) == 0)
        return true;
    return set_attributes(name, old_bits & ~mask);
}

bool change_attributes(const String& name, uint32_t mask, uint32_t values)
{
    uint32_t old_bits = get_attributes(name);
    if (old_bits == InvalidAttributes)
        return false;
    // Old 0x21 with mask 0x1 and values 0 gives 0x20; bits of values outside the mask are dropped.
    uint32_t new_bits = (old_bits & ~mask) | (values & mask);
    if (new_bits == old_bits)
        return true;
    return set_attributes(name, new_bits);
}

void set_read_only(const String& name, bool on)
{
    ignore(change_attributes(name, AttributeReadOnly, on ? AttributeReadOnly : 0));
}
