/*
 * Checks the text form of a reference video, which is a master and a slave curve of kVideoSamples
 * 16-bit values plus a pixel count: writing it, reading it back, refusing damaged text with a
 * message that names the line, saving to and loading from disk, and the mean absolute difference
 * between two curves over a window of pixel positions. Sample() builds one known reference.
 * Edited() derives damaged texts from that reference's written form line by line, so each error
 * case differs from a good file in exactly one place. The disk test works in its own folder under
 * the temporary directory and removes it at the end.
 */
#include "measure/reference_video.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::measure {
namespace {

// Fixed, easily checked content: the master rises by 7 per sample and the slave falls by 1 from
// 65535. So master[127] is 889 and slave[0] is 65535, the values the header test looks for around
// the SLAVE line.
ReferenceVideo Sample() {
    ReferenceVideo r;
    r.pixelCount = 2048;
    for (std::size_t i = 0; i < kVideoSamples; ++i) {
        r.master[i] = static_cast<std::uint16_t>(i * 7);
        r.slave[i] = static_cast<std::uint16_t>(65535 - i);
    }
    return r;
}

// The text of Sample() with line `index` (0-based) replaced, or cut off before it.
std::string Edited(std::size_t index, const std::string* replacement) {
    // The written text ends every line in CRLF, so each line, CRLF included, runs from `at` to
    // `end`.
    const std::string text = ReferenceVideoText(Sample());
    std::string out;
    std::size_t at = 0;
    for (std::size_t line = 0; at < text.size(); ++line) {
        const std::size_t end = text.find("\r\n", at) + 2;
        // With no replacement, the text stops just before line `index`, which gives a file cut
        // short at that point.
        if (line == index) {
            if (replacement == nullptr) {
                return out;
            }
            // The replacement gets its own CRLF, so the line count stays the same and the line
            // numbers of later lines do not shift.
            out += *replacement + "\r\n";
        } else {
            out += text.substr(at, end - at);
        }
        at = end;
    }
    return out;
}

// The first 42 bytes are the 25-byte version line and the 17-byte MASTER line. The line count is
// 259: the version line, two block headers and 128 values in each block.
TEST(ReferenceVideo, TextBeginsWithItsHeaderAndReadsBackToTheSameCurves) {
    const std::string text = ReferenceVideoText(Sample());
    EXPECT_EQ(text.substr(0, 42), "KORVO-REFERENCE-VIDEO 1\r\nMASTER 2048 128\r\n");
    EXPECT_NE(text.find("\r\n889\r\nSLAVE 2048 128\r\n65535\r\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 2 * 128);
    const ReferenceVideoLoad load = ParseReferenceVideo(text);
    ASSERT_TRUE(load.reference) << load.error;
    EXPECT_EQ(*load.reference, Sample());
    EXPECT_TRUE(load.error.empty());
}

// Both texts must still parse: one with LF instead of CRLF everywhere, one with the final CRLF
// dropped.
TEST(ReferenceVideo, LfLineEndsAndAMissingLastLineEndAreRead) {
    std::string text = ReferenceVideoText(Sample());
    std::string lf;
    for (char c : text) {
        if (c != '\r') {
            lf += c;
        }
    }
    EXPECT_TRUE(ParseReferenceVideo(lf).reference);
    // Drops the last two bytes, the CRLF after the final slave value.
    text.resize(text.size() - 2);
    EXPECT_TRUE(ParseReferenceVideo(text).reference);
}

TEST(ReferenceVideo, ADamagedFileIsRefusedNamingTheLine) {
    const std::string empty;
    const std::string sixty = "60";
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const std::string badValue = "12a";
    const std::string big = "65536";
    const std::string negative = "-1";
    const std::string v2 = "KORVO-REFERENCE-VIDEO 2";
    const std::string other = "[PARA0]";
    const std::string slaveFirst = "SLAVE 2048 128";
    const std::string shortBlock = "MASTER 2048 64";
    const std::string noPixels = "MASTER 0 128";
    const std::string otherPixels = "SLAVE 4096 128";
    // Quoted bytes reach a status line or a terminal: none of them as it stands.
    const std::string escapeSequence = "\x1B[31m\xE9";
    const std::string hostileVersion = "KORVO-REFERENCE-VIDEO \x1B]2;x\x07";
    // The "binary" case builds its string with an explicit length of 27 so that the two NUL bytes
    // stay in the text.
    const std::vector<Case> cases{
        {"empty file", "", "line 1: not a reference video file"},
        {"another kind of file", Edited(0, &other), "line 1: not a reference video file"},
        {"a later version", Edited(0, &v2), "line 1: version \"2\" is not known (expected 1)"},
        {"blocks in the wrong order", Edited(1, &slaveFirst),
         "line 2: expected \"MASTER <pixel count> 128\""},
        {"fewer values announced", Edited(1, &shortBlock),
         "line 2: expected \"MASTER <pixel count> 128\""},
        {"no pixel count", Edited(1, &noPixels), "line 2: expected \"MASTER <pixel count> 128\""},
        {"a value that is no number", Edited(7, &badValue),
         "line 8: \"12a\" is not a video value from 0 to 65535"},
        {"a value beyond 16 bits", Edited(200, &big),
         "line 201: \"65536\" is not a video value from 0 to 65535"},
        {"control bytes in a value", Edited(9, &escapeSequence),
         "line 10: \"\\x1B[31m\\xE9\" is not a video value from 0 to 65535"},
        {"control bytes in the version", Edited(0, &hostileVersion),
         "line 1: version \"\\x1B]2;x\\x07\" is not known (expected 1)"},
        {"a negative value", Edited(2, &negative),
         "line 3: \"-1\" is not a video value from 0 to 65535"},
        {"an empty line among the values", Edited(50, &empty),
         "line 51: \"\" is not a video value from 0 to 65535"},
        {"cut inside the MASTER values", Edited(100, nullptr),
         "line 101: the file ends inside the MASTER values"},
        {"cut before the SLAVE", Edited(130, nullptr),
         "line 131: the file ends before the SLAVE values"},
        {"pixel counts that disagree", Edited(130, &otherPixels),
         "line 131: the SLAVE pixel count differs from the MASTER's"},
        {"text after the end", ReferenceVideoText(Sample()) + sixty + "\r\n",
         "line 260: text after the SLAVE values"},
        {"binary", std::string("KORVO-REFERENCE-VIDEO 1\r\n\0\0", 27),
         "line 2: expected \"MASTER <pixel count> 128\""},
    };
    // Only the start of each message is compared, so the parser may add more text after the part
    // checked here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReferenceVideoLoad load = ParseReferenceVideo(c.text);
        EXPECT_FALSE(load.reference);
        EXPECT_EQ(load.error.substr(0, c.error.size()), c.error) << load.error;
    }
}

TEST(ReferenceVideo, SavedFileSurvivesAndAFileThatIsNotThereIsSaidSo) {
    // The folder name carries the run's random seed, so runs with different seeds use different
    // folders.
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("korvo-reference-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "reference.vid";
    ASSERT_TRUE(SaveReferenceVideo(path, Sample()));
    const ReferenceVideoLoad load = LoadReferenceVideo(path);
    ASSERT_TRUE(load.reference) << load.error;
    EXPECT_EQ(*load.reference, Sample());
    // Nothing is written where there is no folder, and nothing is left half-written.
    EXPECT_FALSE(SaveReferenceVideo(dir / "no-folder" / "reference.vid", Sample()));
    const ReferenceVideoLoad missing = LoadReferenceVideo(dir / "missing.vid");
    EXPECT_FALSE(missing.reference);
    // A missing file gives this exact text instead of a parse error with a line number.
    EXPECT_EQ(missing.error, "there is no such file");
    std::filesystem::remove_all(dir);
}

// The 4096 positions map onto the 128 samples, 32 positions per sample. Sample k covers positions
// 32k+1 to 32k+32. The first half of `live` differs from the reference by 0, 1, 2, 3 in turn (mean
// 1.5). The second half differs by 0 and 10 alternately (mean 5).
TEST(VideoDeviation, MeanAbsoluteDifferenceOverTheEvaluationWindow) {
    VideoCurve reference{};
    VideoCurve live{};
    for (std::size_t i = 0; i < kVideoSamples; ++i) {
        reference[i] = 100;
        // Below the reference in the first half, above it in the second: signs must not cancel.
        live[i] = static_cast<std::uint16_t>(i < 64 ? 100 - i % 4 : 100 + 10 * (i % 2));
    }
    struct Case {
        std::uint32_t begin;
        std::uint32_t end;
        std::optional<double> expected;
    };
    // Check of {2048, 2049}: sample 63 differs by 63 % 4 = 3 and sample 64 differs by 0, so the
    // mean is 1.5.
    const std::vector<Case> cases{
        // Whole line: (64 × 1.5 + 64 × 5) / 128.
        {1, 4096, (64 * 1.5 + 64 * 5.0) / 128},
        // Samples 0 to 3 exactly: positions 1 to 128.
        {1, 128, (0 + 1 + 2 + 3) / 4.0},
        // A window inside one sample's span still counts that sample.
        {33, 40, 1.0},
        {40, 40, 1.0},
        // Positions 2048 to 2049 touch samples 63 and 64.
        {2048, 2049, (3 + 0) / 2.0},
        // The last sample: positions 4065 to 4096.
        {4096, 4096, 10.0},
        // Nothing to compare.
        {200, 100, std::nullopt},
        {4097, 5000, std::nullopt},
        {0, 0, std::nullopt},
    };
    // A window that is empty, reversed, starts at 0 or lies beyond 4096 gives nullopt, not zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.begin << " to " << c.end);
        EXPECT_EQ(VideoDeviation(live, reference, c.begin, c.end), c.expected);
    }
    // Identical curves must give exactly 0.0.
    EXPECT_EQ(VideoDeviation(reference, reference, 1, 4096), 0.0);
    VideoCurve top{};
    top.fill(65535);
    // The sum 128 × 65535 = 8388480 needs more than 16 bits, so the mean comes out exact only if
    // the sum is kept in a wider type.
    EXPECT_EQ(VideoDeviation(top, VideoCurve{}, 1, 4096), 65535.0) << "no overflow at the top";
}

} // namespace
} // namespace korvo::measure
