#include "link/sensor_link.h"

#include "base/byte_order.h"
#include "link/crc8.h"
#include "link/orders.h"

#include <algorithm>
#include <string_view>

namespace korvo::link {
namespace {

constexpr std::string_view kTimeoutText = "TIMEOUT!";
constexpr std::string_view kServerClosedText = "SERVER HAS CLOSED CONNECTION!";
constexpr std::string_view kBadHeaderText = "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!";
constexpr std::string_view kBadDataText = "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!";
constexpr std::string_view kInvalidOrderText = "INVALID ORDER NUMBER!";
constexpr std::string_view kReduceBaudRateText = "COMM ERROR! YOU MAY REDUCE BAUDRATE!";
constexpr std::string_view kBusyText = "LINK BUSY - REQUEST REFUSED!";
constexpr std::string_view kRequestTooLongText = "REQUEST FRAME TOO LONG!";
constexpr std::uint8_t kNoDataCrc = 0xAA;

struct LineErrorText {
    std::uint16_t bit;
    std::string_view text;
};

// Appended in this order when several errors came together.
constexpr LineErrorText kLineErrorTexts[] = {
    {kLineInputLost, " COMM ERROR: INPUT LOST!"},
    {kLineParity, " COMM ERROR: PARITY!"},
    {kLineFraming, " COMM ERROR: FRAMING!"},
};

// Holds the link busy for one exchange, however it ends.
class BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
};

// How many of the `count` bytes from `offset` on a TCP wait collected; TCP gathers the whole
// reply, header included, from byte 0.
std::size_t CollectedFrom(std::size_t rxCount, std::size_t offset, std::size_t count) {
    return rxCount > offset ? std::min(rxCount - offset, count) : 0;
}

} // namespace

SensorLink::SensorLink(const Clock& clock) : clock_(clock) {}

void SensorLink::Attach(ByteTransport* transport) {
    transport_ = transport;
    peerClosed_ = false;
    SetLastFailure({});
}

void SensorLink::RequestQuit() {
    quitRequested_ = true;
    if (transport_ != nullptr) {
        transport_->Wake();
    }
}

bool SensorLink::RefuseIfBusy() {
    if (busy_) {
        status_.Set(kBusyText);
    }
    return busy_;
}

bool SensorLink::PollPeerClosed() {
    if (transport_ != nullptr && transport_->TakePeerClosed()) {
        peerClosed_ = true;
        const bool tcp = transport_->Type() == CommType::Tcp;
        closedText_ = tcp ? kServerClosedText : kDeviceGoneText;
        closedCause_ = tcp ? FailureCause::ServerClosed : FailureCause::DeviceGone;
        status_.Set(closedText_);
    }
    return peerClosed_;
}

bool SensorLink::BuildRequest(std::uint8_t order, std::uint16_t param,
                              std::span<const std::uint8_t> payload) {
    if (busy_ || payload.size() > kMaxDataSize) {
        return false;
    }
    const auto length = static_cast<std::uint16_t>(payload.size());
    tx_[0] = kStartByte;
    tx_[1] = order;
    WriteU16(&tx_[2], param);
    WriteU16(&tx_[4], length);
    tx_[6] = kNoDataCrc;
    if (length > 0) {
        std::copy(payload.begin(), payload.end(), tx_.begin() + kHeaderSize);
        tx_[6] = Crc8(tx_.data(), kHeaderSize, length);
    }
    tx_[7] = Crc8(tx_.data(), 0, kHeaderSize - 1);
    lastHeader_ = FrameHeader{kStartByte, order, param, length, tx_[6], tx_[7]};
    return true;
}

LinkResult SensorLink::Exchange(std::uint8_t order, std::uint16_t param,
                                std::span<const std::uint8_t> payload) {
    if (RefuseIfBusy()) {
        return LinkResult::Failed;
    }
    if (!BuildRequest(order, param, payload)) {
        status_.Set(kRequestTooLongText);
        return LinkResult::Failed;
    }
    return SendAndReceive(kHeaderSize + payload.size());
}

LinkResult SensorLink::SendAndReceive(std::size_t transmitCount) {
    if (RefuseIfBusy()) {
        return LinkResult::Failed;
    }
    BusyScope scope(busy_);
    rx_.fill(0);
    rxCount_ = 0;
    if (transport_ == nullptr) {
        status_.Set(kTimeoutText);
        RecordFailure(FailureCause::NotConnected);
        return LinkResult::Failed;
    }
    PollPeerClosed();
    // Flushing on TCP as well: bytes of an earlier late reply (or beyond the buffer) still sit
    // unread in the transport and would otherwise be taken as this request's reply.
    transport_->FlushQueues();
    const std::size_t count = std::min(transmitCount, kFrameBufferSize);
    transport_->Write(std::span(tx_).first(count));
    TraceRequest(count);
    const LinkResult header = ReceiveHeader();
    if (header != LinkResult::Ok || lastHeader_.length == 0) {
        return header;
    }
    return ReceiveData(lastHeader_.length);
}

LinkResult SensorLink::ReceiveReplyHeader() {
    if (RefuseIfBusy()) {
        return LinkResult::Failed;
    }
    BusyScope scope(busy_);
    return ReceiveHeader();
}

