#pragma once

class QWidget;

namespace swaptide {

// Stretches a window laid out for text `designHeight` pixels high to text `textHeight` pixels
// high: the position and size of each control on it, and its own size, each rounded to the
// nearest pixel.
void ScaleLayout(QWidget& window, int designHeight, int textHeight);

}  // namespace swaptide
