#pragma once
// Texts of the short mode labels on the main window and their long forms on the touch graph
// and touch numeric pages. The same frame value does not always give the same text: the
// selectors, the display of a received frame and the refresh after start-up or connection each
// use their own spelling (e.g. "POL:  INVERSE", "POL: INVERSE", "POL: INVERT"), and operators
// know the panel by them, so the spellings are kept apart here rather than unified.
#include <cstdint>
#include <string_view>

namespace korvo::params {

// The moment a label is written, which picks its spelling.
enum class LabelOccasion {
    SelectorChange, // the operator changed a selector on a parameter page
    FrameShown,     // a frame was received, taught or loaded and is shown
    Refresh,        // the refresh after start-up and after a successful connection
};

struct ModeLabel {
    std::string_view panel;      // short form on the main window
    std::string_view touchGraph; // long form on the touch graph page
    std::string_view touchNum;   // long form on the touch numeric page
    friend bool operator==(const ModeLabel&, const ModeLabel&) = default;
};

ModeLabel EvalModeLabel(std::uint32_t evalMode, LabelOccasion occasion);
ModeLabel TriggerModeLabel(std::uint32_t triggerMode);
ModeLabel PolarityLabel(std::uint32_t polarity, LabelOccasion occasion);
ModeLabel SetpointModeLabel(std::uint32_t measurementMode);
ModeLabel MasterVideoModeLabel(std::uint32_t videoThdMode, LabelOccasion occasion);
ModeLabel SlaveVideoModeLabel(std::uint32_t videoThdMode);

} // namespace korvo::params
