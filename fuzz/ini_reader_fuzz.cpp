// INI text from outside (parameter and settings files): parsing must never crash, and what
// the writer makes of a parsed document must read back to the same document.
#include "params/ini_document.h"
#include "params/parameter_file.h"
#include "require.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using korvo::fuzz::Require;

namespace {

using korvo::params::IniDocument;

void RequireSameContent(const IniDocument& a, const IniDocument& b) {
    Require(a.sections().size() == b.sections().size());
    for (std::size_t s = 0; s < a.sections().size(); ++s) {
        const auto& section = a.sections()[s];
        Require(section.items.size() == b.sections()[s].items.size());
        for (const auto& item : section.items) {
            Require(b.GetString(section.name, item.key) == item.value);
            Require(b.GetInt(section.name, item.key) == a.GetInt(section.name, item.key));
        }
    }
}

void FuzzStrictReader(std::string_view text) {
    const korvo::params::IniParseResult parsed = korvo::params::ParseIni(text);
    if (!parsed.document) {
        Require(parsed.errorLine > 0 && !parsed.error.empty());
        return;
    }
    const std::string written = parsed.document->ToText();
    const korvo::params::IniParseResult again = korvo::params::ParseIni(written);
    Require(again.document.has_value());
    RequireSameContent(*parsed.document, *again.document);
    Require(again.document->ToText() == written);

    auto frame = korvo::params::ParameterFrame::StartValues();
    korvo::params::ApplyParameterDocument(*parsed.document, frame);
}

// The reader that skips what it cannot use: whatever it kept is written so that it reads
// back whole, and it agrees with the strict reader on which texts are clean.
void FuzzSkippingReader(std::string_view text) {
    const korvo::params::IniReading reading = korvo::params::ReadIniText(text);
    Require(korvo::params::ParseIni(text).document.has_value() == reading.skipped.empty());
    const std::string written = reading.document.ToText();
    const korvo::params::IniReading again = korvo::params::ReadIniText(written);
    Require(again.skipped.empty());
    RequireSameContent(reading.document, again.document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzSkippingReader(text);
    FuzzStrictReader(text);
    return 0;
}
