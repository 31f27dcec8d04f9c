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
#include <filesystem>
#include <string>
#include <string_view>

using korvo::fuzz::Require;

namespace {

using namespace korvo::params;

ParameterFileLoad LoadText(std::string_view text, ParameterFrame& frame,
                           ParameterFileLoad (*load)(const std::filesystem::path&,
                                                     ParameterFrame&) = LoadParameterFile) {
    korvo::fuzz::WriteScratchFile(text);
    return load(korvo::fuzz::ScratchFile(), frame);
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
        Require(frame == before && load.keysApplied == 0 && load.skipped.empty() &&
                load.values.empty());
        Require(!load.detail.empty() || load.status == IniLoadStatus::Missing);
        return 0;
    }
    Require(load.keysApplied >= 1 && load.keysApplied <= 35 && load.detail.empty());
    Require(std::none_of(load.skipped.begin(), load.skipped.end(),
                         [](const IniSkippedLine& line) { return line.notText; }));
    Require(load.values.size() <= 35);

    // What the panel shows: sanitising twice changes nothing more.
    SanitiseFrame(frame);
    ParameterFrame twice = frame;
    SanitiseFrame(twice);
    Require(twice == frame);

    // The set as sent and compared is the start values with the file shown over them, and
    // every value named is named in printable text, whatever bytes the file held.
    ParameterFrame set = before;
    const ParameterFileLoad asSent = LoadText(text, set, LoadParameterSetFile);
    ParameterFrame shown = ParameterFrame::StartValues();
    Require(LoadText(text, shown).read());
    SanitiseFrame(shown);
    Require(asSent.read() && set == shown && asSent.values.size() >= load.values.size());
    for (const std::string& fault : DescribeFileFaults(asSent)) {
        Require(std::none_of(fault.begin(), fault.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        }));
    }

    // Written by the program and read back over the pattern: every keyed field returns and
    // the bytes the file does not carry stay as they were.
    const std::string written = ParameterDocument(frame).ToText();
    ParameterFrame reread = before;
    const ParameterFileLoad again = LoadText(written, reread);
    Require(again.read() && again.keysApplied == 35 && again.skipped.empty());
    Require(reread == frame);
    return 0;
}
