#pragma once
// A transport for tests: answers each written request with the next scripted reply after a
// chosen delay on a fake clock, so time-outs are tested without sleeping.
#include "link/byte_transport.h"
#include "link/clock.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace korvo::testing {

class FakeClock final : public link::Clock {
  public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

  private:
    double now_ = 1000.0;
};

struct ScriptedReply {
    std::vector<std::uint8_t> bytes;
    double delaySeconds = 0.0;
    std::uint16_t lineStatus = 0; // reported once the reply has arrived
    // Bytes that follow `bytes` after a further pause, as a reply split on the line.
    std::vector<std::uint8_t> tail{};
    double tailDelaySeconds = 0.0;
};

class ScriptedTransport final : public link::ByteTransport {
  public:
    ScriptedTransport(FakeClock& clock, base::CommType type) : clock_(clock), type_(type) {}

    void Queue(ScriptedReply reply) { script_.push_back(std::move(reply)); }

    // Called from inside a wait, as a button callback would be.
    std::function<void()> onWait;

    base::CommType Type() const override { return type_; }
    void FlushQueues() override { received_.clear(); }
    void Write(std::span<const std::uint8_t> bytes) override {
        requests.emplace_back(bytes.begin(), bytes.end());
        if (script_.empty()) {
            return;
        }
        const ScriptedReply reply = std::move(script_.front());
        script_.pop_front();
        const double at = clock_.Now() + reply.delaySeconds;
        arrivals_.clear();
        arrivals_.push_back({reply.bytes, at, reply.lineStatus});
        if (!reply.tail.empty()) {
            arrivals_.push_back({reply.tail, at + reply.tailDelaySeconds, 0});
        }
        Deliver();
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
        ++waits;
        if (onWait) {
            onWait();
        }
        double step = maxSeconds;
        if (!arrivals_.empty()) {
            step = std::clamp(arrivals_.front().at - clock_.Now(), 0.0, maxSeconds);
        }
        if (closeAt >= 0.0) {
            step = std::clamp(closeAt - clock_.Now(), 0.0, step);
        }
        clock_.Advance(std::max(step, 1e-6));
        Deliver();
    }
    void Wake() override {}
    std::uint16_t TakeLineStatus() override {
        const auto s = lineStatus_;
        lineStatus_ = 0;
        return s;
    }
    bool TakePeerClosed() override {
        const bool closed = peerClosed;
        peerClosed = false;
        return closed;
    }

    std::vector<std::vector<std::uint8_t>> requests;
    int waits = 0;
    bool peerClosed = false;
    // The peer hangs up when the fake clock reaches this time and wakes the wait (negative:
    // never).
    double closeAt = -1.0;

  private:
    struct Arrival {
        std::vector<std::uint8_t> bytes;
        double at = 0.0;
        std::uint16_t lineStatus = 0;
    };

    void Deliver() {
        if (closeAt >= 0.0 && clock_.Now() >= closeAt) {
            peerClosed = true;
            closeAt = -1.0;
        }
        while (!arrivals_.empty() && clock_.Now() >= arrivals_.front().at) {
            const Arrival& next = arrivals_.front();
            received_.insert(received_.end(), next.bytes.begin(), next.bytes.end());
            lineStatus_ |= next.lineStatus;
            arrivals_.pop_front();
        }
    }

    FakeClock& clock_;
    base::CommType type_;
    std::deque<ScriptedReply> script_;
    std::deque<Arrival> arrivals_; // what the last request still has coming, in time order
    std::vector<std::uint8_t> received_;
    std::uint16_t lineStatus_ = 0;
};

} // namespace korvo::testing
