// The two placeholders of the texts the user sees: "<product>" and "<os>".
#pragma once

#include "core/string.h"

// Replaces every "<product>" by the product name, then every "<os>" by the
// Windows directory, letters compared without regard to case, as a message
// lookup does. A null product name deletes the placeholder.
void replace_placeholders(String& text, const char* product_name);
