// Modbus TCP requests as a client's bytes arrive: where a frame ends, what is garbage, and
// which requests the library may read.
#include "plant/listen_address.h"
#include "plant/modbus_request.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvo::plant {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Transaction 0x1234, protocol 0, the length of unit plus PDU, unit 0x11.
Bytes Frame(const Bytes& pdu) {
    // The length byte counts the unit byte plus the PDU. A 5-byte PDU gives length 6 and a 12-byte
    // frame: 7 header bytes plus 5.
    Bytes frame{0x12, 0x34, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(pdu.size() + 1), 0x11};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

// A frame's total size is 6 plus the length field. Length 0 or 1 leaves no function byte. 0xFE
// gives exactly 260 bytes and is still waited for, while 0xFF gives 261 and is refused. A non-zero
// protocol byte is refused as soon as it arrives, which is also how text such as a web request is
// turned away early.
TEST(ModbusRequest, ScanCutsFramesAndRefusesGarbage) {
    struct Case {
        Bytes bytes;
        FrameCut cut;
        std::size_t size;
        const char* what;
    };
    const Bytes read = Frame({0x04, 0x00, 0x00, 0x00, 0x0A});
    Bytes twoFrames = read;
    twoFrames.insert(twoFrames.end(), read.begin(), read.end());
    // Size is 0 for every result except Frame. For two frames back to back, only the first one's
    // 12 bytes are reported.
    const Case cases[] = {
        {{}, FrameCut::NeedMore, 0, "nothing yet"},
        {{0x12, 0x34}, FrameCut::NeedMore, 0, "transaction id only"},
        {{0x12, 0x34, 0x00, 0x00, 0x00}, FrameCut::NeedMore, 0, "length half here"},
        {Bytes(read.begin(), read.end() - 1), FrameCut::NeedMore, 0, "one byte short"},
        {read, FrameCut::Frame, 12, "a whole read"},
        {twoFrames, FrameCut::Frame, 12, "the first of two"},
        {{0x12, 0x34, 0x01}, FrameCut::Garbage, 0, "protocol id high byte"},
        {{0x12, 0x34, 0x00, 0x07}, FrameCut::Garbage, 0, "protocol id low byte"},
        {{0x12, 0x34, 0x00, 0x00, 0x00, 0x01}, FrameCut::Garbage, 0, "no room for a function"},
        {{0x12, 0x34, 0x00, 0x00, 0x00, 0x00}, FrameCut::Garbage, 0, "length zero"},
        {{0x12, 0x34, 0x00, 0x00, 0x00, 0xFF}, FrameCut::Garbage, 0, "longer than 260"},
        {{0x12, 0x34, 0x00, 0x00, 0x00, 0xFE}, FrameCut::NeedMore, 0, "exactly 260 coming"},
        {{0x12, 0x34, 0x00, 0x00, 0x00, 0x02, 0x01, 0x04}, FrameCut::Frame, 8, "function only"},
        {{'G', 'E', 'T', ' ', '/', ' '}, FrameCut::Garbage, 0, "a web browser"},
    };
    for (const Case& c : cases) {
        const FrameScan scan = ScanModbusFrame(c.bytes);
        EXPECT_EQ(scan.cut, c.cut) << c.what;
        EXPECT_EQ(scan.size, c.size) << c.what;
    }
}

// Only function 0x03 or 0x04 with exactly four more bytes, for address and count, is a Read. A
// read of any other length is IllegalValue. Every other function code is IllegalFunction,
// including writes and a code with the exception bit set (0x84), so none of them reach the
// library.
TEST(ModbusRequest, OnlyWholeReadsGoToTheLibrary) {
    struct Case {
        Bytes pdu;
        RequestAnswer answer;
        const char* what;
    };
    const Case cases[] = {
        {{0x03, 0x00, 0x00, 0x00, 0x0A}, RequestAnswer::Read, "read holding"},
        {{0x04, 0x00, 0x3C, 0x00, 0x01}, RequestAnswer::Read, "read input"},
        {{0x04, 0x00, 0x00, 0x00}, RequestAnswer::IllegalValue, "read missing a byte"},
        {{0x03}, RequestAnswer::IllegalValue, "read with nothing"},
        {{0x03, 0x00, 0x00, 0x00, 0x0A, 0x00}, RequestAnswer::IllegalValue, "read too long"},
        {{0x06, 0x00, 0x00, 0x00, 0x01}, RequestAnswer::IllegalFunction, "write single"},
        {{0x10, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01},
         RequestAnswer::IllegalFunction,
         "write multiple"},
        {{0x17, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01},
         RequestAnswer::IllegalFunction,
         "read/write"},
        {{0x05, 0x00, 0x00, 0xFF, 0x00}, RequestAnswer::IllegalFunction, "write coil"},
        {{0x01, 0x00, 0x00, 0x00, 0x01}, RequestAnswer::IllegalFunction, "read coils"},
        {{0x2B, 0x0E, 0x01, 0x00}, RequestAnswer::IllegalFunction, "device identification"},
        {{0x84, 0x00, 0x00, 0x00, 0x01}, RequestAnswer::IllegalFunction, "an exception code"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeModbusRequest(Frame(c.pdu)), c.answer) << c.what;
    }
}

// Five bytes stop inside the length field, so NeedMore is returned. The rest of the frame then
// arrives together with 3 bytes of the next one. The calls go in order: Next reports the first
// frame's size, Front hands out exactly those bytes, and Pop drops them. That leaves the 3
// leftover bytes pending and still incomplete.
TEST(ModbusRequest, StreamKeepsHalfAFrameUntilTheRestArrives) {
    const Bytes read = Frame({0x03, 0x00, 0x00, 0x00, 0x02});
    ModbusStream stream;
    stream.Append(std::span(read).first(5));
    EXPECT_EQ(stream.Next().cut, FrameCut::NeedMore);
    stream.Append(std::span(read).subspan(5));
    stream.Append(std::span(read).first(3));
    const FrameScan scan = stream.Next();
    ASSERT_EQ(scan.cut, FrameCut::Frame);
    const auto front = stream.Front(scan.size);
    EXPECT_EQ(Bytes(front.begin(), front.end()), read);
    stream.Pop(scan.size);
    EXPECT_EQ(stream.Pending(), 3U);
    EXPECT_EQ(stream.Next().cut, FrameCut::NeedMore);
}

TEST(ListenAddress, PortAloneIsLoopback) {
    struct Case {
        const char* text;
        const char* host; // nullptr: refused
        int port;
    };
    const Case cases[] = {
        {"502", "127.0.0.1", 502},
        {"0", "127.0.0.1", 0},
        {"0.0.0.0:5020", "0.0.0.0", 5020},
        {"10.0.4.2:0", "10.0.4.2", 0},
        {"[::1]:502", "::1", 502},
        {"[::1]:0", "::1", 0},
        {"65536", nullptr, 0},
        {"-1", nullptr, 0},
        {"", nullptr, 0},
        {"h:", nullptr, 0},
        {":502", nullptr, 0},
        {"plc", nullptr, 0},
        {"h:00", nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseListenAddress(c.text);
        // A null host in the table marks a text that must be refused.
        if (c.host == nullptr) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->host, c.host) << c.text;
        EXPECT_EQ(parsed->port, c.port) << c.text;
    }
}

} // namespace
} // namespace korvo::plant
