/*
 * Drives the up/down entry of the touch numeric page. ControlsOf maps each of the four entry
 * groups to its display, two arrows and six decade selectors. Opening a group resets
 * device.touchStep from the step factor, a selector replaces it, and an arrow's commit steps the
 * display by it and copies the result to the matching parameter field in both layouts.
 * device.touchStep is a single step shared by every group, so the last selector press or group
 * opening decides it.
 */
#include "app/handlers/touch_numeric_entry.h"

#include "app/app_context.h"
#include "app/handlers/main_buttons.h"
#include "app/handlers/page_controls.h"
#include "touch/numeric_entry.h"
#include "ui/event_adapter.h"
#include "ui_TouchNumPanel.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <array>

namespace korvo::app {
namespace {

using touch::Decade;
using touch::EntryGroup;
using touch::StepDirection;

// The widgets of one entry group; ControlsOf is the only place that maps a group to them.
struct GroupControls {
    QDoubleSpinBox* display;
    QPushButton* up;
    QPushButton* down;
    // Positions match touch::kDecades, and the selector handlers are bound by that position.
    std::array<QPushButton*, touch::kDecades.size()> selectors; // in the order of kDecades
};

// ToleranceMinus falls out of the switch to the final return, which also serves any value outside
// the four cases.
GroupControls ControlsOf(Ui::TouchNumPanel& n, EntryGroup group) {
    switch (group) {
    case EntryGroup::MValue:
        return {n.NDISPresult,
                n.PICBTNmvalueUP,
                n.PICBTNmvalueDOWN,
                {n.DECOmvalue100mm, n.DECOmvalue10mm, n.DECOmvalue1mm, n.DECOmvalue100um,
                 n.DECOmvalue10um, n.DECOmvalue1um}};
    case EntryGroup::Setpoint:
        return {n.NDISPmmSetpoint,
                n.PICBTNsetpUP,
                n.PICBTNsetpDOWN,
                {n.DECOsetp100mm, n.DECOsetp10mm, n.DECOsetp1mm, n.DECOsetp100um, n.DECOsetp10um,
                 n.DECOsetp1um}};
    case EntryGroup::TolerancePlus:
        return {n.NDISPmmTolPlus,
                n.PICBTNtolplusUP,
                n.PICBTNtolplusDOWN,
                {n.DECOtolplus100mm, n.DECOtolplus10mm, n.DECOtolplus1mm, n.DECOtolplus100um,
                 n.DECOtolplus10um, n.DECOtolplus1um}};
    case EntryGroup::ToleranceMinus:
        break;
    }
    return {n.NDISPmmTolMinus,
            n.PICBTNtolminusUP,
            n.PICBTNtolminusDOWN,
            {n.DECOtolminus100mm, n.DECOtolminus10mm, n.DECOtolminus1mm, n.DECOtolminus100um,
             n.DECOtolminus10um, n.DECOtolminus1um}};
}

// The parameter-page field a group's value belongs to, in either layout; the m-value has none.
MmFieldOf TwinOf(EntryGroup group) {
    // Returns a captureless lambda as MmFieldOf; nullptr for MValue lets StepGroup skip the copy.
    switch (group) {
    case EntryGroup::Setpoint:
        return [](const LayoutControls& l) { return l.setpoint.setpoint; };
    case EntryGroup::TolerancePlus:
        return [](const LayoutControls& l) { return l.common.upperTolerance; };
    case EntryGroup::ToleranceMinus:
        return [](const LayoutControls& l) { return l.common.lowerTolerance; };
    case EntryGroup::MValue:
        break;
    }
    return nullptr;
}

// Applies a GroupLook: both arrows share one visibility and one enabled state, and all six
// selectors share one visibility.
void ShowLook(const GroupControls& c, touch::GroupLook look) {
    for (QPushButton* arrow : {c.up, c.down}) {
        arrow->setVisible(look.arrowsVisible);
        arrow->setEnabled(look.arrowsEnabled);
    }
    for (QPushButton* selector : c.selectors) {
        selector->setVisible(look.selectorsVisible);
    }
}

// Only the left click opens a group. It resets the shared step from the device step factor, which
// discards a step chosen earlier for any group.
void OpenGroup(AppContext& context, int event, EntryGroup group) {
    if (event != ui::kEventLeftClick) {
        return;
    }
    link::DeviceState& device = context.state.device;
    device.touchStep = touch::InitialTouchStep(device.stepFactor);
    ShowLook(ControlsOf(context.panels.TouchNumPanel(), group), touch::LookOf(group, true));
}

// Shown at once on the numeric page and in the parameter pages of both layouts; it reaches the
// sensor with the next Send.
void StepGroup(AppContext& context, EntryGroup group, StepDirection direction) {
    QDoubleSpinBox* display = ControlsOf(context.panels.TouchNumPanel(), group).display;
    // touch::StepValue takes the current value, the shared step, the direction and the display's
    // decimal count, and returns the new value.
    const double value = touch::StepValue(group, display->value(), context.state.device.touchStep,
                                          direction, display->decimals());
    ShowMm(display, value);
    // MValue has no twin, so its stepped value stays on the numeric page.
    if (const MmFieldOf twin = TwinOf(group)) {
        ShowInBothLayouts(context.panels, twin, value);
    }
}

// The press ends a running transfer first, since its display would rewrite the value on its
// next cycle; the commit steps.
void Arrow(AppContext& context, int event, EntryGroup group, StepDirection direction) {
    if (event == ui::kEventLeftClick) {
        // The Stop commit handler runs on every press, whether or not a transfer is running.
        CC_BTNStop(context, ui::kEventCommit);
    } else if (event == ui::kEventCommit) {
        StepGroup(context, group, direction);
    }
}

// Only the press sets the step; the commit does nothing. The decade alone decides the step,
// because all four groups share the same six handlers.
void Selector(AppContext& context, int event, Decade decade) {
    if (event == ui::kEventLeftClick) {
        link::DeviceState& device = context.state.device;
        device.touchStep = touch::TouchStepFor(decade, device.stepFactor);
    }
}

} // namespace

// Only three displays open a group; no m-value display handler is defined here.
void CC_NDISPmmSetpoint(AppContext& context, int event) {
    OpenGroup(context, event, EntryGroup::Setpoint);
}
void CC_NDISPmmTolPlus(AppContext& context, int event) {
    OpenGroup(context, event, EntryGroup::TolerancePlus);
}
void CC_NDISPmmTolMinus(AppContext& context, int event) {
    OpenGroup(context, event, EntryGroup::ToleranceMinus);
}

void CC_PICBTNmvalueUP(AppContext& context, int event) {
    Arrow(context, event, EntryGroup::MValue, StepDirection::Up);
}
void CC_PICBTNmvalueDOWN(AppContext& context, int event) {
    Arrow(context, event, EntryGroup::MValue, StepDirection::Down);
}
void CC_PICBTNsetpUP(AppContext& context, int event) {
    Arrow(context, event, EntryGroup::Setpoint, StepDirection::Up);
}
void CC_PICBTNsetpDOWN(AppContext& context, int event) {
    Arrow(context, event, EntryGroup::Setpoint, StepDirection::Down);
}
void CC_PICBTNtolplusUP(AppContext& context, int event) {
    Arrow(context, event, EntryGroup::TolerancePlus, StepDirection::Up);
}
void CC_PICBTNtolplusDOWN(AppContext& context, int event) {
    Arrow(context, event, EntryGroup::TolerancePlus, StepDirection::Down);
}
void CC_PICBTNtolminusUP(AppContext& context, int event) {
    Arrow(context, event, EntryGroup::ToleranceMinus, StepDirection::Up);
}
void CC_PICBTNtolminusDOWN(AppContext& context, int event) {
    Arrow(context, event, EntryGroup::ToleranceMinus, StepDirection::Down);
}

// One handler per decade, bound to that decade's selector in all four groups.
void CC_DECO_100mm(AppContext& context, int event) {
    Selector(context, event, Decade::Mm100);
}
void CC_DECO_10mm(AppContext& context, int event) {
    Selector(context, event, Decade::Mm10);
}
void CC_DECO_1mm(AppContext& context, int event) {
    Selector(context, event, Decade::Mm1);
}
void CC_DECO_100um(AppContext& context, int event) {
    Selector(context, event, Decade::Um100);
}
void CC_DECO_10um(AppContext& context, int event) {
    Selector(context, event, Decade::Um10);
}
void CC_DECO_1um(AppContext& context, int event) {
    Selector(context, event, Decade::Um1);
}

// Applies the closed look of each group in touch::kEntryGroups.
void CloseNumericEntryGroups(AppContext& context) {
    for (EntryGroup group : touch::kEntryGroups) {
        ShowLook(ControlsOf(context.panels.TouchNumPanel(), group), touch::LookOf(group, false));
    }
}

// Binds by position: the arrow rows must follow the order of touch::kEntryGroups (MValue,
// Setpoint, TolerancePlus, ToleranceMinus), and the selectors must follow touch::kDecades.
// Reordering either list binds the wrong handler.
void BindTouchNumericEntry(AppContext& context) {
    using Handler = void (*)(AppContext&, int);
    const auto bind = [&context](QWidget* control, Handler handler) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    };
    Ui::TouchNumPanel& n = context.panels.TouchNumPanel();
    bind(n.NDISPmmSetpoint, &CC_NDISPmmSetpoint);
    bind(n.NDISPmmTolPlus, &CC_NDISPmmTolPlus);
    bind(n.NDISPmmTolMinus, &CC_NDISPmmTolMinus);
    const std::array<std::pair<Handler, Handler>, touch::kEntryGroups.size()> arrows{{
        {&CC_PICBTNmvalueUP, &CC_PICBTNmvalueDOWN},
        {&CC_PICBTNsetpUP, &CC_PICBTNsetpDOWN},
        {&CC_PICBTNtolplusUP, &CC_PICBTNtolplusDOWN},
        {&CC_PICBTNtolminusUP, &CC_PICBTNtolminusDOWN},
    }};
    const std::array<Handler, touch::kDecades.size()> selectors{
        &CC_DECO_100mm, &CC_DECO_10mm, &CC_DECO_1mm, &CC_DECO_100um, &CC_DECO_10um, &CC_DECO_1um};
    // Four groups with two arrows and six selectors each give 8 arrow bindings and 24 selector
    // bindings.
    for (std::size_t g = 0; g < touch::kEntryGroups.size(); ++g) {
        const GroupControls c = ControlsOf(n, touch::kEntryGroups[g]);
        bind(c.up, arrows[g].first);
        bind(c.down, arrows[g].second);
        for (std::size_t d = 0; d < selectors.size(); ++d) {
            bind(c.selectors[d], selectors[d]);
        }
    }
}

} // namespace korvo::app
