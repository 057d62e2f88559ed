/*
 * Scales the direct children, then the window itself, by one ratio; designHeight must not be zero.
 */
#include "layout_scale.h"

#include <QWidget>

namespace swaptide {

void ScaleLayout(QWidget& window, int designHeight, int textHeight) {
  const auto scaled = [=](int pixels) {
    // The double keeps the fraction until rounding: 100 pixels at 16 over 13 give 123.08, so 123.
    return qRound(double(pixels) * textHeight / designHeight);
  };
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect r = control->geometry();
    control->setGeometry(scaled(r.x()), scaled(r.y()), scaled(r.width()), scaled(r.height()));
  }
  window.resize(scaled(window.width()), scaled(window.height()));
}

}  // namespace swaptide
