#pragma once
// The brand block at the head of the main window: which bitmap, which colours and where each
// text goes, per brand. The same program is sold under several brands; the number is fixed
// in the build.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::branding {

inline constexpr int kBuildBrand = 2;

inline constexpr std::string_view kProgramName = "KORVO-DX-MS-Rivev";
inline constexpr std::string_view kVersionText = "V4.0";
inline constexpr std::string_view kBuildText = "Build: V4.0.1  17/Oct/2014";

struct TextPlacement {
    std::string text;
    int top = 0;
    int left = 0;
    int pointSize = 0;
    std::uint32_t textColour = 0;       // 0xRRGGBB
    std::uint32_t backgroundColour = 0; // 0xRRGGBB
};

struct LogoPlacement {
    std::string bitmapFile; // bare file name, looked up beside the program
    int top = 0;
    int left = 0;
};

struct BrandBlock {
    std::uint32_t logoAreaColour = 0xFFFFFF;
    std::optional<LogoPlacement> logo; // none: the logo picture is hidden
    // Firm name, telephone line and web address (none for brand 0), then program name and
    // version, in the order they are placed.
    std::vector<TextPlacement> texts;
};

// Empty for a brand number outside 0 to 3: nothing is shown.
std::optional<BrandBlock> BrandBlockFor(int brand);

} // namespace korvo::branding
