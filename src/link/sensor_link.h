#pragma once
// The request/reply frame layer over one ByteTransport: one exchange at a time, bounded waits,
// and the reason for every failure left in StatusText.
#include "base/comm_type.h"
#include "link/byte_transport.h"
#include "link/clock.h"
#include "link/failure_cause.h"
#include "link/frame_trace.h"
#include "link/link_result.h"
#include "link/status_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace korvo::link {

inline constexpr std::size_t kFrameBufferSize = 2048;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kMaxDataSize = kFrameBufferSize - kHeaderSize;
inline constexpr std::uint8_t kStartByte = 0x55;

// What the operator reads once a serial device has hung up.
inline constexpr std::string_view kDeviceGoneText = "SERIAL DEVICE HAS GONE!";

// Reply waits: a header on TCP gets half a second more for the server's own latency.
inline constexpr double kReplyTimeoutSeconds = 1.5;
inline constexpr double kTcpHeaderTimeoutSeconds = 2.0;

struct FrameHeader {
    std::uint8_t start = kStartByte;
    std::uint8_t order = 0;
    std::uint16_t param = 0;
    std::uint16_t length = 0;
    std::uint8_t dataCrc = 0xAA;
    std::uint8_t headerCrc = 0;
};

using FrameBuffer = std::array<std::uint8_t, kFrameBufferSize>;

class SensorLink {
  public:
    explicit SensorLink(const Clock& clock);

    // nullptr means no open port or connection: exchanges then fail with "TIMEOUT!". A callback
    // may detach or replace the transport during a wait (disconnect): the exchange in flight
    // then ends with "TIMEOUT!" without touching the old transport again, which must stay alive
    // until its WaitForActivity has returned. A new transport starts without a LastFailure.
    void Attach(ByteTransport* transport);
    ByteTransport* transport() const { return transport_; }

    // Chooses the RS-232 or TCP wording of failure texts (the comm type of the settings).
    void SetCommType(CommType type) { commType_ = type; }
    CommType commType() const { return commType_; }

    // Fills TxBuffer and LastHeader. Returns false and changes nothing while an exchange is in
    // flight or when the payload exceeds kMaxDataSize.
    bool BuildRequest(std::uint8_t order, std::uint16_t param,
                      std::span<const std::uint8_t> payload = {});
    // Ok for a good reply (header, and data when announced), Failed otherwise. Refuses with
    // Failed and a status text, sending nothing, while another exchange is in flight.
    [[nodiscard]] LinkResult SendAndReceive(std::size_t transmitCount);
    [[nodiscard]] LinkResult ReceiveReplyHeader();
    [[nodiscard]] LinkResult ReceiveReplyData(std::size_t n);

    // BuildRequest plus SendAndReceive of header and payload. A payload beyond kMaxDataSize
    // sends nothing: Failed with "REQUEST FRAME TOO LONG!".
    [[nodiscard]] LinkResult Exchange(std::uint8_t order, std::uint16_t param,
                                      std::span<const std::uint8_t> payload = {});

    // The reply's data bytes as announced by LastHeader (valid after a good exchange).
    std::span<const std::uint8_t> ReplyData() const;
    // True when the reply carries at least `bytes` data bytes. A shorter one is a failed
    // exchange for a caller that reads that many (the rest of RxBuffer is zeros, not sensor
    // data): it is recorded as a ShortReply.
    bool ReplyHolds(std::size_t bytes);

    // Why the last failed exchange failed. A later good exchange leaves it; the next failure
    // or Attach replaces it. A quit, a busy refusal and a request too long to send are no
    // failed exchanges and leave it as well.
    const LinkFailure& LastFailure() const { return lastFailure_; }
    // Failures recorded over the link's whole life (Attach does not reset it), so that a
    // watcher can tell two failures of the same cause apart.
    std::uint64_t FailureCount() const { return failureCount_; }
    // Called whenever LastFailure changes (a failure, or an Attach that clears it). Runs in
    // the middle of an exchange: it must not use the link.
    void SetFailureListener(std::function<void()> listener) {
        failureListener_ = std::move(listener);
    }

    const FrameHeader& LastHeader() const { return lastHeader_; }
    const FrameBuffer& TxBuffer() const { return tx_; }
    const FrameBuffer& RxBuffer() const { return rx_; }
    std::size_t RxCount() const { return rxCount_; }

    StatusText& Status() { return status_; }
    const StatusText& Status() const { return status_; }

    // Set when the main window closes; never cleared. Ends any wait at once, silently.
    void RequestQuit();
    bool QuitRequested() const { return quitRequested_; }

    bool Busy() const { return busy_; }
    // While an exchange is in flight: sets "LINK BUSY - REQUEST REFUSED!" and returns true.
    // Operations call it first so that a refused request leaves everything else alone.
    bool RefuseIfBusy();

    // Takes a close notice from the transport (also outside an exchange, e.g. from the socket's
    // disconnect signal): sets "SERVER HAS CLOSED CONNECTION!", or "SERIAL DEVICE HAS GONE!"
    // when a serial device hung up. True from the close until the next Attach; meanwhile a
    // failed reply wait keeps that text instead of "TIMEOUT!", because the operator has to
    // reconnect, not to look at the line. A wait for reply bytes ends at once: a hung-up port
    // or a closed connection cannot bring another byte.
    bool PollPeerClosed();

    // Every request written and every reply header and data block judged (good, bad or
    // incomplete) is reported to `observer`; nullptr stops the reports.
    void SetFrameObserver(FrameObserver* observer) { observer_ = observer; }
    FrameObserver* frameObserver() const { return observer_; }

  private:
    enum class WaitOutcome { Enough, TimedOut, Quit, Detached, PeerGone };
    LinkResult ReceiveHeader();
    LinkResult ReceiveData(std::size_t n);
    bool AwaitReplyBytes(std::size_t offset, std::size_t count, double limitSeconds);
    WaitOutcome WaitForReplyBytes(ByteTransport& transport, std::size_t needed,
                                  double limitSeconds);
    void TakeArrivedBytes(ByteTransport& transport);
    void ReportWaitFailure(bool timedOut, std::uint16_t lineStatus);
    void RecordFailure(FailureCause cause, std::uint16_t errorCode = 0,
                       std::uint16_t lineStatus = 0);
    void SetLastFailure(const LinkFailure& failure);
    void TraceRequest(std::size_t count);
    void TraceReplyHeader(FrameVerdict verdict);
    void TraceReplyData(FrameVerdict verdict, std::size_t n);
    void TraceIncomplete(FrameVerdict verdict, std::size_t offset, std::size_t awaited,
                         std::size_t received);

    const Clock& clock_;
    ByteTransport* transport_ = nullptr;
    CommType commType_ = CommType::Rs232;
    FrameBuffer tx_{};
    FrameBuffer rx_{};
    std::size_t rxCount_ = 0;
    FrameHeader lastHeader_{};
    StatusText status_;
    bool quitRequested_ = false;
    bool busy_ = false;
    bool peerClosed_ = false;
    std::string_view closedText_;
    FailureCause closedCause_ = FailureCause::None;
    LinkFailure lastFailure_;
    std::uint64_t failureCount_ = 0;
    std::function<void()> failureListener_;
    FrameObserver* observer_ = nullptr;
};

} // namespace korvo::link
