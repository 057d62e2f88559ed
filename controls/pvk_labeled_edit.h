#pragma once
// A single-line edit with its caption above it that keeps its text under the name in NamedAs: the
// stored text is applied once the window's layout is loaded, followed on every change, and written
// by SaveValue() and when the edit is destroyed, both by the store's rule (TRegistryVariable):
// only where it changed since it was last read or written, or the store holds no plain string. The edit itself is the toolkit's; a front-end
// derives from both, supplies the three calls below and forwards its change notification.

#include <memory>
#include <string>

#include "settings/registry_variables.h"

namespace swaptide {

class TpvkLabeledEdit {
 public:
  TpvkLabeledEdit() = default;
  // Writes the kept text, unless Release() already has.
  virtual ~TpvkLabeledEdit();
  TpvkLabeledEdit(const TpvkLabeledEdit&) = delete;
  TpvkLabeledEdit& operator=(const TpvkLabeledEdit&) = delete;

  // The after-load notification, once the layout has set every property: loads the stored text,
  // or keeps the layout's one when nothing is stored.
  void Loaded();

  // The change notification, for every change of the text by the user or the program: the text
  // is copied into FRegValue, not yet written.
  void Changed();

  // Writes the kept text to the store now, by the rule. It stays written if the program is
  // killed later; a store that refuses it leaves it unwritten, silently, and so still changed.
  void SaveValue();

  // Reads the stored text again in place of the kept one, which goes unwritten; the text stays
  // as it is where nothing is stored.
  void Reload();
  // Writes the kept text and lets it go: the first thing destroying the edit does, which the
  // window runs early to order its writes.
  void Release();

  // The name the text is kept under; empty keeps it under the component name.
  std::string NamedAs;
  // The kept text, UTF-8 (WTF-8 on Windows, as names are); absent until Loaded().
  std::unique_ptr<TRegistryString> FRegValue;

  virtual std::string Text() const = 0;
  // Raises the change notification when `text` differs from the present one.
  virtual void SetText(const std::string& text) = 0;

 protected:
  // The control's name in the window's layout ("LabeledEditSource").
  virtual std::string ComponentName() const = 0;
};

}  // namespace swaptide
