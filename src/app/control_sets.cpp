/*
 * Enables or disables named groups of controls across the desktop, touch and side panels.
 * `Members` maps each `ControlSet` to its widgets, and `SetControlsEnabled` applies one state to
 * all of them. `UpdateLinkControls` is the link-holder change hook. It reacts only when the link
 * passes into or out of a measurement or video transfer.
 */
#include "app/control_sets.h"

#include "ui_CalibPanel.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_Para1Panel.h"
#include "ui_Para2Panel.h"
#include "ui_RecorderPanel.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchConnectPanel.h"
#include "ui_TouchRecorderPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

namespace korvo::app {
namespace {

using link::LinkHolder;

// Widgets may appear in several sets; the last call that touches a widget decides its state.
// `TouchStop` and `TouchVideoStart` share one list, and the recorder's start button is part of
// several desktop sets.
std::vector<QWidget*> Members(ui::PanelSet& p, ControlSet set) {
    Ui::PANEL& m = p.PANEL();
    Ui::TSDPANEL& t = p.TSDPANEL();
    QWidget* recorderStart = p.RecorderPanel().CBTNStartRecord;
    switch (set) {
    case ControlSet::TransferStart:
        return {m.BTNRun, m.BTNVideo, m.BTNGet};
    case ControlSet::TransferEnd:
        return {m.BTNStop, m.BTNVideo, m.BTNRun, m.BTNSend, m.BTNGet};
    case ControlSet::DesktopStop:
        return {m.BTNVideo, m.BTNRun, m.ButtonTeach, m.ButtonReset, m.BTNSend,
                m.BTNGet,   m.RBTRam, m.RBTEeprom,   m.RBTFile,     recorderStart};
    case ControlSet::TouchMeasurementStart:
        return {t.BTNRun, t.BTNVideo, t.BTNGet};
    case ControlSet::TouchStop:
    case ControlSet::TouchVideoStart:
        return {t.BTNVideo, t.BTNRun, t.ButtonTeach, t.ButtonReset,
                t.BTNSend,  t.BTNGet, t.RBTRam,      t.RBTEeprom};
    case ControlSet::Disconnected:
        return {m.BTNVideo, m.BTNRun, m.BTNStop, m.BTNSend, m.BTNGet, m.ButtonTeach, recorderStart};
    case ControlSet::RecorderStop:
        return {m.BTNVideo, m.BTNRun, m.ButtonTeach, m.ButtonReset, recorderStart};
    case ControlSet::TouchPageTransfer:
        return {t.BTNRun,  t.BTNStop, t.BTNVideo, t.ButtonReset, t.ButtonTeach,
                t.BTNSend, t.BTNGet,  t.RBTRam,   t.RBTEeprom,   t.labelIdle};
    case ControlSet::Connected:
        return {m.BTNVideo, m.BTNRun, m.BTNStop, m.BTNSend, m.BTNGet, recorderStart};
    case ControlSet::LinkButtons:
        return {m.BTNSend, m.BTNGet, m.BTNVideo, m.BTNRun, m.ButtonTeach,
                t.BTNSend, t.BTNGet, t.BTNVideo, t.BTNRun, t.ButtonTeach};
    case ControlSet::AcceptSettings:
        return {p.ConnectPanel().CBTNAcceptComSetting, p.TouchConnectPanel().CBTNAcceptComSetting};
    case ControlSet::VideoModeSelectors:
        return {p.Para1Panel().DROPvthdmodeA, p.Para2Panel().DROPvthdmodeB};
    case ControlSet::XFlashJob: {
        Ui::CalibPanel& c = p.CalibPanel();
        return {c.BTNWriteCalibXF, c.BTNReadCalibXF, c.BTNVerifyCalibXF, c.PICBTNSelectCalibFile,
                c.BINSWmasterslave};
    }
    case ControlSet::RecordingInputs: {
        Ui::RecorderPanel& r = p.RecorderPanel();
        return {r.PICBTNrecfile, r.NEDITRecSamples, r.NEDITRecTime, r.CBTNStartRecord};
    }
    case ControlSet::TouchRecordingInputs: {
        Ui::TouchRecorderPanel& r = p.TouchRecorderPanel();
        return {r.NUMinctimeAdd,   r.NUMinctime,        r.PICBTNinctimeDOWN,
                r.PICBTNinctimeUP, r.TSD_PICBTNrecfile, r.RBToutfile};
    }
    }
    // A value outside the listed sets yields no widgets, so `SetControlsEnabled` then changes
    // nothing.
    return {};
}

// Measurement and video transfers count alike, so a change from one transfer to the other takes
// neither branch below.
bool IsTransfer(LinkHolder holder) {
    return holder == LinkHolder::MeasurementTransfer || holder == LinkHolder::VideoTransfer;
}

} // namespace

void SetControlsEnabled(ui::PanelSet& panels, ControlSet set, bool enabled) {
    for (QWidget* w : Members(panels, set)) {
        w->setEnabled(enabled);
    }
}

// Any change that neither starts nor ends a transfer, for example from idle to a calibration job,
// leaves every control untouched.
void UpdateLinkControls(ui::PanelSet& panels, LinkHolder before, LinkHolder now) {
    if (IsTransfer(now) && !IsTransfer(before)) {
        SetControlsEnabled(panels, ControlSet::TransferStart, false);
        // A recording needs the measurement transfer it started itself, or the one that runs.
        panels.RecorderPanel().CBTNStartRecord->setEnabled(false);
    } else if (IsTransfer(before) && !IsTransfer(now)) {
        // The end of a transfer re-enables Stop and Send along with the start buttons.
        SetControlsEnabled(panels, ControlSet::TransferEnd, true);
        // Saving a threshold exists only in AUTO; the page's selector says which mode is
        // chosen.
        Ui::Para1Panel& masterPage = panels.Para1Panel();
        // Only the master page's button is set here: it is enabled only while its selector stands
        // at index 1. The slave page's button keeps whatever state it had.
        masterPage.CBTNSaveVideoThresholdA->setEnabled(masterPage.DROPvthdmodeA->currentIndex() ==
                                                       1);
    }
}

} // namespace korvo::app
