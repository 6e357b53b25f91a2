// Reading the installation script's fields, in stream order, from the decoded script block.
#pragma once

#include "archive/layout.h"
#include "archive/script.h"
#include "core/memory_stream.h"

#include <stdint.h>

// What the reading program does while a script is read.
class ScriptReadEvents {
public:
    // Called with ProductFlags as soon as they are read and before anything
    // is checked, so that the bits that act at once (automatic mode, the
    // background window) take effect while the rest is read.
    virtual void product_flags_read(uint64_t flags) {}

protected:
    ~ScriptReadEvents() {}
};

// Reads the whole script from the stream's read position: ProductFlags,
// then events->product_flags_read (when events is not null), then the comparison of the checksum of the
// stream's whole buffer with script_checksum, then every other field in
// stream order, ending with the end marker. Nothing follows the marker as
// far as the reader is concerned; later bytes are ignored. Reads past the end
// of the buffer are not failures in themselves: they yield zeros and empty
// texts, and the bounds catch the damage. Returns ArchiveOk or the code of
// the first check that fails:
//   25 checksum; 19 ProgressPause; 24, 26 licence and readme counts;
//   21, 33 blank VolumeBaseName, UninstallerName; 84 a background bitmap
//   longer than the rest of the buffer; 23 UninstallerIconOffset; 38, 36, 37
//   the file deletions, associations and uninstall data; 30, 31 the
//   language and message counts; 32 the end marker.
// No defaults are derived here. On failure the script holds the fields read
// so far.
ArchiveStatus read_script(MemoryStream& stream, uint32_t script_checksum, InstallScript& script,
                    ScriptReadEvents* events);
