#include "app/handlers/parameter_compare.h"

#include "app/app_context.h"
#include "link/parameter_transfer.h"
#include "params/parameter_diff.h"
#include "params/parameter_file.h"
#include "ui/event_adapter.h"
#include "ui/parameter_compare_dialog.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTime>
#include <array>
#include <filesystem>
#include <optional>

namespace korvo::app {
namespace {

using ui::CompareSide;
using ui::CompareSource;
using ui::ParameterCompareDialog;

constexpr std::array<CompareSide, 2> kSides{CompareSide::First, CompareSide::Second};
constexpr std::string_view kNotRead = "Parameter not read from file!";

QWidget* WindowInUse(AppContext& context) {
    return context.panels.Widget(context.state.touchMode ? ui::PanelId::TSDPANEL
                                                         : ui::PanelId::PANEL);
}

std::filesystem::path ToPath(const QString& path) {
    return {path.toStdWString()};
}

// Keys a file lacks are the start values: the comparison is of the set the file stands for,
// not of the file over whatever the pages hold just now.
std::optional<params::ParameterFrame> ReadFileSet(ParameterCompareDialog& dialog,
                                                  CompareSide side) {
    const QString path = dialog.FilePath(side);
    if (path.isEmpty()) {
        dialog.ShowStatus(QStringLiteral("Choose the %1 parameter file first.")
                              .arg(side == CompareSide::First ? "first" : "second"));
        return std::nullopt;
    }
    params::ParameterFrame frame;
    const params::ParameterFileLoad load = params::LoadParameterSetFile(ToPath(path), frame);
    if (!load.read()) {
        dialog.ShowStatus(QString::fromLatin1(kNotRead.data(), kNotRead.size()) + ' ' + path +
                          ": " + QString::fromStdString(load.detail));
        return std::nullopt;
    }
    return frame;
}

params::ParameterSource SourceOf(CompareSource source) {
    return source == CompareSource::Eeprom ? params::ParameterSource::Eeprom
                                           : params::ParameterSource::Ram;
}

bool NeedsLink(const ParameterCompareDialog& dialog) {
    return dialog.Source(CompareSide::First) != CompareSource::File ||
           dialog.Source(CompareSide::Second) != CompareSource::File;
}

void ShowLinkStatus(AppContext& context, ParameterCompareDialog& dialog) {
    const std::string_view text = context.state.link.Status().str();
    context.status.ShowLayout(context.state.touchMode, text);
    dialog.ShowStatus(StatusQString(text));
}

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
              std::array<params::ParameterFrame, 2>& frames) {
    for (const CompareSide side : kSides) {
        if (dialog.Source(side) == CompareSource::File) {
            const auto frame = ReadFileSet(dialog, side);
            if (!frame) {
                return false;
            }
            frames[static_cast<std::size_t>(side)] = *frame;
        }
    }
    if (!NeedsLink(dialog)) {
        return true;
    }
    const link::AccessDecision decision = context.access.Ask(link::LinkAction::CompareRead);
    if (decision.verdict != link::AccessVerdict::RunNow) {
        dialog.ShowStatus(StatusQString(decision.refusalText));
        return false;
    }
    const LinkOperationScope busy(context.access);
    // The choices must stand still while the reads wait for the sensor.
    const DimmedWhileReading dimmed(dialog);
    for (const CompareSide side : kSides) {
        const CompareSource source = dialog.Source(side);
        if (source != CompareSource::File &&
            !link::ReadFrame(context.state.link, SourceOf(source),
                             frames[static_cast<std::size_t>(side)])) {
            ShowLinkStatus(context, dialog);
            return false;
        }
    }
    ShowLinkStatus(context, dialog);
    return true;
}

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
    dialog.ShowStatus(QStringLiteral("Reading..."));
    std::array<params::ParameterFrame, 2> frames;
    if (!ReadSets(context, dialog, frames)) {
        return;
    }
    const auto differences =
        params::CompareFrames(frames[0], frames[1], context.state.device.gainListLabels);
    dialog.ShowDifferences(RowsOf(differences));
    const QString sets = dialog.SetTitle(CompareSide::First) + QStringLiteral(" and ") +
                         dialog.SetTitle(CompareSide::Second);
    const QString when = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    dialog.ShowStatus(differences.empty() ? QStringLiteral("%1 are equal (%2).").arg(sets, when)
                      : differences.size() == 1
                          ? QStringLiteral("1 field differs between %1 (%2).").arg(sets, when)
                          : QStringLiteral("%1 fields differ between %2 (%3).")
                                .arg(differences.size())
                                .arg(sets, when));
}

void ChooseFile(AppContext& context, ParameterCompareDialog& dialog, CompareSide side) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("Parameter file to compare");
    spec.directory = context.state.programDir;
    spec.defaultName = QString::fromLatin1(params::kDefaultParameterFileName.data(),
                                           params::kDefaultParameterFileName.size());
    spec.filter = QStringLiteral("*.ini");
    spec.confirmLabel = QStringLiteral("Choose");
    if (const auto path = context.popups.ChooseLoadFile(spec)) {
        dialog.SetFilePath(side, *path);
    }
}

ParameterCompareDialog* MakeDialog(AppContext& context, QWidget* window) {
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
    dialog->SetTouchSized(context.state.touchMode);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void BindParameterCompare(AppContext& context) {
    for (QPushButton* button : {context.panels.Para0Panel().BTNCompareParameters,
                                context.panels.TouchPara0Panel().BTNCompareParameters}) {
        ui::Bind(button, [&context](int event) { CC_BTNCompareParameters(context, event); });
    }
}

} // namespace korvo::app
