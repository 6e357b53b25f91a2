// Where a file named in a project lies on the host.
#pragma once

#include "core/string.h"
#include "maker/project.h"

// The path of a file named in the project: as it is when absolute, else
// joined to the project's directory; backslashes become slashes.
String project_file_path(const Project& project, const String& name);
