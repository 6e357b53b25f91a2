// The folders the system searches for libraries that it loads by bare name on the engine's behalf.
#pragma once

#include <stdint.h>

// What restrict_library_search could do on the running system.
enum class LibrarySearch : uint32_t {
    SystemDirectoryOnly = 0,  // SetDefaultDllDirectories with the system directory alone
    NoCurrentFolder = 1,      // SetDllDirectoryA(""): the current folder left out
    Unchanged = 2,            // neither function exists, or the call failed
};

// Called first in the process. The shell and COM components that the
// engine uses (links, the folder browser) load further libraries by bare
// name, which the system would look for beside the installer and in the
// current folder. Where kernel32 exports SetDefaultDllDirectories, every
// such search is limited to the system directory; otherwise, where it
// exports SetDllDirectoryA, the current folder is taken out. Both are looked
// up by name because older systems lack them; on those the engine's own
// loads by full path (library_loader.h) are the protection.
LibrarySearch restrict_library_search();
