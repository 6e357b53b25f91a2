// The padded form of a file's version text, in which versions compare as plain texts.
#pragma once

#include "core/string.h"

// The width every dot-separated component of a padded version text reaches.
constexpr int32_t VersionComponentWidth = 10;

// Upper-cases the text and left-pads every dot-separated component with '0'
// to VersionComponentWidth bytes; a longer component is left as it is, and
// an empty text stays empty. "4.0.950" becomes
// "0000000004.0000000000.0000000950".
void pad_version_text(String& text);
