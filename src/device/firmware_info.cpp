#include "base/escaped_text.h"
#include "device/device_check.h"
#include "link/orders.h"

#include <algorithm>
#include <string>

namespace korvo::device {

// The check is a sequence of the link's own exchanges.
using namespace korvo::link;

using base::EscapeControlBytes;

namespace {

constexpr std::string_view kWaitingForFirmware = "Waiting for firmware info ...";

// strtok-like: skips leading delimiters, takes the piece up to the next delimiter and eats
// that one delimiter. Runs of delimiters count as one; an exhausted text gives "".
class Tokenizer {
  public:
    explicit Tokenizer(std::string_view text) : rest_(text) {}

    std::string_view Next(std::string_view delimiters) {
        const auto begin = rest_.find_first_not_of(delimiters);
        if (begin == std::string_view::npos) {
            rest_ = {};
            return {};
        }
        rest_.remove_prefix(begin);
        const auto end = std::min(rest_.find_first_of(delimiters), rest_.size());
        const auto piece = rest_.substr(0, end);
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        return piece;
    }

  private:
    std::string_view rest_;
};

} // namespace

bool EchoCheck(SensorLink& link, DeviceCheckObserver& observer) {
    const bool ok = Succeeded(link.Exchange(kOrderEcho, 0));
    if (ok) {
        link.Status().Set("Echo Check - Line Ok!");
    }
    observer.ShowStatus(link.Status().str());
    return ok;
}

std::string BuildFirmwareText(std::string_view rawText) {
    rawText = rawText.substr(0, std::min(rawText.find('\0'), rawText.size()));
    Tokenizer tokens(rawText);
    const auto a = tokens.Next(".");
    // The version ends at a point in "V4.05" style texts and at a space in "V405 x y" ones.
    const auto b = tokens.Next(". ");
    tokens.Next(" ");
    const auto d = tokens.Next(" ");
    std::string text;
    text.append(a).append(".").append(b).append("   ").append(d);
    // The text goes to status lines and consoles as the sensor sent it, but for control bytes.
    return EscapeControlBytes(text).substr(0, kFirmwareTextSize - 1);
}

int ReadFirmwareInfo(SensorLink& link, DeviceState& device, DeviceCheckObserver& observer) {
    observer.ShowMainStatus(kWaitingForFirmware);
    std::string waiting(kWaitingForFirmware);
    waiting.append("\n");
    observer.ShowConnectStatus(waiting);
    if (!Succeeded(link.Exchange(kOrderFirmwareInfo, 0))) {
        link.Status().Set("Timeout - reading firmware info!");
        return -1;
    }
    device.firmwareRawText.fill(0);
    link.Status().Clear();
    // The reply area is cleared before each exchange, so a short reply leaves zeros here.
    const auto& rx = link.RxBuffer();
    std::copy_n(rx.begin() + kHeaderSize, kFirmwareTextSize, device.firmwareRawText.begin());
    const std::string_view raw(reinterpret_cast<const char*>(device.firmwareRawText.data()),
                               device.firmwareRawText.size());
    device.firmwareText = BuildFirmwareText(raw);
    link.Status().Set(device.firmwareText);
    observer.SetStatusToolTip(
        EscapeControlBytes(raw.substr(0, std::min(raw.find('\0'), raw.size()))));
    return static_cast<int>(link.LastHeader().length);
}

} // namespace korvo::device
