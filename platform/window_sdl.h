// The window backend of platform.h: the screen in an SDL window, the keyboard from its events,
// the beep on the sound device, the printer through the print queue. `unconfit` opens the
// window before the run and closes it after.
#pragma once

#include <string>

namespace unconfit {
struct Screen;
}

// The reason given when no display shows a window: the replay is the way to run without one.
inline constexpr const char* kNoDisplayMessage =
    "cannot open a window: no display; `unconfit-replay` runs without one";

// Opens the window, black, at the largest whole scale that fits the display: on an X display
// (DISPLAY) or a Wayland one (WAYLAND_DISPLAY), never off screen. False, with the reason in
// `message` (kNoDisplayMessage when neither answers), when it cannot be opened.
bool openWindow(std::string& message);

// Closes the window and gives the display back as it was before the run.
void closeWindow();

// Shows `screen` and waits until a key is pressed or the window is closed: a run that ends
// with a message keeps it readable until the user is done with it.
void holdScreenUntilKey(const unconfit::Screen& screen);
