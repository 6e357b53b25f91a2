// Reading and changing the attribute bits of files and directories.
#pragma once

#include "core/string.h"

#include <stdint.h>

// The platform's attribute bits.
constexpr uint32_t AttributeReadOnly = 0x1;
constexpr uint32_t AttributeHidden = 0x2;
constexpr uint32_t AttributeSystem = 0x4;
constexpr uint32_t AttributeDirectory = 0x10;
constexpr uint32_t AttributeArchive = 0x20;
constexpr uint32_t AttributeNormal = 0x80;
constexpr uint32_t AttributeTemporary = 0x100;
constexpr uint32_t AttributeReparsePoint = 0x400;    // a junction or symbolic link
constexpr uint32_t AttributeOffline = 0x1000;

// What get_attributes answers for a name that does not exist.
constexpr uint32_t InvalidAttributes = 0xFFFFFFFF;

uint32_t get_attributes(const String& name);
bool set_attributes(const String& name, uint32_t bits);

// Removes the bits of mask where the name has any of them. False when the
// name does not exist or the change fails; true when nothing had to change.
bool clear_attributes(const String& name, uint32_t mask);

// Makes the bits inside mask equal to those of values and keeps the others:
// new = (old & ~mask) | (values & mask), written only when it differs from
// old. False when the name does not exist or the change fails.
bool change_attributes(const String& name, uint32_t mask, uint32_t values);

// Sets or clears the read-only bit where it differs; failures are ignored
// (a name that does not exist is left alone).
void set_read_only(const String& name, bool on);
