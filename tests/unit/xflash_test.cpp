/*
 * Tests the XFLASH erase and write requests through a LinkHarness, which records each request the
 * link sends and answers with a queued SensorReply. EraseXFlashPage sends order 180 with a
 * page-start address and no payload. WriteXFlashBlock sends order 182 with up to 512 bytes at a
 * word address, and the whole block must fall in 0x1000..0x1FFF. Each case checks the result code,
 * the decoded request and the status text left on the link, refusals that send nothing included.
 */
#include "calib/xflash.h"
#include "support/link_harness.h"
#include "support/sent_request.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::calib {
namespace {

using base::CommType;
using testing::DecodeRequest;
using testing::LinkHarness;
using testing::Pattern;
using testing::SensorReply;

TEST(EraseXFlashPage, EveryPageStartSendsOrder180WithItsAddressAndNamesThePage) {
    // Page n starts at 0x1000 + n × 0x100, so page 2 is 0x1200. An 8-byte request is the header
    // alone with length 0. The status names the page index, not the address.
    for (int page = 0; page < kXFlashPageCount; ++page) {
        SCOPED_TRACE(page);
        LinkHarness h;
        const std::uint16_t address = static_cast<std::uint16_t>(0x1000 + page * 0x100);
        h.Reply(SensorReply(180, address));
        EXPECT_EQ(EraseXFlashPage(h.link, address), korvo::link::LinkResult::Ok);
        ASSERT_EQ(h.transport.requests.size(), 1u);
        const auto sent = DecodeRequest(h.transport.requests[0]);
        EXPECT_EQ(sent.order, 180);
        EXPECT_EQ(sent.param, address);
        EXPECT_EQ(sent.length, 0);
        EXPECT_EQ(sent.totalBytes, 8u);
        EXPECT_EQ(h.link.Status().str(), "Erase XFLASH-PAGE" + std::to_string(page) + " -> Ok!");
    }
}

TEST(EraseXFlashPage, AnAddressThatIsNoPageStartSendsNothing) {
    // This covers mid-page addresses (0x1250, 0x1001), addresses below the area (0x0F00, 0x0000)
    // and addresses past it (0x2000, 0xFFFF). Each gives NotSent with no request, and the "before"
    // status is overwritten by the error text.
    for (const std::uint16_t address : {0x1250, 0x1001, 0x0F00, 0x0000, 0x2000, 0xFFFF}) {
        SCOPED_TRACE(address);
        LinkHarness h;
        h.link.Status().Set("before");
        EXPECT_EQ(EraseXFlashPage(h.link, address), korvo::link::LinkResult::NotSent);
        EXPECT_TRUE(h.transport.requests.empty());
        EXPECT_EQ(h.link.Status().str(), "Erase error: no valid XFLASH-Address");
    }
}

TEST(EraseXFlashPage, FailureWordingFollowsTheLinkType) {
    struct Case {
        CommType type;
        const char* text;
    };
    // No reply at all and a reply with order 0 both fail. The status text depends only on the link
    // type, not on which of the two happened.
    for (const Case& c : {Case{CommType::Rs232, "Erase-Error:Timeout RS232-Line!"},
                          Case{CommType::Tcp, "Erase-Error:Timeout TCP-Server-error!"}}) {
        LinkHarness silent(c.type);
        EXPECT_EQ(EraseXFlashPage(silent.link, 0x1200), korvo::link::LinkResult::Failed);
        EXPECT_EQ(silent.link.Status().str(), c.text);

        LinkHarness refusing(c.type);
        refusing.Reply(testing::SensorReply(0, 25));
        EXPECT_EQ(EraseXFlashPage(refusing.link, 0x1300), korvo::link::LinkResult::Failed);
        EXPECT_EQ(refusing.link.Status().str(), c.text);
    }
}

TEST(WriteXFlashBlock, FullBlockTravelsAsOrder182WithTheWordAddress) {
    LinkHarness h;
    const auto block = Pattern(512, 7);
    h.Reply(SensorReply(182));
    // 512 payload bytes plus the 8-byte header make 520; param carries the address unchanged.
    EXPECT_EQ(WriteXFlashBlock(h.link, 0x1200, block), korvo::link::LinkResult::Ok);
    ASSERT_EQ(h.transport.requests.size(), 1u);
    const auto sent = DecodeRequest(h.transport.requests[0]);
    EXPECT_EQ(sent.order, 182);
    EXPECT_EQ(sent.param, 0x1200);
    EXPECT_EQ(sent.length, 512);
    EXPECT_EQ(sent.totalBytes, 520u);
    EXPECT_EQ(sent.payload, block);
    EXPECT_EQ(h.link.Status().str(), "Write XFLASH OK Addr=0x1200");
}

TEST(WriteXFlashBlock, DataBeyond512BytesIsNotSent) {
    LinkHarness h;
    const auto data = Pattern(700);
    h.Reply(SensorReply(182));
    // Longer data is cut to its first 512 bytes, and the write still reports Ok.
    EXPECT_EQ(WriteXFlashBlock(h.link, 0x1400, data), korvo::link::LinkResult::Ok);
    const auto sent = DecodeRequest(h.transport.requests.at(0));
    EXPECT_EQ(sent.length, 512);
    EXPECT_EQ(sent.payload, std::vector<std::uint8_t>(data.begin(), data.begin() + 512));
}

TEST(WriteXFlashBlock, AddressIsPrintedInLowerCaseHex) {
    LinkHarness h;
    h.Reply(SensorReply(182));
    EXPECT_EQ(WriteXFlashBlock(h.link, 0x1AB0, Pattern(16)), korvo::link::LinkResult::Ok);
    EXPECT_EQ(h.link.Status().str(), "Write XFLASH OK Addr=0x1ab0");
}

TEST(WriteXFlashBlock, FailedExchangeNamesTheAddress) {
    // No reply is queued, so the exchange fails and the status names the address in hex.
    LinkHarness h(CommType::Tcp);
    EXPECT_EQ(WriteXFlashBlock(h.link, 0x1300, Pattern(512)), korvo::link::LinkResult::Failed);
    EXPECT_EQ(h.link.Status().str(), "Write XFLASH Error Addr=0x1300");
}

TEST(WriteXFlashBlock, BlocksOutsideTheXFlashAreRefusedBeforeSending) {
    struct Case {
        std::uint16_t address;
        std::size_t bytes;
    };
    // The last case starts inside but would run 128 words past 0x1FFF.
    for (const Case& c : {Case{0x2000, 512}, Case{0x0FFF, 2}, Case{0x0000, 512}, Case{0xFFFF, 2},
                          Case{0x1F80, 512}}) {
        SCOPED_TRACE(c.address);
        LinkHarness h;
        EXPECT_EQ(WriteXFlashBlock(h.link, c.address, Pattern(c.bytes)),
                  korvo::link::LinkResult::NotSent);
        EXPECT_TRUE(h.transport.requests.empty());
        EXPECT_EQ(h.link.Status().str(), "XFLASH write-error -2:address out of range!");
    }
}

TEST(WriteXFlashBlock, BlocksEndingExactlyAtTheLastWordAreSent) {
    // 0x1F00 plus 256 words ends on 0x1FFF exactly, and a single word at 0x1FFF is the last one,
    // so both are accepted.
    for (const auto& [address, bytes] :
         {std::pair<std::uint16_t, std::size_t>{0x1F00, 512}, {0x1FFF, 2}}) {
        SCOPED_TRACE(address);
        LinkHarness h;
        h.Reply(SensorReply(182));
        EXPECT_EQ(WriteXFlashBlock(h.link, address, Pattern(bytes)), korvo::link::LinkResult::Ok);
        EXPECT_EQ(h.transport.requests.size(), 1u);
    }
}

} // namespace
} // namespace korvo::calib
