// InstallScript: the installation script's fields as read from the decoded script block.
#pragma once

#include "archive/layout.h"
#include "core/array.h"
#include "core/date_time.h"
#include "core/string.h"
#include "core/vector.h"

#include <stdint.h>

// The records below hold the fields exactly as they travel in the script,
// before any default is derived from them, so that the script reader fills
// them and the archive maker writes them from the same structures. The
// comments give each field's kind on the stream; the order of the members
// is the stream order.

// One element of the file-deletion list. The list ends with an element whose
// path is ListEndMarker (core/stream_lists.h), of which nothing else is stored.
struct FileDeletion {
    String path;            // text
    int8_t condition = 0;   // 8 bits, signed: 1..3 date, 4..6 size, else unconditional
    String value;           // text: the date or the decimal size
    uint32_t options = 0;   // 32 bits: FileDeletionAtRestart
};

// Delete at the next restart when the file cannot be deleted at once.
constexpr uint32_t FileDeletionAtRestart = 0x2;

// One file association.
struct FileAssociation {
    uint32_t flags = 0;        // 32 bits: FileAssociationDefaultVerb
    String extension;          // text
    String file_type;          // text
    String type_description;   // text
    String verb;               // text
    String verb_text;          // text
    String command;            // text
    String language;           // text: empty, or one of LanguageNames
    String icon;               // text
};

// The verb becomes the default verb of the file type.
constexpr uint32_t FileAssociationDefaultVerb = 0x1;

// One extra value of the product's uninstall key.
struct UninstallData {
    String value_name;      // text
    uint8_t value_type = 0; // 8 bits: UninstallDataExpandable, UninstallDataNumber, else text
    String value;           // text
};

constexpr uint8_t UninstallDataExpandable = 2;
constexpr uint8_t UninstallDataNumber = 4;

// The script, field after field. Fields that are present only under a
// condition say so; when absent they stay empty.
struct InstallScript {
    uint64_t product_flags = 0;          // 64 bits; archive/product_flags.h
    uint16_t progress_pause = 0;         // 16 bits, milliseconds, 0..MaxProgressPause
    uint8_t shortcut_mode = 0;           // 8 bits
    DateTime uninstaller_time;           // date-time record
    String publisher;                    // text
    String product_name;                 // text: the product name's default
    String shared_path;                  // text
    String product_start_menu;           // text
    String default_install_dir;          // text
    String display_version;              // text
    String product_registry;             // text
    Array<String> license_texts;         // counted list of texts, 0..MaxListedTexts
    Array<String> readme_texts;          // counted list of texts, 0..MaxListedTexts
    String uninstall_subdir;             // text
    String volume_base_name;             // text, not blank
    String uninstaller_name;             // text, not blank
    uint32_t title_color = 0;            // 32 bits, 0x00BBGGRR
    uint32_t top_color = 0;              // 32 bits, always present
    uint32_t bottom_color = 0;           // 32 bits, always present
    String background_bitmap;            // 32-bit count, then count bytes (none when <= 0)
    String master_product;               // text, only with RequiresMaster
    String desktop_folder;               // text
    String install_batch1;               // text
    String install_batch2;               // text
    String install_batch3;               // text
    String uninstall_batch1;             // text
    String uninstall_batch2;             // text
    ScriptReservedBlock reserved = {};   // fixed block, read and not used
    uint32_t excluded_systems = 0;       // 32 bits, mask
    int32_t volume_serial = 0;           // 32 bits
    int32_t uninstaller_icon_offset = 0; // 32 bits, 0..MaxUninstallerIconOffset
    UninstallerIconBlock uninstaller_icon = {};  // fixed block, only when the offset is > 0
    Vector<FileDeletion> file_deletions;         // terminated list
    Vector<FileAssociation> associations;        // counted list, 0..MaxAssociations
    Vector<UninstallData> uninstall_data;        // counted list, 0..MaxUninstallData
    // The language count (8 bits, MinLanguages..MaxLanguages) and the message
    // count (32 bits, MinMessages..MaxMessages) come first on the stream, then
    // the language names, then the message texts row by row: message 0 in
    // every language in language order, then message 1, and so on.
    Array<String> language_names;
    Array<Array<String>> messages;
    // Then ScriptEndMarker.
};
