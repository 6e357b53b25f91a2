// The base address of the program's own loaded image.
#include "platform/own_module.h"

#include <windows.h>

const char* own_module_base()
{
    return (const char*)GetModuleHandleA(nullptr);
}
