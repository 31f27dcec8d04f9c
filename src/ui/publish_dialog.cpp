/*
 * Builds the Publish dialog's fields, fills them from a stored publish choice and Modbus choice,
 * and hands back what the operator typed. Show loads both choices and clears any earlier problem
 * text. Choice and Modbus read the fields back with leading and trailing spaces trimmed. OK runs
 * the publish check first and the Modbus check only when that one passes, so at most one problem
 * shows at a time. The dialog stays open, with every field as typed, until both checks pass.
 */
#include "ui/publish_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvo::ui {
namespace {

// What a broker address or a topic could ever need; more is a paste gone wrong.
constexpr int kMaxFieldLength = 200;
// Room for a plant's host name and a topic of a few levels without scrolling.
constexpr int kFieldWidth = 240;

// Makes one line edit for the form. The accessible name lets screen readers and UI automation find
// the field. The maximum length stops input at kMaxFieldLength characters. The minimum width keeps
// the layout from squeezing the field below kFieldWidth.
QLineEdit* Field(QWidget* parent, const QString& name, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    edit->setPlaceholderText(placeholder);
    edit->setMaxLength(kMaxFieldLength);
    edit->setMinimumWidth(kFieldWidth);
    return edit;
}

} // namespace

PublishDialog::PublishDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Publish"));
    setAccessibleName(QStringLiteral("Publish"));
    setObjectName(QStringLiteral("PublishDialog"));
    enabled = new QCheckBox(QStringLiteral("Publish the measurements"), this);
    enabled->setAccessibleName(QStringLiteral("Publish the measurements"));
    // The placeholder shows only while the field is empty, as an example of the expected form.
    broker = Field(this, QStringLiteral("Broker"), QStringLiteral("broker.plant:1883"));
    topic = Field(this, QStringLiteral("Topic prefix"), QStringLiteral("plant/line4/korvo"));
    qos = new QComboBox(this);
    qos->setAccessibleName(QStringLiteral("QoS"));
    qos->addItem(QStringLiteral("0: at most once"));
    qos->addItem(QStringLiteral("1: at least once"));
    modbus = new QCheckBox(QStringLiteral("Serve the measurements over Modbus TCP"), this);
    modbus->setAccessibleName(QStringLiteral("Serve the measurements over Modbus TCP"));
    modbusAddress = Field(this, QStringLiteral("Modbus listen address"),
                          QString::fromLatin1(plant::kDefaultModbusAddress.data(),
                                              plant::kDefaultModbusAddress.size()));
    // The tool tip explains the two address forms the field takes, and what each one exposes.
    modbusAddress->setToolTip(QStringLiteral(
        "PORT alone listens on 127.0.0.1: only programs on this PC may connect. Name the "
        "address of the line's network card to serve the PLCs; Modbus has no login."));
    // Stays empty until accept finds a problem; word wrap lets a long message grow downward
    // instead of widening the dialog.
    problem = new QLabel(this);
    problem->setAccessibleName(QStringLiteral("Publish settings problem"));
    problem->setStyleSheet(QStringLiteral("color: #c00000;"));
    problem->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(enabled);
    form->addRow(QStringLiteral("Broker (HOST:PORT)"), broker);
    form->addRow(QStringLiteral("Topic prefix"), topic);
    form->addRow(QStringLiteral("QoS"), qos);
    // The broker and the Modbus server are two ways out, switched each on its own.
    auto* apart = new QFrame(this);
    apart->setFrameShape(QFrame::HLine);
    apart->setFrameShadow(QFrame::Sunken);
    form->addRow(apart);
    form->addRow(modbus);
    form->addRow(QStringLiteral("Listen on ([HOST:]PORT)"), modbusAddress);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The two buttons are kept as members so that callers outside the dialog can reach them.
    ok = buttons->button(QDialogButtonBox::Ok);
    cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setText(QStringLiteral("OK"));
    ok->setAccessibleName(QStringLiteral("OK"));
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    // Routes OK to the accept override below, which validates before closing; Cancel closes
    // without any check.
    connect(buttons, &QDialogButtonBox::accepted, this, &PublishDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PublishDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
}

void PublishDialog::Show(const plant::PublishChoice& choice, const plant::ModbusChoice& served) {
    enabled->setChecked(choice.enabled);
    broker->setText(QString::fromStdString(choice.broker));
    topic->setText(QString::fromStdString(choice.topic));
    // Any stored QoS other than 1 shows as the first item. For example, qos 2 displays as "0: at
    // most once".
    qos->setCurrentIndex(choice.qos == 1 ? 1 : 0);
    modbus->setChecked(served.enabled);
    modbusAddress->setText(QString::fromStdString(served.address));
    // Clears a problem left over from an earlier showing, so it does not sit beside freshly loaded
    // values.
    problem->clear();
}

plant::PublishChoice PublishDialog::Choice() const {
    // The QoS is the combo index, 0 or 1, which matches the order the items were added in.
    return {enabled->isChecked(), broker->text().trimmed().toStdString(),
            topic->text().trimmed().toStdString(), qos->currentIndex()};
}

plant::ModbusChoice PublishDialog::Modbus() const {
    return {modbus->isChecked(), modbusAddress->text().trimmed().toStdString()};
}

void PublishDialog::accept() {
    // An empty string means no problem. The Modbus choice is checked only when the publish choice
    // passes.
    std::string why = plant::PublishChoiceProblem(Choice());
    if (why.empty()) {
        why = plant::ModbusChoiceProblem(Modbus());
    }
    if (!why.empty()) {
        problem->setText(QString::fromStdString(why));
        // Returning without calling QDialog::accept keeps the dialog open, with the problem shown
        // and the typed text untouched.
        return;
    }
    QDialog::accept();
}

} // namespace korvo::ui
