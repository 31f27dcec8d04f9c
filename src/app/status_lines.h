#pragma once
// Where status texts appear: the status lines of the main and the touch window and the status
// boxes of the two connection pages. The boxes keep a short history; every text there ends
// with a line break.
#include "ui/panel_set.h"

#include <QString>
#include <optional>
#include <string_view>

class QLabel;

namespace korvo::app {

// Status texts as shown: UTF-8, or single-byte text where that is not valid UTF-8.
QString StatusQString(std::string_view text);

class StatusLines {
  public:
    explicit StatusLines(ui::PanelSet& panels) : panels_(panels) {}

    // All four places.
    void ShowAll(std::string_view text);
    void ShowMain(std::string_view text);
    void ShowTouch(std::string_view text);
    // The status line of the layout in use.
    void ShowLayout(bool touchMode, std::string_view text);
    // What a link operation tells: the main status line always, and the touch status line as
    // well while the touch layout is in use, whose operator does not see the main one.
    void ShowOperation(bool touchMode, std::string_view text);
    // The ConnectPanel status box; a line break is added when the text lacks one.
    void ShowConnectBox(std::string_view text);
    void ShowTouchConnectBox(std::string_view text);
    void SetMainToolTip(std::string_view text);

    // A transfer cycle's text for the status line of one layout, shown by that window's next
    // push unless another text is shown there first. The text must outlive the push.
    void StoreCycleText(bool touchMode, std::string_view text);
    void ShowCycleText(bool touchMode);

    // Shows a text that the operator must be able to read although a running transfer
    // rewrites the line every cycle: the cycle's texts wait until the hold is over, and the
    // newest of them is shown then.
    void HoldLayout(bool touchMode, std::string_view text);
    static constexpr int kHoldMs = 4000;

  private:
    struct HeldLine {
        bool held = false;
        int generation = 0;             // a newer hold outlives the timer of an older one
        std::optional<QString> waiting; // the newest text that came during the hold
        std::optional<std::string_view> cycleText; // stored by a cycle, not shown yet
    };
    void Show(QLabel* label, HeldLine& held, std::string_view text);
    void Hold(QLabel* label, HeldLine& held, std::string_view text);

    ui::PanelSet& panels_;
    HeldLine mainHeld_;
    HeldLine touchHeld_;
};

} // namespace korvo::app
