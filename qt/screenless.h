#pragma once

namespace swaptide {

// True on Qt's offscreen and minimal platforms, where nobody sees the window or answers a box.
bool IsScreenless();

// Keeps out of the service log the platform warnings that tell an operator nothing; every other
// message goes where it went before.
void FilterPlatformNoise();

}  // namespace swaptide
