// The installer's place for creating the background window while the script is read.
#include "archive/background_hook.h"

void create_background_window_hook()
{
}
