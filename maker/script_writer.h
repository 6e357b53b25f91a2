// Writing the installation script: its fields in stream order, and the script block that carries them.
#pragma once

#include "archive/script.h"
#include "core/string.h"

#include <stdint.h>

// Appends the script's fields to out exactly as read_script reads them:
// ProductFlags first, MasterProduct only with RequiresMaster, the icon block
// only with an UninstallerIconOffset above 0, the file deletions ended by
// ListEndMarker, the language and message counts from the collections (each
// message row is written with one text per language, missing ones empty),
// and ScriptEndMarker last. Before anything is written every bound the
// engine checks is checked here too, as are texts that would not survive the
// trip (a text holding a 0 byte, a deletion path equal to the end marker).
// On failure out is unchanged and error says which field is wrong and which
// code the engine would have stopped with.
bool write_script(const InstallScript& script, String& out, String& error);

// The script block as it lies in the payload: the script compressed at level
// (maker/encoder.h), then scrambled with the script's checksum, which is also
// returned in checksum for the header. False, with error set and block and
// checksum unchanged, when the block would not fit the header's bound
// (MaxScriptSize) or cannot be compressed.
bool encode_script_block(const String& script, int level, String& block, uint32_t& checksum,
                         String& error);
