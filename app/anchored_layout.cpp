#include "anchored_layout.h"

namespace swaptide {

AnchoredLayout::AnchoredLayout(int clientWidth, int clientHeight, const WindowRect& memo,
                               const WindowRect& button)
    : memoRightMargin_(clientWidth - memo.left - memo.width),
      memoBottomMargin_(clientHeight - memo.top - memo.height),
      buttonRightMargin_(clientWidth - button.left - button.width) {}

WindowRect AnchoredLayout::Memo(int clientWidth, int clientHeight, const WindowRect& memo) const {
  return {memo.left, memo.top, clientWidth - memoRightMargin_ - memo.left,
          clientHeight - memoBottomMargin_ - memo.top};
}

WindowRect AnchoredLayout::Button(int clientWidth, const WindowRect& button) const {
  return {clientWidth - buttonRightMargin_ - button.width, button.top, button.width, button.height};
}

}  // namespace swaptide
