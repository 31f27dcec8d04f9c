/*
 * Writes and reads the reference video file. It is text: a header line, then for MASTER and then
 * SLAVE a line of name, pixel count and sample count, followed by one value per line. Reader
 * splits the text into lines once and walks them with next_ through Header, both blocks and End.
 * It stops at the first failure with a message naming the line. VideoDeviation compares a live
 * curve with a reference over the samples that touch the evaluation window.
 */
#include "measure/reference_video.h"

#include "base/escaped_text.h"
#include "params/atomic_file.h"
#include "params/bounded_file_read.h"
#include "params/decimal_integer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace korvo::measure {
namespace {

// Positions each video sample stands for on the 4096-unit position scale.
constexpr std::uint32_t kPositionsPerSample = params::kPixelCount / kVideoSamples;
// A reference file is about 1.5 kB; far more is not one.
constexpr std::size_t kMaxReferenceBytes = 64 * 1024;

std::string_view SensorWord(params::Sensor sensor) {
    return sensor == params::Sensor::Master ? "MASTER" : "SLAVE";
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // Splits at LF and drops one trailing CR, so CRLF and LF files read alike. Text ending in a
    // line end yields no empty last line, but a blank line before the end does.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    // Words are cut at each single space. Two spaces in a row make an empty word, changing the
    // word count the callers check; a trailing space adds nothing.
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::optional<std::uint32_t> Unsigned(std::string_view word, std::uint32_t max) {
    const auto value = params::ParseDecimalInteger(word);
    // The word is parsed as a signed integer first, so a negative number is rejected as out of
    // range rather than read as a large unsigned one.
    if (!value || *value < 0 || *value > static_cast<long long>(max)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

class Reader {
  public:
    explicit Reader(std::string_view text) : lines_(SplitLines(text)) {}

    ReferenceVideoLoad Read() {
        ReferenceVideo reference;
        // Order matters here. Each step starts at the line where the previous one left next_, and
        // the message of the first failure is the one returned.
        if (!Header() || !Block(params::Sensor::Master, reference) ||
            !Block(params::Sensor::Slave, reference) || !End()) {
            return {std::nullopt, error_};
        }
        return {reference, {}};
    }

  private:
    bool Fail(std::size_t index, const std::string& why) {
        error_ = "line " + std::to_string(index + 1) + ": " + why;
        return false;
    }

    bool Header() {
        const std::string expected =
            std::string(kReferenceVideoFormat) + ' ' + std::to_string(kReferenceVideoVersion);
        const auto words = lines_.empty() ? std::vector<std::string_view>{} : Words(lines_[0]);
        if (words.size() != 2 || words[0] != kReferenceVideoFormat) {
            return Fail(0, "not a reference video file (it must begin with \"" + expected + "\")");
        }
        // The version is compared as text, so a version written with a leading zero or a sign does
        // not match.
        if (words[1] != std::to_string(kReferenceVideoVersion)) {
            // Words of the file are quoted escaped: none reaches a status line as it stands.
            return Fail(0, "version " + base::QuotedFileWord(words[1]) +
                               " is not known (expected " + std::to_string(kReferenceVideoVersion) +
                               ")");
        }
        next_ = 1;
        return true;
    }

    bool Block(params::Sensor sensor, ReferenceVideo& reference) {
        const std::string name(SensorWord(sensor));
        const std::string expected =
            "\"" + name + " <pixel count> " + std::to_string(kVideoSamples) + "\"";
        if (next_ >= lines_.size()) {
            return Fail(next_, "the file ends before the " + name + " values");
        }
        const auto words = Words(lines_[next_]);
        // The pixel count must be 1 to 65535, and the third word must equal kVideoSamples.
        // MASTER's count is stored first, so the SLAVE check below compares with it.
        const auto pixels = words.size() == 3 ? Unsigned(words[1], 65535) : std::nullopt;
        if (words.size() != 3 || words[0] != name || !pixels || *pixels == 0 ||
            Unsigned(words[2], 65535) != kVideoSamples) {
            return Fail(next_, "expected " + expected);
        }
        if (sensor == params::Sensor::Slave && *pixels != reference.pixelCount) {
            return Fail(next_, "the SLAVE pixel count differs from the MASTER's");
        }
        reference.pixelCount = *pixels;
        ++next_;
        VideoCurve& curve = sensor == params::Sensor::Master ? reference.master : reference.slave;
        // Exactly one line is read per sample. A value outside 0 to 65535 is shown quoted and cut
        // to 20 characters.
        for (std::uint16_t& sample : curve) {
            if (next_ >= lines_.size()) {
                return Fail(next_, "the file ends inside the " + name + " values");
            }
            const auto value = Unsigned(lines_[next_], 65535);
            if (!value) {
                return Fail(next_, base::QuotedFileWord(lines_[next_].substr(0, 20)) +
                                       " is not a video value from 0 to 65535");
            }
            sample = static_cast<std::uint16_t>(*value);
            ++next_;
        }
        return true;
    }

    // Passes when the lines are used up exactly, or when one empty line is left after the last
    // value. Anything else after the SLAVE block fails.
    bool End() {
        // The line end of the last value leaves one empty piece behind.
        const bool atEnd =
            next_ == lines_.size() || (next_ + 1 == lines_.size() && lines_[next_].empty());
        return atEnd || Fail(next_, "text after the SLAVE values");
    }

    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
    std::string error_;
};

} // namespace

std::string ReferenceVideoText(const ReferenceVideo& reference) {
    // Lines end in CRLF throughout. The final CRLF leaves no trailing line when parsed back, so a
    // written file passes End.
    std::string text =
        std::string(kReferenceVideoFormat) + ' ' + std::to_string(kReferenceVideoVersion) + "\r\n";
    for (const params::Sensor sensor : {params::Sensor::Master, params::Sensor::Slave}) {
        text += std::string(SensorWord(sensor)) + ' ' + std::to_string(reference.pixelCount) + ' ' +
                std::to_string(kVideoSamples) + "\r\n";
        for (const std::uint16_t sample : reference.Of(sensor)) {
            text += std::to_string(sample) + "\r\n";
        }
    }
    return text;
}

bool SaveReferenceVideo(const std::filesystem::path& path, const ReferenceVideo& reference) {
    return params::WriteFileAtomically(path, ReferenceVideoText(reference));
}

ReferenceVideoLoad ParseReferenceVideo(std::string_view text) {
    return Reader(text).Read();
}

ReferenceVideoLoad LoadReferenceVideo(const std::filesystem::path& path) {
    // Files are read with a 64 KiB bound, and each failing status gets its own message.
    // Unreadable, and any status outside the switch, ends with the reader's reason.
    const params::FileReadResult file = params::ReadFileBounded(path, kMaxReferenceBytes);
    switch (file.status) {
    case params::FileReadStatus::Ok:
        return ParseReferenceVideo(file.bytes);
    case params::FileReadStatus::Missing:
        return {std::nullopt, "there is no such file"};
    case params::FileReadStatus::TooLarge:
        return {std::nullopt, "far too large for a reference video file"};
    case params::FileReadStatus::Unreadable:
        break;
    }
    return {std::nullopt, "the file cannot be read: " + file.reason};
}

std::optional<double> VideoDeviation(const VideoCurve& live, const VideoCurve& reference,
                                     std::uint32_t evalBeginPix, std::uint32_t evalEndPix) {
    std::uint64_t sum = 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < kVideoSamples; ++i) {
        // Sample i covers positions i * kPositionsPerSample + 1 through (i + 1) *
        // kPositionsPerSample, counted from 1. The sample counts when that range overlaps the
        // window at all, even partly.
        const auto first = static_cast<std::uint32_t>(i) * kPositionsPerSample + 1;
        const std::uint32_t last = first + kPositionsPerSample - 1;
        if (first <= evalEndPix && last >= evalBeginPix) {
            sum += static_cast<std::uint64_t>(
                std::abs(static_cast<int>(live[i]) - static_cast<int>(reference[i])));
            ++counted;
        }
    }
    // A window that touches no sample, such as one whose begin lies past its end, yields no
    // deviation rather than a division by zero.
    if (counted == 0) {
        return std::nullopt;
    }
    // The result is the mean absolute difference per counted sample; for example, differences of 3
    // and 5 give 4.0.
    return static_cast<double>(sum) / static_cast<double>(counted);
}

} // namespace korvo::measure
