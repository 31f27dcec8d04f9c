/*
 * Turns frame values into ModeLabel triples whose texts depend on the value and, for some labels,
 * on the LabelOccasion. Every label is built by SameOnTouch, so the two touch pages always show
 * the same long form and only the panel text is separate. The evaluation-mode texts come from two
 * parallel tables indexed by the interpreted mode. The other labels compare the value directly,
 * and most treat only 1 as the set case. All texts are string literals or static tables, so the
 * string_views in a returned label stay valid for the whole run.
 */
#include "params/mode_labels.h"

#include "params/eval_mode.h"

#include <array>

namespace korvo::params {
namespace {

// Puts the one long form in both touchGraph and touchNum.
ModeLabel SameOnTouch(std::string_view panel, std::string_view longForm) {
    return {panel, longForm, longForm};
}

} // namespace

ModeLabel EvalModeLabel(std::uint32_t evalMode, LabelOccasion occasion) {
    // The table order SLAVE, MASTER, WIDTH, CENTER, DIFF, DIAM has to follow the numeric values of
    // EvalMode, because the interpreted mode is cast straight to the index.
    static constexpr std::array<std::string_view, 6> kPanel{"EM: SLAVE",  "EM: MASTER", "EM: WIDTH",
                                                            "EM: CENTER", "EM: DIFF",   "EM: DIAM"};
    static constexpr std::array<std::string_view, 6> kLong{"EVAL-MODE: SLAVE", "EVAL-MODE: MASTER",
                                                           "EVAL-MODE: WIDTH", "EVAL-MODE: CENTER",
                                                           "EVAL-MODE: DIFF",  "EVAL-MODE: DIAM"};
    // A frame value outside the known modes shows as WIDTH on Refresh and as MASTER on the other
    // occasions.
    const auto outOfRange = occasion == LabelOccasion::Refresh ? OutOfRangeEvalMode::AsWidth
                                                               : OutOfRangeEvalMode::AsMaster;
    const auto index = static_cast<std::size_t>(InterpretEvalMode(evalMode, outOfRange));
    return SameOnTouch(kPanel[index], kLong[index]);
}

ModeLabel TriggerModeLabel(std::uint32_t triggerMode) {
    // Values 1 to 5 name a trigger. 0 and any other value, e.g. 9, give NO USE.
    switch (triggerMode) {
    case 1:
        return SameOnTouch("TRG: IN0 HI", "TRG-MODE: IN0 HI");
    case 2:
        return SameOnTouch("TRG: IN0 LH", "TRG-MODE:IN0 LH");
    case 3:
        return SameOnTouch("TRG: SAVE VTHD", "TRG-MODE: VTHD");
    case 4:
        return SameOnTouch("TRG: LASER", "TRG-MODE: LAS_ON");
    case 5:
        return SameOnTouch("TRG: IN0 DIA_SL", "TRG-MODE: DIA_SL");
    default:
        return SameOnTouch("TRG: NO USE", "TRG-MODE: NO USE");
    }
}

ModeLabel PolarityLabel(std::uint32_t polarity, LabelOccasion occasion) {
    // Only 1 counts as DIRECT. 0, 2 and every larger value take the inverse spelling of the
    // occasion.
    const bool direct = polarity == 1;
    switch (occasion) {
    case LabelOccasion::SelectorChange:
        return direct ? SameOnTouch("POL:  DIRECT", "POLARITY: DIRECT")
                      : SameOnTouch("POL:  INVERSE", "POLARITY: INVERSE");
    case LabelOccasion::FrameShown:
        return direct ? SameOnTouch("POL: DIRECT", "POLARITY: DIRECT")
                      : SameOnTouch("POL: INVERSE", "POLARITY: INVERT");
    case LabelOccasion::Refresh:
        break;
    }
    // Refresh, and any occasion value outside the enum, end here.
    return direct ? SameOnTouch("POL: DIRECT", "POLARITY: DIRECT")
                  : SameOnTouch("POL: INVERT", "POLARITY: INVERSE");
}

ModeLabel SetpointModeLabel(std::uint32_t measurementMode) {
    // Only 1 is RELATIVE, and every other value shows ABSOLUTE.
    return measurementMode == 1 ? SameOnTouch("SP:RELATIVE", "SETP-MODE:RELATIVE")
                                : SameOnTouch("SP:ABSOLUTE", "SETP-MODE:ABSOLUTE");
}

ModeLabel MasterVideoModeLabel(std::uint32_t videoThdMode, LabelOccasion occasion) {
    // Any value but 1 gives FIX whatever the occasion, and only the automatic threshold is spelled
    // per occasion.
    if (videoThdMode != 1) {
        return SameOnTouch("VM: FIX", "VTHD-MODE: FIX");
    }
    switch (occasion) {
    case LabelOccasion::SelectorChange:
        return SameOnTouch("VM: AUT", "VTHD-MODE: AUT");
    case LabelOccasion::FrameShown:
        return SameOnTouch("VM: AUTO", "VTHD-MODE: AUTO");
    case LabelOccasion::Refresh:
        break;
    }
    return SameOnTouch("VM: AUTO", "VTHD-MODE: AUT");
}

ModeLabel SlaveVideoModeLabel(std::uint32_t videoThdMode) {
    // Takes no occasion: 1 gives AUT and every other value gives FIX.
    return videoThdMode == 1 ? SameOnTouch("/AUT", "/ AUT") : SameOnTouch("/FIX", "/ FIX");
}

} // namespace korvo::params
