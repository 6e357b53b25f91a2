// Building an installer: a project, its files and the engine stub turned into the installer and its volumes.
#pragma once

#include "core/string.h"
#include "core/vector.h"
#include "maker/build_progress.h"
#include "maker/project.h"

#include <stdint.h>

// What a build produces, in memory: the installer's bytes and each volume
// file's name (beside the installer) and bytes.
struct BuiltInstaller {
    String installer;
    Vector<String> volume_names;
    Vector<String> volumes;
    int32_t file_count = 0;
    int32_t data_block_size = 0;   // as stored
};

// How to build; the negative values leave the choice to the project.
struct BuildSettings {
    String output_path;            // the installer's path; its stem names the volumes by default
    int level = -1;                // compression level; -1: the project's, else EncoderDefaultLevel
    int64_t volume_size = -1;      // at most this many bytes per file; -1: the project's; 0: no volumes
    int threads = 0;               // threads that compress the data block; 0: one per processor
    BuildProgress* progress = nullptr;  // hears of the files read and the compression; may be null
};

// Builds the installer from the project (whose files are read now) and the
// stub's bytes. The script's VolumeBaseName defaults to the output's file
// name without its extension, VolumeSerial to a number derived from the
// data block's checksum, and UninstallerTime to SOURCE_DATE_EPOCH when that
// is set, else to the newest file's time; with SOURCE_DATE_EPOCH no file
// time lies after it. The same project, files, stub and settings always give
// the same bytes, whatever the number of threads. With a volume size, the installer holds as much of the
// data block as keeps its size within it and each volume file holds at most
// that many bytes. False, with error set, when anything cannot be built.
bool build_installer(Project& project, const String& stub, const BuildSettings& settings, BuiltInstaller& out,
                     String& error);

// Writes the installer at settings' output path and the volume files beside it.
bool write_installer(const BuiltInstaller& built, const char* output_path, String& error);
