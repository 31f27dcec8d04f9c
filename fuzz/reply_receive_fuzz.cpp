// Whatever comes back over the line, in whatever pieces and at whatever time, the link must
// stay inside its buffers, end every wait within its limits, refuse nested exchanges and
// report success only for a frame whose checksums hold.
#include "base/byte_order.h"
#include "link/byte_transport.h"
#include "link/clock.h"
#include "link/commands.h"
#include "link/crc8.h"
#include "link/measurement_request.h"
#include "link/parameter_transfer.h"
#include "link/sensor_link.h"
#include "require.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <span>
#include <utility>
#include <vector>

using korvo::fuzz::Require;

namespace {

using namespace korvo;

class FuzzClock final : public link::Clock {
  public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

  private:
    double now_ = 0.0;
};

struct Piece {
    double delaySeconds; // after the request was written
    std::uint16_t lineStatus;
    std::vector<std::uint8_t> bytes;
};

// Plays the pieces of the reply script after each request, on the fuzz clock.
class FuzzTransport final : public link::ByteTransport {
  public:
    FuzzTransport(FuzzClock& clock, base::CommType type, std::vector<Piece> script)
        : clock_(clock), type_(type), script_(std::move(script)) {}

    // Runs inside every wait, where a button callback would.
    std::function<void()> onWait;
    int waits = 0;

    base::CommType Type() const override { return type_; }
    void FlushQueues() override { received_.clear(); }
    void Write(std::span<const std::uint8_t>) override {
        const double now = clock_.Now();
        for (const Piece& piece : script_) {
            arrivals_.push_back({now + piece.delaySeconds, piece.lineStatus, piece.bytes});
        }
        std::stable_sort(arrivals_.begin(), arrivals_.end(),
                         [](const auto& a, const auto& b) { return a.at < b.at; });
    }
    std::size_t BytesAvailable() override {
        Deliver();
        return received_.size();
    }
    std::size_t Read(std::span<std::uint8_t> into) override {
        Deliver();
        const std::size_t n = std::min(into.size(), received_.size());
        std::copy_n(received_.begin(), n, into.begin());
        received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    void WaitForActivity(double maxSeconds) override {
        Require(maxSeconds >= 0.0 && maxSeconds <= link::kTcpHeaderTimeoutSeconds);
        ++waits;
        if (onWait) {
            onWait();
        }
        double step = maxSeconds;
        if (!arrivals_.empty()) {
            step = std::clamp(arrivals_.front().at - clock_.Now(), 0.0, maxSeconds);
        }
        clock_.Advance(std::max(step, 1e-6));
        Deliver();
    }
    void Wake() override {}
    std::uint16_t TakeLineStatus() override { return std::exchange(lineStatus_, 0); }
    bool TakePeerClosed() override { return std::exchange(peerClosed, false); }

    bool peerClosed = false;

  private:
    struct Arrival {
        double at;
        std::uint16_t lineStatus;
        std::vector<std::uint8_t> bytes;
    };

    void Deliver() {
        while (!arrivals_.empty() && arrivals_.front().at <= clock_.Now()) {
            received_.insert(received_.end(), arrivals_.front().bytes.begin(),
                             arrivals_.front().bytes.end());
            lineStatus_ |= arrivals_.front().lineStatus;
            arrivals_.pop_front();
        }
    }

    FuzzClock& clock_;
    base::CommType type_;
    std::vector<Piece> script_;
    std::deque<Arrival> arrivals_;
    std::vector<std::uint8_t> received_;
    std::uint16_t lineStatus_ = 0;
};

// A reply the link accepted must be a frame it could check.
void CheckAcceptedReply(const link::SensorLink& l) {
    const auto& rx = l.RxBuffer();
    const auto& header = l.LastHeader();
    Require(rx[0] == link::kStartByte && link::Crc8(rx.data(), 0, link::kHeaderSize) == 0);
    Require(header.order != 0 && header.length <= link::kMaxDataSize);
    Require(header.length == 0 ||
            link::Crc8(rx.data(), link::kHeaderSize, header.length) == header.dataCrc);
}

void CheckLinkInvariants(const link::SensorLink& l) {
    Require(!l.Busy());
    Require(l.RxCount() <= link::kFrameBufferSize);
    Require(l.ReplyData().size() <= link::kMaxDataSize);
    Require(l.Status().str().size() < link::StatusText::kCapacity);
}

// Which operation drives the exchange; all of them end in the same receive path.
int RunOperation(link::SensorLink& l, std::uint8_t which, FuzzedDataProvider& in) {
    params::ParameterFrame frame = params::ParameterFrame::StartValues();
    measure::MeasurementFrame measurement;
    measure::VideoFrame video;
    link::ReceivedCurves curves;
    switch (which % 6) {
    case 0:
        return static_cast<int>(link::TeachSetpoint(l, frame));
    case 1:
        return static_cast<int>(link::RequestMeasurement(l, measurement));
    case 2: {
        constexpr link::VideoKind kinds[] = {link::VideoKind::Signals, link::VideoKind::BothCurves,
                                             link::VideoKind::MasterCurve,
                                             link::VideoKind::SlaveCurve};
        return static_cast<int>(
            link::RequestVideo(l, kinds[in.ConsumeIntegralInRange(0, 3)], video, curves));
    }
    case 3: {
        const auto result = link::GetFrame(l, params::ParameterSource::Ram, frame, curves,
                                           {measure::TransferState::Stopped, in.ConsumeBool()});
        return result.frameReceived ? 1 : -1;
    }
    default: {
        const auto order = in.ConsumeIntegral<std::uint8_t>();
        const auto param = in.ConsumeIntegral<std::uint16_t>();
        const auto payload = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 2100));
        const int r = static_cast<int>(l.Exchange(order, param, payload));
        if (r == 1) {
            CheckAcceptedReply(l);
        }
        return r;
    }
    }
}

