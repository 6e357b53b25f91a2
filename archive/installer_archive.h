// InstallerArchive: the installer's own archive, found, checked and read at start-up.
#pragma once

#include "archive/payload_header.h"
#include "archive/payload_location.h"
#include "archive/script.h"
#include "core/string.h"
#include "platform/file.h"

// Everything the installation keeps of its archive after start-up. The own
// executable stays open for the whole run: the uninstaller image and the
// image checksum are read through it.
struct InstallerArchive {
    File file;                   // the own executable, open for reading
    String path;                 // its path as the command line named it
    PayloadLocation location;    // the payload section in the PE image
    PayloadHeader header;        // the archive header and the file sizes
    InstallScript script;        // the script's fields, with their working values;
                                 // its messages are moved to message_table
    String uninstaller_image;    // the executable without the payload section
};

// The process-wide archive of the installer.
extern InstallerArchive installer_archive;

// The text for an executable without an archive that was started without an
// uninstall request: how an uninstaller copy explains itself.
extern const char* const NoArchiveText;

// Opens the own executable named by the process command line for reading,
// shared for reading. Does not return when it cannot be opened.
void open_own_executable(InstallerArchive& archive);

// Finds the payload section in the open executable's PE headers and
// positions the file at its raw data. Does not return when the headers are
// damaged (corrupt installer) or the section is absent (NoArchiveText).
void locate_payload(InstallerArchive& archive);

// Points payload_cursor at the payload section where the loader mapped it
// and reads the archive header. Does not return when a check fails.
void read_loaded_payload_header(InstallerArchive& archive);

// The whole start of an installation: the steps above, then the script
// block decoded and read (automatic mode and the background window from
// ProductFlags on the way), the product name set, the message table handed
// to the user interface, the defaults derived, and the uninstaller image
// built. Every failure ends the program with its message or code.
void load_installer_archive(InstallerArchive& archive);
