// The address at which the loader mapped the program's own executable.
#pragma once

// The module handle of the executable itself (not of a DLL), which is the
// address of its first byte in memory; sections lie at this address plus
// their virtual address.
const char* own_module_base();
