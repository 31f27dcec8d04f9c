// The Modbus server reads requests from any client on the network: any byte stream, cut into
// any pieces, must be taken apart without a crash and within one frame's memory, every frame
// must be exactly the bytes its header announced, in order, and a request handed to the
// library to answer must hold every byte the library reads of it. The answer is then read
// from a register block as the server does, which must stay inside the block.
#include "plant/modbus_register_map.h"
#include "plant/modbus_request.h"
#include "require.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using korvo::fuzz::Require;
using namespace korvo::plant;

namespace {

// What the library does with a read it is handed: the registers asked for, or an exception
// for a count or an address outside the block.
std::size_t ReadLikeTheLibrary(std::span<const std::uint8_t> frame, const ModbusRegisters& block) {
    Require(frame.size() == kMbapHeaderSize + kReadRequestPduSize);
    const std::size_t address = (frame[8] << 8) | frame[9];
    const std::size_t count = (frame[10] << 8) | frame[11];
    if (count < 1 || count > 125 || address + count > block.size()) {
        return 0;
    }
    std::size_t sum = 0;
    for (std::size_t i = address; i < address + count; ++i) {
        sum += block.at(i);
    }
    return sum;
}

} // namespace

// Input: one control byte (bits 0-3: the size of each piece fed, 0 for all at once), then the
// byte stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = (data[0] & 0x0F) == 0 ? size : (data[0] & 0x0F);
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    ModbusSource source;
    source.identity = DeviceIdentity{std::string(bytes.begin(), bytes.end()), 1, 2};
    const ModbusRegisters block = BuildModbusRegisters(source);

    ModbusStream stream;
    std::size_t consumed = 0; // where the stream's pending bytes start in `bytes`
    std::size_t fed = 0;
    while (fed < bytes.size()) {
        const std::size_t n = std::min(piece, bytes.size() - fed);
        stream.Append(bytes.subspan(fed, n));
        fed += n;
        Require(stream.Pending() == fed - consumed);
        for (;;) {
            const FrameScan scan = stream.Next();
            if (scan.cut == FrameCut::Garbage) {
                // The server closes the connection: nothing more of this stream is read.
                Require(stream.Pending() >= 3);
                return 0;
            }
            if (scan.cut == FrameCut::NeedMore) {
                Require(stream.Pending() < kMaxModbusFrameSize);
                break;
            }
            Require(scan.size >= kMbapHeaderSize + 1 && scan.size <= kMaxModbusFrameSize);
            Require(scan.size <= stream.Pending());
            const std::span<const std::uint8_t> frame = stream.Front(scan.size);
            Require(std::equal(frame.begin(), frame.end(), bytes.begin() + consumed));
            Require(frame[2] == 0 && frame[3] == 0);
            Require(static_cast<std::size_t>((frame[4] << 8) | frame[5]) + 6 == scan.size);
            if (JudgeModbusRequest(frame) == RequestAnswer::Read) {
                Require(frame[7] == 3 || frame[7] == 4);
                ReadLikeTheLibrary(frame, block);
            }
            stream.Pop(scan.size);
            consumed += scan.size;
        }
    }
    return 0;
}
