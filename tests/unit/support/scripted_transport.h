#pragma once
// A transport for tests: answers each written request with the next scripted reply after a
// chosen delay on a fake clock, so time-outs are tested without sleeping. It honours the link's
// ExpectBytes as a socket's low-water mark does: arrived bytes reach the reader, and end a wait,
// only once as many as asked for are there; a close ends a wait whatever the mark.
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
    // Further pieces after those, each `pieceSpacingSeconds` after the one before, as a slow
    // line hands a reply over a few bytes at a time.
    std::vector<std::vector<std::uint8_t>> pieces{};
    double pieceSpacingSeconds = 0.0;
};

class ScriptedTransport final : public link::ByteTransport {
  public:
    ScriptedTransport(FakeClock& clock, base::CommType type) : clock_(clock), type_(type) {}

    void Queue(ScriptedReply reply) { script_.push_back(std::move(reply)); }

    // Called from inside a wait, as a button callback would be.
    std::function<void()> onWait;

    base::CommType Type() const override { return type_; }
    void FlushQueues() override {
        received_.clear();
        held_.clear();
    }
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
        double last = at;
        if (!reply.tail.empty()) {
            last += reply.tailDelaySeconds;
            arrivals_.push_back({reply.tail, last, 0});
        }
        for (const auto& piece : reply.pieces) {
            last += reply.pieceSpacingSeconds;
            arrivals_.push_back({piece, last, 0});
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
        const double until = clock_.Now() + maxSeconds;
        // Sleeps on through arrivals that leave the mark unmet.
        do {
            double step = until - clock_.Now();
            if (!arrivals_.empty()) {
                step = std::clamp(arrivals_.front().at - clock_.Now(), 0.0, step);
            }
            if (closeAt >= 0.0) {
                step = std::clamp(closeAt - clock_.Now(), 0.0, step);
            }
            clock_.Advance(std::max(step, 1e-6));
        } while (!Deliver() && clock_.Now() < until);
    }
    void Wake() override {}
    void ExpectBytes(std::size_t bytes) override {
        hints.push_back(bytes);
        mark_ = std::max<std::size_t>(bytes, 1);
    }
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
    std::vector<std::size_t> hints; // every ExpectBytes, in order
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

    // True when the reader would wake: bytes reached it, or the peer closed.
    bool Deliver() {
        bool woke = false;
        if (closeAt >= 0.0 && clock_.Now() >= closeAt) {
            peerClosed = true;
            closeAt = -1.0;
            woke = true;
        }
        bool arrived = false;
        while (!arrivals_.empty() && clock_.Now() >= arrivals_.front().at) {
            const Arrival& next = arrivals_.front();
            held_.insert(held_.end(), next.bytes.begin(), next.bytes.end());
            lineStatus_ |= next.lineStatus;
            arrivals_.pop_front();
            arrived = true;
        }
        if (!held_.empty() && held_.size() >= mark_) {
            received_.insert(received_.end(), held_.begin(), held_.end());
            held_.clear();
            woke = true;
        }
        // Without a mark any arrival wakes, even one that brought only a line error.
        return woke || (arrived && mark_ == 1);
    }

    FakeClock& clock_;
    base::CommType type_;
    std::deque<ScriptedReply> script_;
    std::deque<Arrival> arrivals_; // what the last request still has coming, in time order
    std::vector<std::uint8_t> received_;
    std::vector<std::uint8_t> held_; // arrived, below the mark: not yet the reader's
    std::size_t mark_ = 1;
    std::uint16_t lineStatus_ = 0;
};

} // namespace korvo::testing