// Gives a piece that starts like a frame the right checksums, so that valid replies (and
// what follows them) are reached without the fuzzer having to solve the CRC.
void SealAsFrame(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < link::kHeaderSize) {
        return;
    }
    const std::size_t announced = ReadU16(&bytes[4]);
    const std::size_t data = std::min(announced, bytes.size() - link::kHeaderSize);
    if (data > 0) {
        bytes[6] = link::Crc8(bytes.data(), link::kHeaderSize, data);
    }
    bytes[7] = link::Crc8(bytes.data(), 0, link::kHeaderSize - 1);
}

std::vector<Piece> ReadScript(FuzzedDataProvider& in) {
    std::vector<Piece> script;
    const int pieces = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < pieces && in.remaining_bytes() > 0; ++i) {
        const auto mode = in.ConsumeIntegral<std::uint8_t>();
        Piece p;
        p.delaySeconds = in.ConsumeIntegralInRange(0, 300) * 0.01;
        p.lineStatus = (mode & 0x01) != 0 ? in.ConsumeIntegral<std::uint16_t>() : 0;
        p.bytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 2600));
        if ((mode & 0x02) != 0) {
            SealAsFrame(p.bytes);
        }
        script.push_back(std::move(p));
    }
    if (in.remaining_bytes() > 0) {
        script.push_back({0.0, 0, in.ConsumeRemainingBytes<std::uint8_t>()});
    }
    return script;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto flags = in.ConsumeIntegral<std::uint8_t>();
    const auto operation = in.ConsumeIntegral<std::uint8_t>();
    const auto type = (flags & 0x01) != 0 ? base::CommType::Tcp : base::CommType::Rs232;
    const int exchanges = 1 + ((flags >> 5) & 0x03);
    // Operation parameters come first so that the reply script can take the rest.
    std::vector<std::uint8_t> operationBytes = in.ConsumeBytes<std::uint8_t>(8);
    operationBytes.resize(8);
    std::vector<Piece> script = ReadScript(in);
    // Each arrival may end one pass of a wait; beyond those a wait needs only a few passes.
    const int arrivals = static_cast<int>(script.size()) * exchanges * 3;
    constexpr int kExchangesPerOperation = 3; // a get with both curves
    const int maxWaits = kExchangesPerOperation * 2 * (arrivals + 4);

    FuzzClock clock;
    FuzzTransport transport(clock, type, std::move(script));
    link::SensorLink l(clock);
    l.Attach(&transport);
    l.SetCommType(type);

    int callbacks = 0;
    transport.onWait = [&] {
        ++callbacks;
        if ((flags & 0x02) != 0 && callbacks == 3) {
            l.RequestQuit();
        }
        if ((flags & 0x04) != 0 && callbacks == 2) {
            // A button pressed during the wait: must be refused without a byte sent.
            Require(l.Exchange(5, 0) == link::LinkResult::Failed &&
                    l.Status().str() == "LINK BUSY - REQUEST REFUSED!");
        }
        if ((flags & 0x08) != 0 && callbacks == 4) {
            transport.peerClosed = true;
        }
        if ((flags & 0x10) != 0 && callbacks == 5) {
            l.Attach(nullptr);
        }
    };

    for (int i = 0; i < exchanges; ++i) {
        FuzzedDataProvider opIn(operationBytes.data(), operationBytes.size());
        const double start = clock.Now();
        const int waitsBefore = transport.waits;
        const int r = RunOperation(l, operation, opIn);
        Require(r == 1 || r == -1);
        CheckLinkInvariants(l);
        // Every exchange is bounded in time and never spins.
        Require(clock.Now() - start <= kExchangesPerOperation * (link::kTcpHeaderTimeoutSeconds +
                                                                 link::kReplyTimeoutSeconds + 0.1));
        Require(transport.waits - waitsBefore <= maxWaits);
    }
    return 0;
}
