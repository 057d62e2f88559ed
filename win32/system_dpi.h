#pragma once

namespace swaptide {

// The system's pixels per inch: what a program aware of the screen's scale draws at.
int SystemDpi();

}  // namespace swaptide
