#pragma once
// The Modbus TCP requests as they arrive from a client, any bytes in any pieces: cut into
// frames by their MBAP header, and judged before the library sees one, so that it only ever
// reads a request that holds every byte it reads.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvo::plant {

// Transaction id (2), protocol id (2, always 0), length (2: the bytes after it), unit id (1).
inline constexpr std::size_t kMbapHeaderSize = 7;
inline constexpr std::size_t kMaxModbusFrameSize = 260;
// Function, start address (2), register count (2).
inline constexpr std::size_t kReadRequestPduSize = 5;

enum class FrameCut {
    NeedMore, // a frame has begun but not all of it is here
    Frame,    // a whole frame stands at the front
    Garbage,  // no Modbus TCP frame can start here: the connection is not speaking Modbus
};

struct FrameScan {
    FrameCut cut = FrameCut::NeedMore;
    std::size_t size = 0; // the frame's bytes, for Frame
};

FrameScan ScanModbusFrame(std::span<const std::uint8_t> pending);

enum class RequestAnswer {
    Read,            // function 3 or 4 of the right length: the library answers it
    IllegalFunction, // exception 1: every other function, writes among them
    IllegalValue,    // exception 3: a read whose length does not fit its function
};

// For a whole frame as ScanModbusFrame cut it.
RequestAnswer JudgeModbusRequest(std::span<const std::uint8_t> frame);

// One client's bytes between arrivals: never more than one frame's worth waits.
class ModbusStream {
  public:
    void Append(std::span<const std::uint8_t> bytes);
    // The front frame, the need for more, or garbage. A frame stays at the front until Pop.
    FrameScan Next() const;
    std::span<const std::uint8_t> Front(std::size_t size) const;
    void Pop(std::size_t size);
    std::size_t Pending() const { return bytes_.size(); }

  private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace korvo::plant