LinkResult SensorLink::ReceiveReplyData(std::size_t n) {
    if (RefuseIfBusy()) {
        return LinkResult::Failed;
    }
    BusyScope scope(busy_);
    return ReceiveData(n);
}

std::span<const std::uint8_t> SensorLink::ReplyData() const {
    const std::size_t length = std::min<std::size_t>(lastHeader_.length, kMaxDataSize);
    return std::span(rx_).subspan(kHeaderSize, length);
}

bool SensorLink::ReplyHolds(std::size_t bytes) {
    if (ReplyData().size() >= bytes) {
        return true;
    }
    RecordFailure(FailureCause::ShortReply);
    return false;
}

LinkResult SensorLink::ReceiveHeader() {
    const bool tcp = transport_ != nullptr && transport_->Type() == CommType::Tcp;
    const double limit = tcp ? kTcpHeaderTimeoutSeconds : kReplyTimeoutSeconds;
    if (!AwaitReplyBytes(0, kHeaderSize, limit)) {
        return LinkResult::Failed;
    }
    // A correct header CRC makes the CRC over all eight bytes zero.
    if (Crc8(rx_.data(), 0, kHeaderSize) != 0 || rx_[0] != kStartByte) {
        status_.Set(kBadHeaderText);
        TraceReplyHeader(FrameVerdict::BadCrc);
        RecordFailure(FailureCause::HeaderCrc);
        return LinkResult::Failed;
    }
    TraceReplyHeader(FrameVerdict::Good);
    lastHeader_.order = rx_[1];
    lastHeader_.param = ReadU16(&rx_[2]);
    lastHeader_.length = ReadU16(&rx_[4]);
    lastHeader_.dataCrc = rx_[6];
    if (lastHeader_.order != kOrderErrorReply) {
        return LinkResult::Ok;
    }
    if (lastHeader_.param == kErrorInvalidOrder) {
        status_.Set(kInvalidOrderText);
    } else if (lastHeader_.param == kErrorReduceBaudRate) {
        status_.Set(kReduceBaudRateText);
    }
    // Any other code leaves the text as it was, often a success: the cause tells the truth.
    RecordFailure(FailureCause::ErrorReply, lastHeader_.param);
    return LinkResult::Failed;
}

LinkResult SensorLink::ReceiveData(std::size_t n) {
    // RxBuffer cannot hold more; such a reply is no frame this link can take.
    if (n > kMaxDataSize) {
        status_.Set(kBadDataText);
        TraceIncomplete(FrameVerdict::TooLong, kHeaderSize, n, 0);
        RecordFailure(FailureCause::ReplyTooLong);
        return LinkResult::Failed;
    }
    if (!AwaitReplyBytes(kHeaderSize, n, kReplyTimeoutSeconds)) {
        return LinkResult::Failed;
    }
    if (Crc8(rx_.data(), kHeaderSize, n) != lastHeader_.dataCrc) {
        status_.Set(kBadDataText);
        TraceReplyData(FrameVerdict::BadCrc, n);
        RecordFailure(FailureCause::DataCrc);
        return LinkResult::Failed;
    }
    TraceReplyData(FrameVerdict::Good, n);
    return LinkResult::Ok;
}

bool SensorLink::AwaitReplyBytes(std::size_t offset, std::size_t count, double limitSeconds) {
    ByteTransport* const transport = transport_;
    if (transport == nullptr) {
        status_.Set(kTimeoutText);
        RecordFailure(FailureCause::NotConnected);
        return false;
    }
    const bool serial = transport->Type() == CommType::Rs232;
    // The serial queue holds only what has not been read yet; TCP collects the whole reply.
    const std::size_t needed = serial ? count : offset + count;
    const WaitOutcome outcome = WaitForReplyBytes(*transport, needed, limitSeconds);
    if (outcome == WaitOutcome::Quit) {
        return false;
    }
    if (outcome == WaitOutcome::Detached) {
        status_.Set(kTimeoutText);
        TraceIncomplete(FrameVerdict::Incomplete, offset, count,
                        serial ? 0 : CollectedFrom(rxCount_, offset, count));
        RecordFailure(FailureCause::NotConnected);
        return false;
    }
    // Bytes that made it by the last look count, even when the deadline passed meanwhile.
    const bool timedOut = rxCount_ < needed;
    std::uint16_t lineStatus = 0;
    std::size_t read = 0;
    if (serial) {
        lineStatus = transport->TakeLineStatus();
        // Takes what is there without blocking: after a time-out nothing read now could turn
        // the failure into a success.
        read = transport->Read(std::span(rx_).subspan(offset, count));
    }
    if (!timedOut && lineStatus == 0) {
        return true;
    }
    ReportWaitFailure(timedOut, lineStatus);
    TraceIncomplete(timedOut ? FrameVerdict::Incomplete : FrameVerdict::LineError, offset, count,
                    serial ? read : CollectedFrom(rxCount_, offset, count));
    const FailureCause silence = peerClosed_ ? closedCause_ : FailureCause::NoReply;
    RecordFailure(timedOut ? silence : FailureCause::LineError, 0, lineStatus);
    return false;
}

