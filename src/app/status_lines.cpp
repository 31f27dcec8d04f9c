/*
 * Routes status texts to the status lines of the main and touch windows and to the scrolling
 * status boxes of the two connection pages, converting bytes with StatusQString. Each status line
 * has its own HeldLine. While Hold's timer runs, Show only keeps the newest text in `waiting`, and
 * the timer shows that text when the hold ends. A text stored by StoreCycleText is shown by
 * ShowCycleText unless an earlier Show has cleared it.
 */
#include "app/status_lines.h"

#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchConnectPanel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTimer>

namespace korvo::app {
namespace {

// Enough history to follow a connection attempt; older lines go.
constexpr int kStatusBoxLines = 200;

// appendPlainText puts every call into a block of its own, so a trailing line break would leave an
// empty block; "Connected\n" becomes one block "Connected".
void AppendLine(QPlainTextEdit* box, std::string_view text) {
    QString line = StatusQString(text);
    if (line.endsWith(QLatin1Char('\n'))) {
        line.chop(1);
    }
    // Set on every append, so the box keeps at most 200 blocks and drops the oldest from the top.
    box->setMaximumBlockCount(kStatusBoxLines);
    box->appendPlainText(line);
    // Scrolls to the bottom so the newest line stays in view.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

// The label's accessible name says what it is ("Status line"); the message itself goes out as
// its description, so screen readers and UI automation read both.
void SetStatusLabel(QLabel* label, const QString& shown) {
    label->setText(shown);
    label->setAccessibleDescription(shown);
}

void SetStatusLabel(QLabel* label, std::string_view text) {
    SetStatusLabel(label, StatusQString(text));
}

} // namespace

QString StatusQString(std::string_view text) {
    // The program's own texts are UTF-8 ("µm"); a sensor's firmware text may carry single
    // Windows-1252 bytes, which are not valid UTF-8 and are read as Latin-1 instead.
    const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
    // Stateless means no partial sequence is carried between calls, and hasError reports any
    // invalid sequence in the whole text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    if (!utf8.hasError()) {
        return decoded;
    }
    // The fallback covers the whole text: "12 \xB5m" has a lone 0xB5, which fails UTF-8, so all of
    // it is read as Latin-1 and shows "12 µm". An empty text decodes without error to an empty
    // string.
    return QString::fromLatin1(bytes);
}

void StatusLines::ShowAll(std::string_view text) {
    ShowMain(text);
    ShowConnectBox(text);
    ShowTouch(text);
    ShowTouchConnectBox(text);
}

void StatusLines::ShowMain(std::string_view text) {
    Show(panels_.PANEL().statusLine, mainHeld_, text);
}

void StatusLines::ShowTouch(std::string_view text) {
    Show(panels_.TSDPANEL().statusLine, touchHeld_, text);
}

void StatusLines::Show(QLabel* label, HeldLine& held, std::string_view text) {
    // Clearing first means an older stored cycle text cannot overwrite this one through a later
    // ShowCycleText.
    held.cycleText.reset();
    if (!held.held) {
        SetStatusLabel(label, text);
        return;
    }
    // Only the newest text waits; each Show during a hold replaces the one before.
    held.waiting = StatusQString(text);
}

void StatusLines::Hold(QLabel* label, HeldLine& held, std::string_view text) {
    SetStatusLabel(label, text);
    // A new hold also clears texts that were waiting under an earlier one, so they are never
    // shown.
    held.cycleText.reset();
    held.held = true;
    held.waiting.reset();
    const int generation = ++held.generation;
    // The label is the timer's context object, so the callback is dropped if the label goes away
    // first.
    QTimer::singleShot(kHoldMs, label, [label, &held, generation] {
        // Hold at 0 s takes generation 1, another at 3 s takes 2; the first timer fires at 4 s,
        // sees 1 ≠ 2 and returns, so the line stays held until 7 s.
        if (generation != held.generation) {
            return;
        }
        held.held = false;
        if (held.waiting) {
            SetStatusLabel(label, *held.waiting);
            held.waiting.reset();
        }
    });
}

void StatusLines::HoldLayout(bool touchMode, std::string_view text) {
    if (touchMode) {
        Hold(panels_.TSDPANEL().statusLine, touchHeld_, text);
    } else {
        Hold(panels_.PANEL().statusLine, mainHeld_, text);
    }
}

void StatusLines::ShowLayout(bool touchMode, std::string_view text) {
    if (touchMode) {
        ShowTouch(text);
    } else {
        ShowMain(text);
    }
}

// The main line is written in either layout.
void StatusLines::ShowOperation(bool touchMode, std::string_view text) {
    ShowMain(text);
    if (touchMode) {
        ShowTouch(text);
    }
}

void StatusLines::ShowConnectBox(std::string_view text) {
    AppendLine(panels_.ConnectPanel().statusBox, text);
}

void StatusLines::ShowTouchConnectBox(std::string_view text) {
    AppendLine(panels_.TouchConnectPanel().statusBox, text);
}

// Only the view is kept, and nothing is shown yet.
void StatusLines::StoreCycleText(bool touchMode, std::string_view text) {
    (touchMode ? touchHeld_ : mainHeld_).cycleText = text;
}

void StatusLines::ShowCycleText(bool touchMode) {
    HeldLine& held = touchMode ? touchHeld_ : mainHeld_;
    // The optional is copied before ShowLayout, because Show resets held.cycleText. The same reset
    // means each stored text is shown at most once, and during a hold it goes to `waiting`.
    if (const std::optional<std::string_view> text = held.cycleText) {
        ShowLayout(touchMode, *text);
    }
}

// A tooltip is set at once, without regard to a hold.
void StatusLines::SetMainToolTip(std::string_view text) {
    panels_.PANEL().statusLine->setToolTip(StatusQString(text));
}

} // namespace korvo::app
