/*
 * Compares two parameter sets, each taken from a file, the sensor's RAM or its EEPROM, in a dialog
 * that belongs to the window in use. CC_BTNCompareParameters finds or makes that window's dialog,
 * and MakeDialog binds its Compare and Choose buttons. Compare clears the old result and then
 * calls ReadSets. ReadSets loads file sides first and reads sensor sides only after the link
 * access check allows it, under LinkOperationScope with the dialog disabled. The two frames go to
 * params::CompareFrames, and each difference becomes a table row. The status line gives the count
 * and the time, followed by a note for any file not read exactly as written. Any failure leaves
 * its message in the dialog's status line and stops before comparing.
 */
#include "app/handlers/parameter_compare.h"

#include "app/app_context.h"
#include "app/file_places.h"
#include "link/parameter_transfer.h"
#include "params/parameter_diff.h"
#include "params/parameter_file.h"
#include "ui/event_adapter.h"
#include "ui/parameter_compare_dialog.h"
#include "ui_Para0Panel.h"
#include "ui_TouchPara0Panel.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

namespace korvo::app {
namespace {

using ui::CompareSide;
using ui::CompareSource;
using ui::ParameterCompareDialog;

// Frames are indexed by the side's enum value, and Compare reads frames[0] and frames[1] as the
// first and second set. The enum values must therefore convert to 0 and 1 in this order.
constexpr std::array<CompareSide, 2> kSides{CompareSide::First, CompareSide::Second};
constexpr std::string_view kNotRead = "Parameter not read from file!";

// The dialog's parent and the lookup window follow the layout in use, so the touch and desktop
// windows each have their own dialog.
QWidget* WindowInUse(AppContext& context) {
    return context.panels.Widget(context.state.touchMode ? ui::PanelId::TSDPANEL
                                                         : ui::PanelId::PANEL);
}

// Going through a wide string keeps non-Latin characters of the chosen path intact.
std::filesystem::path ToPath(const QString& path) {
    return {path.toStdWString()};
}

// A file's lines and values that are not in its set as written, for the line under the
// result. A file of many stray lines names the first few; korvo-ctl diff lists them all.
QString UnreadNote(const QString& title, const std::vector<std::string>& texts) {
    // With 8 texts, the first 5 are listed, joined by "; ", and followed by "; 3 more". Five or
    // fewer texts get no tail.
    constexpr std::size_t kListed = 5;
    QStringList listed;
    for (std::size_t i = 0; i < std::min(texts.size(), kListed); ++i) {
        listed << QString::fromStdString(texts[i]);
    }
    QString note =
        title + QStringLiteral(" not read as written: ") + listed.join(QStringLiteral("; "));
    if (texts.size() > kListed) {
        note += QStringLiteral("; %1 more").arg(texts.size() - kListed);
    }
    return note;
}

// Keys a file lacks are the start values, and values no page can show are replaced, as when
// the file is sent: the comparison is of the set the file stands for, not of the file over
// whatever the pages hold just now. What the file does not give as written goes to `notes`.
std::optional<params::ParameterFrame> ReadFileSet(ParameterCompareDialog& dialog, CompareSide side,
                                                  QStringList& notes) {
    const QString path = dialog.FilePath(side);
    // An empty path stops the comparison before anything is loaded or any link access is asked
    // for.
    if (path.isEmpty()) {
        dialog.ShowStatus(QStringLiteral("Choose the %1 parameter file first.")
                              .arg(side == CompareSide::First ? "first" : "second"));
        return std::nullopt;
    }
    params::ParameterFrame frame;
    const params::ParameterFileLoad load = params::LoadParameterSetFile(ToPath(path), frame);
    // A file that cannot be read at all is fatal. A file read only in part still yields a frame,
    // and its faults become a note.
    if (!load.read()) {
        dialog.ShowStatus(QString::fromLatin1(kNotRead.data(), kNotRead.size()) + ' ' + path +
                          ": " + QString::fromStdString(load.detail));
        return std::nullopt;
    }
    if (!load.whole()) {
        notes << UnreadNote(dialog.SetTitle(side), params::DescribeFileFaults(load));
    }
    return frame;
}

// Any source other than Eeprom maps to Ram. File sides never reach here, because ReadSets skips
// them.
params::ParameterSource SourceOf(CompareSource source) {
    return source == CompareSource::Eeprom ? params::ParameterSource::Eeprom
                                           : params::ParameterSource::Ram;
}

// True when at least one side names the sensor; two files need no link.
bool NeedsLink(const ParameterCompareDialog& dialog) {
    return dialog.Source(CompareSide::First) != CompareSource::File ||
           dialog.Source(CompareSide::Second) != CompareSource::File;
}

// The link status goes both to the main window's status area for the layout in use and to the
// dialog.
void ShowLinkStatus(AppContext& context, ParameterCompareDialog& dialog) {
    const std::string_view text = context.access.Link().Status().str();
    context.status.ShowLayout(context.state.touchMode, text);
    dialog.ShowStatus(StatusQString(text));
}

// Disables the dialog for its lifetime and then re-enables it and returns focus. The QPointer
// becomes null if the focused widget is destroyed meanwhile, so the focus step is skipped in that
// case.
class DimmedWhileReading {
  public:
    explicit DimmedWhileReading(QWidget& dialog) : dialog_(dialog), focus_(dialog.focusWidget()) {
        dialog_.setEnabled(false);
    }
    ~DimmedWhileReading() {
        dialog_.setEnabled(true);
        if (focus_ != nullptr) {
            focus_->setFocus();
        }
    }
    DimmedWhileReading(const DimmedWhileReading&) = delete;
    DimmedWhileReading& operator=(const DimmedWhileReading&) = delete;

