#pragma once
// A drop-down list that keeps its selected index under the name in NamedAs: the stored index is
// applied once the window's layout is loaded, and written when the list is destroyed.

#include <QComboBox>
#include <QString>
#include <memory>

#include "registry_variables.h"

namespace swaptide {

class TpvkComboBox : public QComboBox {
  Q_OBJECT
  // The name the selection is kept under ("FromSatellite", "ToSatellite"); empty keeps it under
  // the object name.
  Q_PROPERTY(QString NamedAs READ NamedAs WRITE setNamedAs)

 public:
  explicit TpvkComboBox(QWidget* parent = nullptr);
  // Writes the kept index before the list itself goes.
  ~TpvkComboBox() override;

  QString NamedAs() const { return namedAs_; }
  void setNamedAs(const QString& name) { namedAs_ = name; }

  // Runs once the window's layout has set every property; the window calls it after setupUi.
  // Loads the stored index, or keeps the layout's one when nothing is stored.
  virtual void Loaded();

  // The exit notification: records the present index in FRegValue, without writing the store.
  // Raised when the focus moves to another control of the window; the window also calls it.
  void DoExit();

  // The kept index; absent until Loaded(). Destroyed with the list, which writes it.
  std::unique_ptr<TRegistryInteger> FRegValue;

 signals:
  // The mouse pointer has left the list.
  void MouseLeave();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void RecordIndex();

  QString namedAs_;
};

}  // namespace swaptide
