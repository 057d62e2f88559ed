#include "pvk_combo_box.h"

namespace swaptide {

TpvkComboBox::TpvkComboBox(QWidget* parent) : QComboBox(parent) {}

// Nothing is kept yet: the stored selection is applied here once the settings store is wired in.
void TpvkComboBox::Loaded() {}

}  // namespace swaptide
