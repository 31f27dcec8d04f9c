/*
 * Cuts a client's Modbus TCP bytes into frames and sorts each whole frame into a read the library
 * may answer or an exception to send. ScanModbusFrame reads only the MBAP header at the front of
 * the bytes, and JudgeModbusRequest then looks at a frame that ScanModbusFrame cut. ModbusStream
 * keeps the bytes not yet consumed: Append adds to them, Next scans them, Front hands out the
 * front frame and Pop removes it once it has been answered.
 */
#include "plant/modbus_request.h"

namespace korvo::plant {

namespace {

std::size_t BigEndianU16(const std::uint8_t* p) {
    // Example: the bytes 0x00 0x06 give 6.
    return static_cast<std::size_t>((p[0] << 8) | p[1]);
}

constexpr std::uint8_t kReadHoldingRegisters = 3;
constexpr std::uint8_t kReadInputRegisters = 4;

} // namespace

FrameScan ScanModbusFrame(std::span<const std::uint8_t> pending) {
    // The protocol id shows garbage early, before a length field can make the stream wait.
    if ((pending.size() >= 3 && pending[2] != 0) || (pending.size() >= 4 && pending[3] != 0)) {
        return {FrameCut::Garbage, 0};
    }
    // Six bytes reach the end of the length field (transaction, protocol, length); the unit id is
    // not needed yet.
    if (pending.size() < kMbapHeaderSize - 1) {
        return {FrameCut::NeedMore, 0};
    }
    // The length counts the unit id and the PDU, which has at least a function.
    const std::size_t length = BigEndianU16(pending.data() + 4);
    // Example: a length of 6 gives 6 + 6 = 12 bytes, which is the seven-byte header plus a
    // five-byte read PDU.
    const std::size_t size = kMbapHeaderSize - 1 + length;
    if (length < 2 || size > kMaxModbusFrameSize) {
        return {FrameCut::Garbage, 0};
    }
    if (pending.size() < size) {
        return {FrameCut::NeedMore, 0};
    }
    return {FrameCut::Frame, size};
}

RequestAnswer JudgeModbusRequest(std::span<const std::uint8_t> frame) {
    // The index exists because ScanModbusFrame only cuts frames with a length of at least 2, which
    // makes a frame at least 8 bytes long.
    const std::uint8_t function = frame[kMbapHeaderSize];
    if (function != kReadHoldingRegisters && function != kReadInputRegisters) {
        return RequestAnswer::IllegalFunction;
    }
    return frame.size() == kMbapHeaderSize + kReadRequestPduSize ? RequestAnswer::Read
                                                                 : RequestAnswer::IllegalValue;
}

void ModbusStream::Append(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

FrameScan ModbusStream::Next() const {
    return ScanModbusFrame(bytes_);
}

std::span<const std::uint8_t> ModbusStream::Front(std::size_t size) const {
    return std::span<const std::uint8_t>(bytes_).first(size);
}

void ModbusStream::Pop(std::size_t size) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(size));
}

} // namespace korvo::plant
