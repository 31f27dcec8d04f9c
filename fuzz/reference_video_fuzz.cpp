// Reference video files are edited and copied by hand: reading one must never crash, a refused
// file must say which line, and an accepted one must survive the program's writer unchanged.
#include "measure/reference_video.h"
#include "require.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using korvo::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvo::measure;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReferenceVideoLoad load = ParseReferenceVideo(text);
    if (!load.reference) {
        Require(load.error.rfind("line ", 0) == 0);
        return 0;
    }
    Require(load.error.empty() && load.reference->pixelCount > 0);
    const ReferenceVideoLoad again = ParseReferenceVideo(ReferenceVideoText(*load.reference));
    Require(again.reference && *again.reference == *load.reference);
    const auto deviation = VideoDeviation(load.reference->master, load.reference->slave, 1, 4096);
    Require(deviation && *deviation >= 0.0 && *deviation <= 65535.0);
    return 0;
}