SensorLink::WaitOutcome SensorLink::WaitForReplyBytes(ByteTransport& transport, std::size_t needed,
                                                      double limitSeconds) {
    const double start = clock_.Now();
    bool lastLook = false;
    for (;;) {
        TakeArrivedBytes(transport);
        // A hang-up may have come with the write, before this wait could see it.
        PollPeerClosed();
        // Events are processed on every pass; only the sleep is skipped when its purpose is
        // already met, so bytes that came before the wait cannot leave it asleep.
        const bool settled = rxCount_ >= needed || quitRequested_ || peerClosed_ || lastLook;
        const double remaining = std::max(0.0, limitSeconds - (clock_.Now() - start));
        if (!settled) {
            // What is missing of the header or of the announced data is certain to come, so the
            // sleep may last until it is all there.
            transport.ExpectBytes(needed - rxCount_);
        }
        transport.WaitForActivity(settled ? 0.0 : remaining);
        if (transport_ != &transport) {
            return WaitOutcome::Detached;
        }
        TakeArrivedBytes(transport);
        PollPeerClosed();
        if (clock_.Now() - start > limitSeconds) {
            if (lastLook || rxCount_ >= needed) {
                return WaitOutcome::TimedOut;
            }
            // Bytes short of the count may sit in the transport unannounced: one more pass
            // that wakes for any byte takes them, so that an incomplete reply is reported with
            // what did come.
            lastLook = true;
            transport.ExpectBytes(0);
            continue;
        }
        if (quitRequested_) {
            return WaitOutcome::Quit;
        }
        if (rxCount_ >= needed) {
            return WaitOutcome::Enough;
        }
        // The transport took every byte that came before the close.
        if (peerClosed_) {
            return WaitOutcome::PeerGone;
        }
    }
}

void SensorLink::TakeArrivedBytes(ByteTransport& transport) {
    if (transport.Type() == CommType::Rs232) {
        rxCount_ = std::min(transport.BytesAvailable(), kFrameBufferSize);
        return;
    }
    const std::size_t room = kFrameBufferSize - rxCount_;
    if (room == 0) {
        return; // bytes beyond the buffer stay unread and are flushed with the next request
    }
    const std::size_t got = transport.Read(std::span(rx_).subspan(rxCount_, room));
    rxCount_ += std::min(got, room);
}

void SensorLink::ReportWaitFailure(bool timedOut, std::uint16_t lineStatus) {
    if (timedOut) {
        // After the server hung up, its close is the reason, not the line speed.
        status_.Set(peerClosed_ ? closedText_ : kTimeoutText);
    }
    for (const auto& entry : kLineErrorTexts) {
        if ((lineStatus & entry.bit) != 0) {
            status_.Append(entry.text);
        }
    }
}

void SensorLink::RecordFailure(FailureCause cause, std::uint16_t errorCode,
                               std::uint16_t lineStatus) {
    ++failureCount_;
    // tx_ still holds the request: LastHeader may already carry the reply's order.
    SetLastFailure({cause, errorCode, tx_[1], lineStatus});
    if (observer_ != nullptr) {
        observer_->OnFailure(lastFailure_, clock_.Now());
    }
}

void SensorLink::SetLastFailure(const LinkFailure& failure) {
    lastFailure_ = failure;
    if (failureListener_) {
        failureListener_();
    }
}

void SensorLink::TraceRequest(std::size_t count) {
    if (observer_ == nullptr) {
        return;
    }
    observer_->OnFrame({FrameDirection::Request, FrameVerdict::Sent, tx_[1], ReadU16(&tx_[2]),
                        ReadU16(&tx_[4]), clock_.Now(), std::span(tx_).first(count)});
}

void SensorLink::TraceReplyHeader(FrameVerdict verdict) {
    if (observer_ == nullptr) {
        return;
    }
    observer_->OnFrame({FrameDirection::ReplyHeader, verdict, rx_[1], ReadU16(&rx_[2]),
                        ReadU16(&rx_[4]), clock_.Now(), std::span(rx_).first(kHeaderSize)});
}

void SensorLink::TraceReplyData(FrameVerdict verdict, std::size_t n) {
    if (observer_ == nullptr) {
        return;
    }
    observer_->OnFrame({FrameDirection::ReplyData, verdict, lastHeader_.order, lastHeader_.param,
                        static_cast<std::uint16_t>(n), clock_.Now(),
                        std::span(rx_).subspan(kHeaderSize, n)});
}

void SensorLink::TraceIncomplete(FrameVerdict verdict, std::size_t offset, std::size_t awaited,
                                 std::size_t received) {
    if (observer_ == nullptr) {
        return;
    }
    // Until a reply header is good, LastHeader holds the request it answers.
    const auto direction = offset == 0 ? FrameDirection::ReplyHeader : FrameDirection::ReplyData;
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(awaited, 0xFFFF));
    observer_->OnFrame({direction, verdict, lastHeader_.order, lastHeader_.param, length,
                        clock_.Now(), std::span(rx_).subspan(offset, received)});
}

} // namespace korvo::link
