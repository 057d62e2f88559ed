#include "qt/pvk_labeled_edit_widget.h"

#include <limits>

namespace swaptide {

PvkLabeledEditWidget::PvkLabeledEditWidget(QWidget* parent)
    : QLineEdit(parent), editLabel_(new QLabel(parent)) {
  // The default limit of 32,767 characters would cut a longer stored directory on loading, and
  // the cut text would be written back though nobody edited it.
  setMaxLength(std::numeric_limits<int>::max());
  editLabel_->setObjectName("EditLabel");
  editLabel_->setBuddy(this);
  PlaceLabel();
  connect(this, &QLineEdit::textChanged, this, [this] { Changed(); });
}

PvkLabeledEditWidget::~PvkLabeledEditWidget() { delete editLabel_; }

void PvkLabeledEditWidget::setLabelText(const QString& text) {
  editLabel_->setText(text);
  PlaceLabel();
}

void PvkLabeledEditWidget::setLabelSpacing(int pixels) {
  labelSpacing_ = pixels;
  PlaceLabel();
}

// Moves arrive for hidden widgets only when they are shown, which is early enough for the caption.
void PvkLabeledEditWidget::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void PvkLabeledEditWidget::leaveEvent(QEvent* event) {
  QLineEdit::leaveEvent(event);
  emit MouseLeave();
}

void PvkLabeledEditWidget::PlaceLabel() {
  editLabel_->adjustSize();
  editLabel_->move(x(), y() - editLabel_->height() - labelSpacing_);
}

}  // namespace swaptide
