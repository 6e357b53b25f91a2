// InstallerInspection: an installer read back with the engine's own readers, check by check.
#pragma once

#include "archive/data_block.h"
#include "archive/installer_reader.h"
#include "core/string.h"
#include "core/vector.h"
#include "maker/packaged_file.h"

#include <stdint.h>

// Results of the inspection's own for what the engine does not report with
// a code: it cannot read the file it was given, or it asks the user for a
// volume that is missing or wrong.
constexpr int32_t InspectUnreadable = -10;
constexpr int32_t InspectVolumeMissing = -11;
constexpr int32_t InspectVolumeWrong = -12;

// One check, in the order the engine makes them.
struct InspectionStep {
    String name;                // what was checked
    int32_t code = 0;           // ArchiveOk, or the code of the failure
    String detail;              // what was found
    bool warning = false;       // a difference the engine does not stop for
};

// A volume file the data block was assembled from.
struct InspectedVolume {
    String path;                // beside the installer
    int32_t serial = 0;
    int32_t data_bytes = 0;     // of the data block, after the serial
};

// Everything read from an installer: the parts the engine's reader gives,
// then the data block and its records. Fields after the first failed check
// hold what was read before it.
struct InstallerInspection : InstallerParts {
    String path;
    String bytes;                       // the whole installer file
    DataBlock data;                     // assembled with the volumes, then decoded
    Vector<PackagedFile> files;
    Vector<InspectedVolume> volumes;    // those taken, in order
    Vector<InspectionStep> steps;
    int32_t failure = 0;                // the code of the failed check; 0 when sound
};

// Reads the installer at path with the engine's readers and decoder (and
// its volume files beside it), in the engine's order, and stops at the
// first check that fails, as the engine would. True when every check passed
// (warnings allowed).
bool inspect_installer(const char* path, InstallerInspection& inspection);
