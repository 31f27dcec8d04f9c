#include "params/unit_conversion.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace korvo::params {
namespace {

struct MmCase {
    double mm;
    std::uint32_t um;
};

class MmToUmCases : public ::testing::TestWithParam<MmCase> {};

TEST_P(MmToUmCases, TruncatesTowardZeroOverTheUnsignedRange) {
    EXPECT_EQ(MmToUm(GetParam().mm), GetParam().um) << "mm = " << GetParam().mm;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MmToUmCases,
    ::testing::Values(MmCase{3.2, 3200}, MmCase{0.0005, 0}, MmCase{0.0015, 1}, MmCase{1.0, 1000},
                      MmCase{0.0, 0}, MmCase{2147483.647, 2147483647U},
                      MmCase{2147483.648, 2147483648U}, MmCase{4294967.295, 4294967295U},
                      // The largest value the setpoint field can hold, typed in millimetres
                      // with six decimals, still only carries whole micrometres.
                      MmCase{4294.967295, 4294967U},
                      // Negative entries keep their 32-bit two's-complement pattern.
                      MmCase{-0.001, 0xFFFFFFFFU}, MmCase{-1.0, 0xFFFFFC18U},
                      MmCase{-2147483.648, 0x80000000U}));

TEST(MmToUm, NonFiniteInputGivesZero) {
    EXPECT_EQ(MmToUm(std::numeric_limits<double>::quiet_NaN()), 0U);
    EXPECT_EQ(MmToUm(std::numeric_limits<double>::infinity()), 0U);
    EXPECT_EQ(MmToUm(-std::numeric_limits<double>::infinity()), 0U);
}

TEST(MmToUm, HugeInputStaysDefined) {
    // Beyond 2^32 the value wraps (1e303 is a multiple of 2^32); the sanitizer build checks
    // that no conversion on the way is undefined.
    EXPECT_EQ(MmToUm(4294967.296), 0U);
    EXPECT_EQ(MmToUm(4294967.297), 1U);
    EXPECT_EQ(MmToUm(1e300), 0U);
}

TEST(UmToMm, ShowsThousandthsOfAMillimetre) {
    EXPECT_DOUBLE_EQ(UmToMm(1000), 1.0);
    EXPECT_DOUBLE_EQ(UmToMm(3200), 3.2);
    EXPECT_DOUBLE_EQ(UmToMm(4294967295U), 4294967.295);
}

// A value shown on a page and read back must give the stored value again. Decimal
// millimetres are not exact in binary (1.001 * 1000.0 is 1000.9999999999999), so plain
// truncation would lose a micrometre on every round trip of such values.
TEST(MmUmRoundTrip, EveryShownValueReadsBackUnchanged) {
    std::uint32_t failures = 0;
    std::uint32_t firstFailure = 0;
    auto check = [&](std::uint32_t um) {
        if (MmToUm(UmToMm(um)) != um && failures++ == 0) {
            firstFailure = um;
        }
    };
    for (std::uint32_t um = 0; um < 2000000; ++um) {
        check(um);
    }
    for (std::uint32_t um = 0xFFFFFFFFU; um > 0xFFFFFFFFU - 2000000; --um) {
        check(um);
    }
    for (std::uint64_t um = 0; um <= 0xFFFFFFFFULL; um += 999983) {
        check(static_cast<std::uint32_t>(um));
    }
    EXPECT_EQ(failures, 0U) << "first value that did not read back: " << firstFailure;
}

TEST(TruncateProduct, AbsorbsOnlyTheBinaryErrorOfDecimals) {
    EXPECT_EQ(TruncateProduct(1.001, 1000.0), 1001.0);
    EXPECT_EQ(TruncateProduct(100.0, 0.29), 29.0);
    EXPECT_EQ(TruncateProduct(0.0005, 1000.0), 0.0);
    EXPECT_EQ(TruncateProduct(1.0009999999, 1000.0), 1000.0) << "a real fraction truncates";
    EXPECT_EQ(TruncateProduct(-1.5, 1.0), -1.0);
    EXPECT_TRUE(std::isinf(TruncateProduct(1e308, 10.0)));
    EXPECT_TRUE(std::isnan(TruncateProduct(std::numeric_limits<double>::quiet_NaN(), 1.0)));
}

TEST(ScaleToU32, SlopeFactorKeepsExactBinaryFractions) {
    EXPECT_EQ(ScaleToU32(1.5625, 16384.0), 25600U);
    EXPECT_EQ(ScaleToU32(0.00005, 16384.0), 0U);
}

} // namespace
} // namespace korvo::params
