#pragma once

namespace swaptide {

// True on Qt's offscreen and minimal platforms, where nobody sees the window or answers a box.
bool IsScreenless();

}  // namespace swaptide
