#pragma once
// The self-keeping controls' rules over controls that hold plain values.

#include <string>

#include "controls/pvk_combo_box.h"
#include "controls/pvk_labeled_edit.h"

namespace swaptide {

// A pick-from-list control with the four satellites, nothing selected.
class FakeComboBox : public TpvkComboBox {
 public:
  explicit FakeComboBox(std::string name) : name_(std::move(name)) {}

  int index = -1;

  int ItemIndex() const override { return index; }
  std::string Text() const override { return index < 0 ? "" : "MSG" + std::to_string(index + 1); }
  void SetItemIndex(int value) override { index = value; }

 protected:
  int ItemCount() const override { return 4; }
  std::string ComponentName() const override { return name_; }

 private:
  std::string name_;
};

class FakeLabeledEdit : public TpvkLabeledEdit {
 public:
  explicit FakeLabeledEdit(std::string name) : name_(std::move(name)) {}

  std::string text;

  std::string Text() const override { return text; }
  // As a real edit does: a change of the text raises the change notification.
  void SetText(const std::string& value) override {
    if (value == text) return;
    text = value;
    Changed();
  }

 protected:
  std::string ComponentName() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace swaptide
