/*
 * Turns records into text through the parameter document: the whole file text, a summary with one
 * tab-separated line per section, and one calibration record as a single labelled line.
 */
#include "frame_text.h"

#include "params/parameter_file.h"

#include <sstream>

namespace korvo::ctl {

std::string ParameterFileText(const params::ParameterFrame& frame) {
    return params::ParameterDocument(frame).ToText();
}

std::string ParameterSummary(const params::ParameterFrame& frame) {
    std::string text;
    const params::IniDocument document = params::ParameterDocument(frame);
    for (const auto& section : document.sections()) {
        text += section.name;
        for (const auto& item : section.items) {
            // An item with key Eval-Mode and value 1 adds "\tEval-Mode=1" to its section's line.
            text += '\t' + item.key + '=' + item.value;
        }
        text += '\n';
    }
    return text;
}

std::string RecordLine(std::string_view label, const calib::CalibrationRecord& record) {
    std::ostringstream line;
    // The slope is stored in Q14 fixed point and is converted by SlopeFromQ14 before printing.
    line << label << ": A=" << record.CalibValueA() << " B=" << record.CalibValueB()
         << " C=" << record.CalibValueC() << " Offset[um]=" << record.OffsetUm()
         << " Range[um]=" << record.RangeUm()
         << " Slope[um/pix]=" << calib::SlopeFromQ14(record.SlopeQ14()) << '\n';
    return line.str();
}

} // namespace korvo::ctl
