// The message table: every text the user sees, by message number and language.
#pragma once

#include "core/array.h"
#include "core/string.h"

#include <stdint.h>

// Rows indexed by message number from 0; each row holds one text per
// language, in the order of the script's language list. The type is a plain
// container so that the script reader and the uninstall-record reader can
// build one without depending on this module, and hand it over whole.
typedef Array<Array<String>> MessageTable;

// The text of message number in the language, with every "<product>"
// replaced by product_name and then every "<os>" by the Windows directory,
// letters compared without regard to case. The replacement is made in the
// table's own entry, so the first lookup fixes the text: a later change of
// the product name does not reach a message already looked up. The empty
// text when the table has no such row or the row no such language. The
// result stays valid until the table is changed or destroyed.
const char* message_text(MessageTable& table, int32_t language, const char* product_name, int32_t number);
