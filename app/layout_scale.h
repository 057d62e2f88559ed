#pragma once
// The window's figures were drawn for a font whose text is kDesignTextHeight pixels high (the
// height of a "0"). Where the font on this screen is higher or lower, every position and size in
// the window, and its client size, are stretched by the same ratio; each front-end only measures
// its font.

#include "settings/placed_window.h"

namespace swaptide {

class LayoutScale {
 public:
  explicit LayoutScale(int textHeight) : textHeight_(textHeight) {}

  // Design pixels on this screen, rounded to the nearest pixel.
  int operator()(int pixels) const;
  WindowRect operator()(const WindowRect& rect) const;

 private:
  int textHeight_;
};

}  // namespace swaptide