  private:
    QWidget& dialog_;
    QPointer<QWidget> focus_;
};

// Both sets, files first so that a missing file costs nothing on the link; the memories only
// while nothing else holds the link, one exchange after the other.
bool ReadSets(AppContext& context, ParameterCompareDialog& dialog,
              std::array<params::ParameterFrame, 2>& frames, QStringList& notes) {
    // A file that fails to load returns here, before any link access is requested.
    for (const CompareSide side : kSides) {
        if (dialog.Source(side) == CompareSource::File) {
            const auto frame = ReadFileSet(dialog, side, notes);
            if (!frame) {
                return false;
            }
            frames[static_cast<std::size_t>(side)] = *frame;
        }
    }
    if (!NeedsLink(dialog)) {
        return true;
    }
    const link::AccessDecision decision = context.access.Decide(link::LinkAction::CompareRead);
    // Any verdict other than RunNow refuses the read and shows the refusal text. Nothing waits for
    // the link to be free.
    if (decision.verdict != link::AccessVerdict::RunNow) {
        dialog.ShowStatus(StatusQString(decision.refusalText));
        return false;
    }
    // Declared before dimmed, so the dialog is re-enabled before the link operation scope ends.
    LinkOperationScope busy(context.access);
    // The choices must stand still while the reads wait for the sensor.
    const DimmedWhileReading dimmed(dialog);
    for (const CompareSide side : kSides) {
        const CompareSource source = dialog.Source(side);
        // Sensor sides are read one after the other into their frame slots. The first failure
        // stops the loop and shows the link status.
        if (source != CompareSource::File &&
            !link::ReadFrame(busy.Link(), SourceOf(source),
                             frames[static_cast<std::size_t>(side)])) {
            ShowLinkStatus(context, dialog);
            return false;
        }
    }
    // The link status is shown after a successful read too, so the status line reflects the latest
    // exchange.
    ShowLinkStatus(context, dialog);
    return true;
}

// Rows keep the order of the differences from CompareFrames, with name, key and both values as
// text.
std::vector<ui::CompareRow> RowsOf(const std::vector<params::FieldDifference>& differences) {
    std::vector<ui::CompareRow> rows;
    rows.reserve(differences.size());
    for (const params::FieldDifference& d : differences) {
        rows.push_back({QString::fromStdString(d.name), QString::fromStdString(d.key),
                        QString::fromStdString(d.first), QString::fromStdString(d.second)});
    }
    return rows;
}

void Compare(AppContext& context, ParameterCompareDialog& dialog) {
    // No result of an earlier comparison stays beside the new question.
    dialog.ClearDifferences();
    // A failure below replaces this text with its own message.
    dialog.ShowStatus(QStringLiteral("Reading..."));
    std::array<params::ParameterFrame, 2> frames;
    QStringList notes;
    if (!ReadSets(context, dialog, frames, notes)) {
        return;
    }
    // The device's gain list labels are passed along with the two frames.
    const auto differences =
        params::CompareFrames(frames[0], frames[1], context.state.device.gainListLabels);
    dialog.ShowDifferences(RowsOf(differences));
    const QString sets = dialog.SetTitle(CompareSide::First) + QStringLiteral(" and ") +
                         dialog.SetTitle(CompareSide::Second);
    const QString when = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    // Equal as read is no verdict on a file that was not read as written.
    const QString equal = notes.isEmpty() ? QStringLiteral("%1 are equal (%2).")
                                          : QStringLiteral("%1 are equal as read (%2).");
    // No differences give the equal sentence; 1 gives the singular; 3 gives "3 fields differ
    // between …", each with the set titles and the HH:mm:ss time.
    const QString result = differences.empty() ? equal.arg(sets, when)
                           : differences.size() == 1
                               ? QStringLiteral("1 field differs between %1 (%2).").arg(sets, when)
                               : QStringLiteral("%1 fields differ between %2 (%3).")
                                     .arg(differences.size())
                                     .arg(sets, when);
    // The result sits on the first line and each note follows on a line of its own.
    dialog.ShowStatus((QStringList{result} + notes).join(QLatin1Char('\n')));
}

void ChooseFile(AppContext& context, ParameterCompareDialog& dialog, CompareSide side) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("Parameter file to compare");
    spec.directory = ParameterFileFolder(context.state);
    spec.defaultName = QString::fromLatin1(params::kDefaultParameterFileName.data(),
                                           params::kDefaultParameterFileName.size());
    spec.filter = QStringLiteral("*.ini");
    spec.confirmLabel = QStringLiteral("Choose");
    // A cancelled choice returns nothing and leaves the side's earlier path in place.
    if (const auto path = context.popups.ChooseLoadFile(spec)) {
        dialog.SetFilePath(side, *path);
    }
}

ParameterCompareDialog* MakeDialog(AppContext& context, QWidget* window) {
    // The dialog is a child of the window, and its buttons' lambdas keep the raw dialog pointer
    // and the context by reference. They are therefore valid only while both exist.
    auto* dialog = new ParameterCompareDialog(window);
    ui::Bind(dialog->CompareButton(), [&context, dialog](int event) {
        if (event == ui::kEventCommit) {
            Compare(context, *dialog);
        }
    });
    for (const CompareSide side : kSides) {
        ui::Bind(dialog->ChooseButton(side), [&context, dialog, side](int event) {
            if (event == ui::kEventCommit) {
                ChooseFile(context, *dialog, side);
            }
        });
    }
    return dialog;
}

} // namespace

void CC_BTNCompareParameters(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    QWidget* window = WindowInUse(context);
    // One dialog per window, kept while the program runs so that the chosen files stay.
    auto* dialog =
        window->findChild<ParameterCompareDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (dialog == nullptr) {
        dialog = MakeDialog(context, window);
    }
    // The size mode is set on every opening, since the layout may have changed since the dialog
    // was made.
    dialog->SetTouchSized(context.state.touchMode);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The buttons of both layouts open the dialog of whichever window is in use at the time of the
// press.
void BindParameterCompare(AppContext& context) {
    for (QPushButton* button : {context.panels.Para0Panel().BTNCompareParameters,
                                context.panels.TouchPara0Panel().BTNCompareParameters}) {
        ui::Bind(button, [&context](int event) { CC_BTNCompareParameters(context, event); });
    }
}

} // namespace korvo::app
