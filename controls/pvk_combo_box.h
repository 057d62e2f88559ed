#pragma once
// A drop-down list that will keep its own selection once it knows the name to keep it under.

#include <QComboBox>
#include <QString>

namespace swaptide {

class TpvkComboBox : public QComboBox {
  Q_OBJECT
  // The name the selection is kept under ("FromSatellite", "ToSatellite").
  Q_PROPERTY(QString NamedAs READ NamedAs WRITE setNamedAs)

 public:
  explicit TpvkComboBox(QWidget* parent = nullptr);

  QString NamedAs() const { return namedAs_; }
  void setNamedAs(const QString& name) { namedAs_ = name; }

  // Runs once the window's layout has set every property; the window calls it after setupUi.
  virtual void Loaded();

 private:
  QString namedAs_;
};

}  // namespace swaptide
