// The process-wide settings.
#include "platform/settings.h"

Settings settings;
