// Extracting an installer: its files, texts and picture written under a folder with a project that rebuilds it.
#pragma once

#include "core/string.h"
#include "core/vector.h"
#include "maker/installer_inspection.h"
#include "maker/project_writer.h"

#include <stdint.h>

// The name of the project file that an extraction writes in its folder.
constexpr const char ExtractedProjectName[] = "project.qpk";

// What an extraction wrote and how closely its project rebuilds the installer.
struct ExtractionResult {
    int32_t files_written = 0;          // product files (a file named twice alike is written once)
    RebuildSettings settings;           // the level found, the volume size
    Vector<String> differences;         // empty: the rebuild gives the same bytes
};

// Checks every record's name as the engine does (is_contained_name) and
// refuses one that would not land inside the folder (code
// CorruptRecordNameEscapes in error_code) before anything is written. Then
// writes each record's contents under "<directory>/files/" (the name's
// backslashes as folders; a second record of the same name with other
// contents or time under "files-<n>/"), with the record's time and, for
// ReadOnly, without write permission; the texts, picture and icon the
// project names; and last ExtractedProjectName. Every file is written
// under a temporary name and renamed once complete, so an interrupted
// extraction leaves no file that looks complete and no project. The level
// is the maker's recorded one when it gives the installer's script and data
// blocks again, else the first level that does; the reserved block is kept
// as ReservedBlock unless it is the record this maker writes at that level. inspection must be
// sound. False, with error set, when a name is refused or a file cannot be
// written.
bool extract_installer(const InstallerInspection& inspection, const String& directory, ExtractionResult& result,
                       int32_t& error_code, String& error);
