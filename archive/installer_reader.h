// Reading an installer from its image: payload section, header, script and uninstaller image.
#pragma once

#include "archive/payload_cursor.h"
#include "archive/payload_header.h"
#include "archive/payload_location.h"
#include "archive/script.h"
#include "archive/script_reader.h"
#include "archive/uninstaller_image.h"
#include "core/string.h"

#include <stdint.h>

// The installer as read_installer sees it: the file (for the PE headers and
// the uninstaller image) and the payload section as the reading program
// finds it. The engine reads the section where the loader mapped it; the
// maker reads it from the file.
class InstallerImage : public ImageFile {
public:
    // Points cursor at the section's bytes, at most payload_section_span of
    // them. An empty run when the section cannot be reached.
    virtual void map_section(const PayloadLocation& location, PayloadCursor& cursor) = 0;

protected:
    ~InstallerImage() {}
};

// What the reading program does while the installer is read: the engine
// acts on the flags at once and derives its working values before the
// uninstaller image is built; the maker only watches.
class InstallerReadEvents : public ScriptReadEvents {
public:
    // The whole script was read and checked.
    virtual void script_read(InstallScript& script) {}

protected:
    ~InstallerReadEvents() {}
};

// How far reading got; each stage has passed the checks of those before it.
enum class InstallerStage : int32_t {
    Nothing,          // the payload section was not found
    Located,          // the section table names the payload section
    HeaderRead,       // the archive header and the file sizes
    ScriptDecoded,    // the script block unscrambled and decompressed
    ScriptRead,       // every script field, up to the end marker
    ImageBuilt,       // the uninstaller image
};

// Everything read from an installer. On failure the fields hold what was
// read before the failed check.
struct InstallerParts {
    InstallerStage reached = InstallerStage::Nothing;
    PayloadLocation location;
    PayloadHeader header;
    PayloadCursor section;              // over the payload section, at the data block once all is read
    int32_t decoded_script_size = 0;    // the script block's size after decompression
    uint32_t decoded_script_sum = 0;    // and the checksum of those bytes
    InstallScript script;
    String uninstaller_image;           // the installer without its payload section
};

// Reads the installer in the engine's order of checks: the payload section
// in the PE headers (which lie within the first PeHeadersReadLimit bytes of
// the file), its raw data inside the file, the archive header, the script
// block, every script field (events.product_flags_read right after the
// flags), then events.script_read, then the uninstaller image. Returns
// ArchiveOk; ArchiveNoPayload for a file without a payload section;
// ArchiveNewerVersion for an archive of a newer format; or the code of the
// first check that fails: those of find_payload_section, CorruptRawDataSeek
// (raw data past the file's end), read_payload_header, decode_script_block,
// read_script and build_uninstaller_image.
ArchiveStatus read_installer(InstallerImage& image, InstallerReadEvents& events, InstallerParts& parts);
