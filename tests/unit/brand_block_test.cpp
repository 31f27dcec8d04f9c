/*
 * Checks BrandBlockFor, which turns a brand number into an optional layout. The layout holds a
 * logo-area colour, an optional bitmap logo with its top and left position, and an ordered list of
 * texts. Each text has a position, point size, text colour and background colour. The tests pin
 * exact values for kBuildBrand and for brands 0, 1 and 3. Numbers on either side of that range
 * must give no layout at all.
 */
#include "branding/brand_block.h"

#include <gtest/gtest.h>

namespace korvo::branding {
namespace {

TEST(BrandBlock, BuildBrandPlacesLogoAndFiveTextsInBlueOnWhite) {
    const auto block = BrandBlockFor(kBuildBrand);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->logoAreaColour, 0x0080FFu);
    ASSERT_TRUE(block->logo.has_value());
    EXPECT_EQ(block->logo->bitmapFile, "logo_vemt.bmp");
    EXPECT_EQ(block->logo->top, 10);
    EXPECT_EQ(block->logo->left, 250);

    ASSERT_EQ(block->texts.size(), 5u);
    struct Expected {
        int top, left, pointSize;
    };
    // Row i is compared with texts[i], so the order of the texts in the block is checked, not only
    // which texts are present.
    const Expected expected[] = {
        {10, 15, 11}, {25, 15, 11}, {40, 15, 11}, {35, 250, 18}, {42, 430, 11}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(block->texts[i].top, expected[i].top);
        EXPECT_EQ(block->texts[i].left, expected[i].left);
        EXPECT_EQ(block->texts[i].pointSize, expected[i].pointSize);
        EXPECT_EQ(block->texts[i].textColour, 0x0080FFu);
        EXPECT_EQ(block->texts[i].backgroundColour, 0xFFFFFFu);
        // Only the last two texts have fixed wording below; the first three only have to be
        // non-empty.
        EXPECT_FALSE(block->texts[i].text.empty());
    }
    EXPECT_EQ(block->texts[3].text, "KORVO-DX-MS-Rivev");
    EXPECT_EQ(block->texts[4].text, "V4.0");
}

TEST(BrandBlock, BrandZeroHidesLogoAndShowsOnlyNameAndVersionWhiteOnGrey) {
    const auto block = BrandBlockFor(0);
    ASSERT_TRUE(block.has_value());
    EXPECT_FALSE(block->logo.has_value());
    EXPECT_EQ(block->logoAreaColour, 0xFFFFFFu);
    ASSERT_EQ(block->texts.size(), 2u);
    EXPECT_EQ(block->texts[0].text, "KORVO-DX-MS-Rivev");
    EXPECT_EQ(block->texts[0].top, 23);
    EXPECT_EQ(block->texts[0].left, 30);
    EXPECT_EQ(block->texts[0].pointSize, 18);
    EXPECT_EQ(block->texts[1].text, "V4.0");
    EXPECT_EQ(block->texts[1].left, 175);
    // Brand 0 uses white for the logo area and white text on mid-grey 0x808080 for both texts,
    // unlike the blue on white of the build brand.
    for (const auto& t : block->texts) {
        EXPECT_EQ(t.textColour, 0xFFFFFFu);
        EXPECT_EQ(t.backgroundColour, 0x808080u);
    }
}

TEST(BrandBlock, BrandsOneAndThreeUseTheirBitmapsAndPositions) {
    const auto one = BrandBlockFor(1);
    const auto three = BrandBlockFor(3);
    // One combined assertion stops the test before any dereference below can reach an empty
    // optional.
    ASSERT_TRUE(one && three && one->logo && three->logo);
    EXPECT_EQ(one->logo->bitmapFile, "logo_orla.bmp");
    EXPECT_EQ(one->logo->top, 10);
    EXPECT_EQ(one->logo->left, 650);
    EXPECT_EQ(three->logo->bitmapFile, "logo_tesk.bmp");
    EXPECT_EQ(three->logo->top, 7);
    // .at() throws on a short text list, so a missing fourth text fails the test instead of
    // reading past the end.
    EXPECT_EQ(three->texts.at(3).top, 38);
    EXPECT_EQ(three->texts.at(3).left, 270);
    EXPECT_EQ(one->texts.at(0).backgroundColour, 0x000000u);
}

// -1 and 4 sit just outside the accepted range of 0 to 3.
TEST(BrandBlock, NumberOutsideZeroToThreeShowsNothing) {
    EXPECT_FALSE(BrandBlockFor(-1).has_value());
    EXPECT_FALSE(BrandBlockFor(4).has_value());
}

} // namespace
} // namespace korvo::branding
