#pragma once

namespace swaptide {

// True on Qt's offscreen and minimal platforms, where nobody sees the window or answers a box.
bool IsScreenless();

// Keeps out of the service log the platform warnings that tell an operator nothing; every other
// message of Qt's goes through PrintDiagnostic, with its priority. Called before the application
// exists, whose start gives one of them.
void FilterPlatformNoise();

// Where nobody sees the window, a text caret does not blink: its timer would wake the program
// twice a second for nothing. Called once the application exists.
void StopCaretBlinking();

// With no display to show on and no platform asked for, the program starts on the offscreen
// platform, as a service, rather than fail to start; called before the application exists.
void StartScreenlessWithoutADisplay();

}  // namespace swaptide
