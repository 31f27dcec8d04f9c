/*
 * Shows one help text at a time in one of three shared label boxes, and hides it again.
 * ToggleHelpAt looks up the topic's text and box. If the box already shows that topic, it hides
 * the box; otherwise it fills, sizes, places and raises it, with HelpPosition choosing the spot
 * and KeepInside clamping it to the box's parent. The shown topic is kept as a property on the
 * label itself, so the toggle needs no other state.
 */
#include "app/handlers/help_box.h"

#include "app/app_context.h"
#include "app/status_lines.h"
#include "ui/event_adapter.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"

#include <QLabel>
#include <QVariant>

namespace korvo::app {
namespace {

// Holds the int id of the topic a box shows. A different topic in the same visible box replaces
// the text instead of hiding it.
constexpr const char* kTopicProperty = "korvoHelpTopic";

QLabel* BoxFor(ui::PanelSet& panels, HelpBox box) {
    switch (box) {
    case HelpBox::Graph:
        return panels.PANEL().HelpText2;
    case HelpBox::Connect:
        return panels.ConnectPanel().HelpText3;
    case HelpBox::General:
        break;
    }
    return panels.PANEL().HelpText1;
}

Rect RectOf(const QWidget* w) {
    const QRect g = w->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void HideOnClick(QLabel* box, int event) {
    if (event == ui::kEventLeftClick || event == ui::kEventRightClick) {
        box->hide();
    }
}

} // namespace

void ToggleHelp(AppContext& context, HelpTopic topic, QWidget* control) {
    ToggleHelpAt(context, topic, RectOf(control));
}

void ToggleHelpAt(AppContext& context, HelpTopic topic, const Rect& control) {
    const HelpEntry entry = HelpFor(topic);
    QLabel* box = BoxFor(context.panels, entry.box);
    const int topicId = static_cast<int>(topic);
    if (box->isVisible() && box->property(kTopicProperty).toInt() == topicId) {
        box->hide();
        return;
    }
    box->setProperty(kTopicProperty, topicId);
    box->setText(StatusQString(entry.text));
    // Sized before the clamp below, so KeepInside works with the new text's width and height
    // rather than the old one's.
    box->adjustSize();
    const Rect anchor = RectOf(context.panels.ConnectPanel().CBTNTryToConnect);
    const Point wanted = HelpPosition(topic, control, anchor);
    const QWidget* area = box->parentWidget();
    const Point at = KeepInside(wanted, box->width(), box->height(), area->width(), area->height());
    box->move(at.left, at.top);
    box->show();
    box->raise();
}

void CC_HelpText1(AppContext& context, int event) {
    HideOnClick(context.panels.PANEL().HelpText1, event);
}

void CC_HelpText2(AppContext& context, int event) {
    HideOnClick(context.panels.PANEL().HelpText2, event);
}

void CC_HelpText3(AppContext& context, int event) {
    HideOnClick(context.panels.ConnectPanel().HelpText3, event);
}

void BindHelpBoxes(AppContext& context) {
    ui::Bind(context.panels.PANEL().HelpText1, [&context](int e) { CC_HelpText1(context, e); });
    ui::Bind(context.panels.PANEL().HelpText2, [&context](int e) { CC_HelpText2(context, e); });
    ui::Bind(context.panels.ConnectPanel().HelpText3,
             [&context](int e) { CC_HelpText3(context, e); });
}

} // namespace korvo::app
