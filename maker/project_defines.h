// ProjectDefines: the names given with -D and the ${NAME} references a project's lines make to them.
#pragma once

#include "core/string.h"
#include "core/vector.h"

// One -D NAME=VALUE of the command line.
struct ProjectDefine {
    String name;
    String value;
};

// Splits "NAME=VALUE" into a define. False when there is no '=' or the name
// is empty or holds anything but letters, digits, '_', '.' and '-'.
bool parse_define(const char* argument, ProjectDefine& define);

// Replaces every ${NAME} in text by the value of the last define of that
// name (names compared as written), every ${ENV:NAME} by the environment
// variable NAME, and every $${ by a literal ${. False, with error naming the
// reference ("'${VERSION}' is not defined; give it with -D VERSION=..."),
// when a name is neither defined nor set in the environment, or a
// reference is not closed; out then holds the text up to the reference.
bool expand_defines(const String& text, const Vector<ProjectDefine>& defines, String& out, String& error);
