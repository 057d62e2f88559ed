#include "settings/registry_form_info.h"

namespace swaptide {

TRegistryFormInfo::TRegistryFormInfo(PlacedWindow& form) : FForm(form) {
  const WindowPlacement now = FForm.Placement();
  FState = std::make_unique<TRegistryInteger>("FormState", now.state);
  FLeft = std::make_unique<TRegistryInteger>("FormLeft", now.left);
  FTop = std::make_unique<TRegistryInteger>("FormTop", now.top);
  FWidth = std::make_unique<TRegistryInteger>("FormWidth", now.width);
  FHeight = std::make_unique<TRegistryInteger>("FormHeight", now.height);
  FClientWidth = std::make_unique<TRegistryInteger>("FormClientWidth", now.clientWidth);
  FClientHeight = std::make_unique<TRegistryInteger>("FormClientHeight", now.clientHeight);
}

TRegistryFormInfo::~TRegistryFormInfo() {
  const WindowPlacement now = FForm.Placement();
  FState->FValue = now.state;
  FLeft->FValue = now.left;
  FTop->FValue = now.top;
  FWidth->FValue = now.width;
  FHeight->FValue = now.height;
  // A size the window raised from the stored one, and still has, is nobody's change.
  if (now.clientWidth != takenClientWidth_) FClientWidth->FValue = now.clientWidth;
  if (now.clientHeight != takenClientHeight_) FClientHeight->FValue = now.clientHeight;
  // Each value writes itself as it goes, so this is the order of the writes.
  for (auto* value : {&FState, &FLeft, &FTop, &FWidth, &FHeight, &FClientWidth, &FClientHeight}) {
    value->reset();
  }
}

void TRegistryFormInfo::Restore() {
  // An unknown state shows the window normal.
  const int state = FState->FValue & 0xFF;
  const int wanted = state == 1 || state == 2 ? state : 0;
  if (wanted != FForm.Placement().state) FForm.SetState(wanted);

  // Every stored value is applied, even one equal to what the window reports: a toolkit may
  // report a place the window does not have yet (Qt: 0, 0 before it is shown). A position left
  // on a screen that is gone would hide the window; keep the system's choice.
  const WindowRect stored{FLeft->FValue, FTop->FValue, FClientWidth->FValue, FClientHeight->FValue};
  if (FForm.IsOnAnyScreen(stored)) {
    if (FLeft->Loaded()) FForm.SetLeft(FLeft->FValue);
    if (FTop->Loaded()) FForm.SetTop(FTop->FValue);
  }
  if (FClientWidth->Loaded()) {
    FForm.SetClientWidth(FClientWidth->FValue);
    if (const int took = FForm.Placement().clientWidth; took != FClientWidth->FValue) {
      takenClientWidth_ = took;
    }
  }
  if (FClientHeight->Loaded()) {
    FForm.SetClientHeight(FClientHeight->FValue);
    if (const int took = FForm.Placement().clientHeight; took != FClientHeight->FValue) {
      takenClientHeight_ = took;
    }
  }
}

}  // namespace swaptide
