#pragma once
// The "Publish" dialog of the connection pages: publishing switched on or off, the broker's
// HOST:PORT, the topic prefix and the QoS; below them the Modbus TCP server switched on or off
// and the address it listens on. OK keeps only a usable choice; what is wrong is said in the
// dialog, and nothing the operator typed is lost.
#include "plant/modbus_choice.h"
#include "plant/publish_choice.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvo::ui {

class PublishDialog final : public QDialog {
  public:
    explicit PublishDialog(QWidget* parent);

    void Show(const plant::PublishChoice& choice, const plant::ModbusChoice& modbus = {});
    plant::PublishChoice Choice() const;
    plant::ModbusChoice Modbus() const;

    void accept() override;

    QCheckBox* enabled;
    QLineEdit* broker;
    QLineEdit* topic;
    QComboBox* qos;
    QCheckBox* modbus;
    QLineEdit* modbusAddress;
    QLabel* problem;
    QPushButton* ok;
    QPushButton* cancel;
};

} // namespace korvo::ui
