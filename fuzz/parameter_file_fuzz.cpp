// Parameter files come from other PCs and editors: loading one must never crash, a refused
// file must leave the frame as it was, and a loaded frame, once sanitised for showing, must
// survive the program's own writer and reader unchanged.
#include "params/parameter_file.h"
#include "params/sanitise_frame.h"
#include "require.h"
#include "scratch_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using korvo::fuzz::Require;

namespace {

using namespace korvo::params;

ParameterFileLoad LoadText(std::string_view text, ParameterFrame& frame) {
    korvo::fuzz::WriteScratchFile(text);
    return LoadParameterFile(korvo::fuzz::ScratchFile(), frame);
}

// Reserved words and fields without a file key must be told apart from the start values.
ParameterFrame Patterned() {
    ParameterFrame::Bytes bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 37));
    }
    return ParameterFrame::FromBytes(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParameterFrame before = Patterned();
    ParameterFrame frame = before;
    const ParameterFileLoad load = LoadText(text, frame);
    if (!load.read()) {
        Require(frame == before && load.keysApplied == 0 && load.skipped.empty());
        Require(!load.detail.empty() || load.status == IniLoadStatus::Missing);
        return 0;
    }
    Require(load.keysApplied >= 1 && load.keysApplied <= 35 && load.detail.empty());
    Require(std::none_of(load.skipped.begin(), load.skipped.end(),
                         [](const IniSkippedLine& line) { return line.notText; }));

    // What the panel shows: sanitising twice changes nothing more.
    SanitiseFrame(frame);
    ParameterFrame twice = frame;
    SanitiseFrame(twice);
    Require(twice == frame);

    // Written by the program and read back over the pattern: every keyed field returns and
    // the bytes the file does not carry stay as they were.
    const std::string written = ParameterDocument(frame).ToText();
    ParameterFrame reread = before;
    const ParameterFileLoad again = LoadText(written, reread);
    Require(again.read() && again.keysApplied == 35 && again.skipped.empty());
    Require(reread == frame);
    return 0;
}
