#pragma once
// The main window as designed: pixels for a window font whose text is 13 pixels high.

#include <windows.h>

namespace swaptide {

struct LayoutRect {
  int left;
  int top;
  int width;
  int height;
};

inline constexpr int kDesignTextHeight = 13;
inline constexpr SIZE kDesignClientSize{884, 497};

// Labels take the size of their text.
inline constexpr POINT kLabelFromAt{352, 8};
inline constexpr POINT kLabelToAt{448, 8};
inline constexpr POINT kLabelActionsAt{16, 61};
inline constexpr LayoutRect kMemoActionsRect{16, 80, 851, 401};
inline constexpr LayoutRect kLabeledEditSourceRect{16, 24, 313, 21};
inline constexpr LayoutRect kComboBoxFromRect{352, 24, 73, 21};
inline constexpr LayoutRect kComboBoxToRect{448, 24, 73, 21};
inline constexpr LayoutRect kButtonRunStopRect{794, 22, 73, 25};
// Between the bottom of the directory field's caption and the top of the field.
inline constexpr int kEditLabelSpacing = 3;

// Scales design pixels to a font whose text is `textHeight` pixels high.
class LayoutScale {
 public:
  explicit LayoutScale(int textHeight) : textHeight_(textHeight) {}

  int operator()(int pixels) const { return MulDiv(pixels, textHeight_, kDesignTextHeight); }
  POINT operator()(const POINT& p) const { return {(*this)(p.x), (*this)(p.y)}; }
  LayoutRect operator()(const LayoutRect& r) const {
    return {(*this)(r.left), (*this)(r.top), (*this)(r.width), (*this)(r.height)};
  }

 private:
  int textHeight_;
};

}  // namespace swaptide
