/*
 * Keeps one fixed row of layout data per brand and turns the chosen row into a BrandBlock. The
 * block gets a logo placement when the row names a bitmap and the firm, telephone and web lines
 * when the row names a firm. Program name and version follow in every block, and every text
 * carries the row's text and background colours. Row 0 has neither logo nor maker.
 */
#include "branding/brand_block.h"

#include <array>

namespace korvo::branding {
namespace {

struct Position {
    int top;
    int left;
    int pointSize;
};

struct Maker {
    std::string_view firm;
    std::string_view telephone;
    std::string_view web;
};

struct BrandRow {
    std::string_view bitmap; // empty: no logo
    std::uint32_t logoAreaColour;
    int logoTop;
    int logoLeft;
    std::uint32_t textColour;
    std::uint32_t backgroundColour;
    Maker maker; // empty firm: the brand names no maker
    Position firm;
    Position telephone;
    Position web;
    Position programName;
    Position version;
};

// The makers are the firms that sell the sensors under their own names.
constexpr std::array<BrandRow, 4> kBrands{{
    {"", 0xFFFFFF, 0, 0, 0xFFFFFF, 0x808080, {}, {}, {}, {}, {23, 30, 18}, {28, 175, 12}},
    {"logo_orla.bmp",
     0xFFFFFF,
     10,
     650,
     0xFFFFFF,
     0x000000,
     {"Orla Sensorik AG", "Tel. +41 (0)44 555 0142", "www.orla-sensorik.example"},
     {10, 585, 12},
     {26, 549, 12},
     {41, 622, 12},
     {23, 30, 18},
     {28, 175, 12}},
    {"logo_vemt.bmp",
     0x0080FF,
     10,
     250,
     0x0080FF,
     0xFFFFFF,
     {"Brightline Messtechnik GmbH", "Tel. +49 (0)30 555 0199", "www.brightline-mess.example"},
     {10, 15, 11},
     {25, 15, 11},
     {40, 15, 11},
     {35, 250, 18},
     {42, 430, 11}},
    {"logo_tesk.bmp",
     0xFFFFFF,
     7,
     650,
     0xFFFFFF,
     0x808080,
     {"Teskon Industrial Ltd.", "Tel. +44 (0)20 7946 0321", "www.teskon-industrial.example"},
     {14, 15, 11},
     {30, 15, 11},
     {44, 15, 11},
     {38, 270, 18},
     {44, 400, 12}},
}};

// The text is copied into an owned string, and the colours come from the row, so all texts of one
// brand share them.
TextPlacement Place(std::string_view text, Position at, const BrandRow& row) {
    return {std::string(text), at.top, at.left, at.pointSize, row.textColour, row.backgroundColour};
}

} // namespace

std::optional<BrandBlock> BrandBlockFor(int brand) {
    // Checked before indexing: brand 4 or -1 gives nullopt.
    if (brand < 0 || brand >= static_cast<int>(kBrands.size())) {
        return std::nullopt;
    }
    const BrandRow& row = kBrands[static_cast<std::size_t>(brand)];
    BrandBlock block;
    block.logoAreaColour = row.logoAreaColour;
    // An empty bitmap name leaves `logo` unset.
    if (!row.bitmap.empty()) {
        block.logo = LogoPlacement{std::string(row.bitmap), row.logoTop, row.logoLeft};
    }
    // Only the firm is tested; the telephone and web lines go with it.
    if (!row.maker.firm.empty()) {
        block.texts.push_back(Place(row.maker.firm, row.firm, row));
        block.texts.push_back(Place(row.maker.telephone, row.telephone, row));
        block.texts.push_back(Place(row.maker.web, row.web, row));
    }
    // Program name and version are always the last two texts, in this order.
    block.texts.push_back(Place(kProgramName, row.programName, row));
    block.texts.push_back(Place(kVersionText, row.version, row));
    return block;
}

} // namespace korvo::branding
