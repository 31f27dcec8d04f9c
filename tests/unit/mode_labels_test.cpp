/*
 * Checks the functions that turn raw sensor mode values into a ModeLabel. Each label has a short
 * panel form and one long form that both touch pages must carry. Some spellings, and the fallback
 * for out-of-range values, depend on the LabelOccasion passed in: selector change, frame shown or
 * refresh. The tables pin even the irregular spellings: missing or doubled spaces, and different
 * words between the panel and the touch forms.
 */
#include "params/mode_labels.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace korvo::params {
namespace {

// Short aliases keep the case tables one entry per line.
constexpr auto kSelector = LabelOccasion::SelectorChange;
constexpr auto kShown = LabelOccasion::FrameShown;
constexpr auto kRefresh = LabelOccasion::Refresh;

// The long form is compared against both touch fields, so a case holds it once.
struct Case {
    std::uint32_t value;
    LabelOccasion occasion;
    std::string_view panel;
    std::string_view longForm;
};

void ExpectLabel(const ModeLabel& label, const Case& c) {
    EXPECT_EQ(label.panel, c.panel);
    EXPECT_EQ(label.touchGraph, c.longForm);
    EXPECT_EQ(label.touchNum, c.longForm) << "both touch pages carry the same long form";
}

// Values 0 to 5 name a mode directly. Above that, a selector change and a shown frame read MASTER,
// as the 9 case shows, while a refresh reads WIDTH, even for 0xFFFF.
TEST(ModeLabels, EvaluationModeOnEveryOccasion) {
    const std::vector<Case> cases{
        {0, kSelector, "EM: SLAVE", "EVAL-MODE: SLAVE"},
        {1, kSelector, "EM: MASTER", "EVAL-MODE: MASTER"},
        {2, kShown, "EM: WIDTH", "EVAL-MODE: WIDTH"},
        {3, kRefresh, "EM: CENTER", "EVAL-MODE: CENTER"},
        {4, kSelector, "EM: DIFF", "EVAL-MODE: DIFF"},
        {5, kRefresh, "EM: DIAM", "EVAL-MODE: DIAM"},
        // A value the sensor should never send: the selector reads it as MASTER, the refresh
        // after a connection as WIDTH.
        {6, kSelector, "EM: MASTER", "EVAL-MODE: MASTER"},
        {9, kShown, "EM: MASTER", "EVAL-MODE: MASTER"},
        {6, kRefresh, "EM: WIDTH", "EVAL-MODE: WIDTH"},
        {0xFFFF, kRefresh, "EM: WIDTH", "EVAL-MODE: WIDTH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectLabel(EvalModeLabel(c.value, c.occasion), c);
    }
}

// TriggerModeLabel takes no occasion, so the occasion field here is only filler. The long forms
// drop the space in "IN0 LH" and change the wording for 3, 4 and 5. Value 6 falls back to NO USE.
TEST(ModeLabels, TriggerModeKeepsItsIrregularLongForms) {
    const std::vector<Case> cases{
        {0, kSelector, "TRG: NO USE", "TRG-MODE: NO USE"},
        {1, kSelector, "TRG: IN0 HI", "TRG-MODE: IN0 HI"},
        {2, kSelector, "TRG: IN0 LH", "TRG-MODE:IN0 LH"},
        {3, kSelector, "TRG: SAVE VTHD", "TRG-MODE: VTHD"},
        {4, kSelector, "TRG: LASER", "TRG-MODE: LAS_ON"},
        {5, kSelector, "TRG: IN0 DIA_SL", "TRG-MODE: DIA_SL"},
        {6, kSelector, "TRG: NO USE", "TRG-MODE: NO USE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectLabel(TriggerModeLabel(c.value), c);
    }
}

// The selector puts two spaces after "POL:". A shown frame writes INVERT only in the long form,
// and a refresh writes it only in the panel form.
TEST(ModeLabels, PolaritySpellingDependsOnTheOccasion) {
    const std::vector<Case> cases{
        {1, kSelector, "POL:  DIRECT", "POLARITY: DIRECT"},
        {0, kSelector, "POL:  INVERSE", "POLARITY: INVERSE"},
        {1, kShown, "POL: DIRECT", "POLARITY: DIRECT"},
        {0, kShown, "POL: INVERSE", "POLARITY: INVERT"},
        {1, kRefresh, "POL: DIRECT", "POLARITY: DIRECT"},
        {0, kRefresh, "POL: INVERT", "POLARITY: INVERSE"},
        // Only 1 is DIRECT; every other value reads as inverse.
        {2, kSelector, "POL:  INVERSE", "POLARITY: INVERSE"},
        {7, kRefresh, "POL: INVERT", "POLARITY: INVERSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectLabel(PolarityLabel(c.value, c.occasion), c);
    }
}

// No occasion and no space after the colon. Every value other than 1 reads as ABSOLUTE.
TEST(ModeLabels, SetpointModeIsRelativeOnlyForOne) {
    const std::vector<Case> cases{
        {1, kShown, "SP:RELATIVE", "SETP-MODE:RELATIVE"},
        {0, kShown, "SP:ABSOLUTE", "SETP-MODE:ABSOLUTE"},
        {2, kShown, "SP:ABSOLUTE", "SETP-MODE:ABSOLUTE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectLabel(SetpointModeLabel(c.value), c);
    }
}

// Only 1 is automatic, spelled AUT or AUTO differently on the panel and the touch pages per
// occasion. Every other value, such as 2, reads FIX.
TEST(ModeLabels, MasterVideoModeAutoIsSpelledPerOccasion) {
    const std::vector<Case> cases{
        {1, kSelector, "VM: AUT", "VTHD-MODE: AUT"}, {1, kShown, "VM: AUTO", "VTHD-MODE: AUTO"},
        {1, kRefresh, "VM: AUTO", "VTHD-MODE: AUT"}, {0, kSelector, "VM: FIX", "VTHD-MODE: FIX"},
        {0, kShown, "VM: FIX", "VTHD-MODE: FIX"},    {0, kRefresh, "VM: FIX", "VTHD-MODE: FIX"},
        {2, kShown, "VM: FIX", "VTHD-MODE: FIX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectLabel(MasterVideoModeLabel(c.value, c.occasion), c);
    }
}

// No occasion here. A value that is not 1, such as 3, reads FIX.
TEST(ModeLabels, SlaveVideoModeHasASpaceOnlyOnTheTouchPages) {
    const std::vector<Case> cases{
        {1, kShown, "/AUT", "/ AUT"},
        {0, kShown, "/FIX", "/ FIX"},
        {3, kShown, "/FIX", "/ FIX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectLabel(SlaveVideoModeLabel(c.value), c);
    }
}

} // namespace
} // namespace korvo::params
