#include "app/layout_scale.h"

#include "app/main_form.h"

namespace swaptide {

// The design height is odd, so no figure falls half-way between two pixels.
int LayoutScale::operator()(int pixels) const {
  return (pixels * textHeight_ + kDesignTextHeight / 2) / kDesignTextHeight;
}

WindowRect LayoutScale::operator()(const WindowRect& rect) const {
  const LayoutScale& scale = *this;
  return {scale(rect.left), scale(rect.top), scale(rect.width), scale(rect.height)};
}

}  // namespace swaptide
