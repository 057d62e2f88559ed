#pragma once
// The main window's state, position and size, kept under the program's registry key: created
// in the window's create handler, Restore() in its show handler, destroyed in its destroy
// handler, which writes the seven values by the store's rule (TRegistryVariable): a placement
// the window still has as it was read is written only where the store holds none.

#include <memory>
#include <optional>

#include "settings/placed_window.h"
#include "settings/registry_variables.h"

namespace swaptide {

class TRegistryFormInfo {
 public:
  // Loads the stored placement; the window's present one is the default.
  explicit TRegistryFormInfo(PlacedWindow& form);
  // Captures the window's placement and writes it, state first.
  ~TRegistryFormInfo();
  TRegistryFormInfo(const TRegistryFormInfo&) = delete;
  TRegistryFormInfo& operator=(const TRegistryFormInfo&) = delete;

  // Applies the stored state, then position and client size; the outer size is never applied.
  // A stored client size the window does not take (one below its smallest, raised) stays stored
  // while the window keeps the size it took instead.
  void Restore();

 private:
  PlacedWindow& FForm;
  std::unique_ptr<TRegistryInteger> FState;
  std::unique_ptr<TRegistryInteger> FLeft;
  std::unique_ptr<TRegistryInteger> FTop;
  std::unique_ptr<TRegistryInteger> FWidth;
  std::unique_ptr<TRegistryInteger> FHeight;
  std::unique_ptr<TRegistryInteger> FClientWidth;
  std::unique_ptr<TRegistryInteger> FClientHeight;
  // The client size the window took in place of the stored one, where it took another.
  std::optional<int> takenClientWidth_;
  std::optional<int> takenClientHeight_;
};

}  // namespace swaptide
