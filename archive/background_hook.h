// The point in the script reading at which the background window appears.
#pragma once

// Called once, right after the script's ProductFlags have been read and
// before the script's checksum is compared, unless the flags carry
// NoBackground, so that the window shows while the rest of the script is read
// and checked. This is the one place where the installer creates its
// background window; the picture and colours arrive later from the script
// and show at the next repaint. For now it does nothing, so the installer
// runs without a background window.
void create_background_window_hook();
