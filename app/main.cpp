// The process entry of the engine.
#include "app/entry_point.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int)
{
    run_program(instance, arguments);
}
