// The process-wide settings.
#include "app/settings.h"

Settings settings;
