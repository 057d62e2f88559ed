#pragma once

namespace swaptide {

// True on Qt's offscreen and minimal platforms, where nobody sees the window or answers a box.
bool IsScreenless();

// Keeps out of the service log the platform warnings that tell an operator nothing; every other
// message goes where it went before. Called before the application exists, whose start gives
// one of them.
void FilterPlatformNoise();

// With no display to show on and no platform asked for, the program starts on the offscreen
// platform, as a service, rather than fail to start; called before the application exists.
void StartScreenlessWithoutADisplay();

}  // namespace swaptide
