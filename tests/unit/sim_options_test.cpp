// korvo-sim's command line: what tests and the demo pass must mean what the help says.
#include "sim/sim_options.h"

#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace korvo::sim {
namespace {

// The views must outlive the call; each caller here passes literals or a local string.
ParseResult Parse(std::vector<std::string_view> args) {
    return ParseOptions(args);
}

TEST(SimOptions, NoTransportMeansTcpOnTheDefaultPort) {
    const auto r = Parse({});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.tcp);
    EXPECT_FALSE(r.options.pty);
    EXPECT_EQ(r.options.tcpHost, "127.0.0.1");
    EXPECT_EQ(r.options.tcpPort, 10001);
    EXPECT_EQ(r.options.baud, 0u);
}

TEST(SimOptions, PtyAloneOpensNoTcp) {
    // Naming a pty link counts as choosing the pty transport, which switches off the default TCP.
    const auto r = Parse({"--pty-link", "/tmp/x"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.options.tcp);
    EXPECT_TRUE(r.options.pty);
    EXPECT_EQ(r.options.ptyLink, "/tmp/x");
}

TEST(SimOptions, TcpTakesHostAndPortOrPortAlone) {
    // The two transports may be combined, and port 0 is accepted as a value.
    auto r = Parse({"--tcp", "127.0.0.1:0", "--pty"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.tcp && r.options.pty);
    EXPECT_EQ(r.options.tcpPort, 0);
    // The '=' form carries the same value, and a bare port keeps the default host 127.0.0.1.
    r = Parse({"--tcp=12345"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.tcpHost, "127.0.0.1");
    EXPECT_EQ(r.options.tcpPort, 12345);
    // An IPv6 host is written in brackets so that its colons are not read as the port separator.
    // The brackets are stripped from the stored host.
    r = Parse({"--tcp", "[::1]:99"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.tcpHost, "::1");
    EXPECT_EQ(r.options.tcpPort, 99);
}

TEST(SimOptions, IdentityAndLineOptions) {
    // The firmware text contains spaces but arrives as one argument and is kept verbatim. --model
    // accepts a negative number, and --tick-ms 20 becomes tickSeconds 0.02.
    const auto r = Parse({"--firmware", "KORVO-QF-1.V4.00 a b", "--family", "104", "--model", "-3",
                          "--fw-version", "410", "--pixels", "5000", "--video-res", "256", "--seed",
                          "99", "--still", "--tick-ms", "20", "--baud", "9600"});
    ASSERT_TRUE(r.ok()) << r.error;
    const Identity& id = r.options.device.identity;
    EXPECT_EQ(id.firmware, "KORVO-QF-1.V4.00 a b");
    EXPECT_EQ(id.family, 104);
    EXPECT_EQ(id.model, -3);
    EXPECT_EQ(id.firmwareVersion, 410);
    EXPECT_EQ(id.pixels, 5000);
    EXPECT_EQ(id.videoResolution, 256);
    EXPECT_EQ(r.options.device.seed, 99u);
    EXPECT_TRUE(r.options.device.still);
    EXPECT_DOUBLE_EQ(r.options.device.tickSeconds, 0.02);
    EXPECT_EQ(r.options.baud, 9600u);
}

TEST(SimOptions, FaultOptionsAccumulate) {
    // Options naming an order may repeat, and their values add up instead of replacing each other.
    const auto r = Parse({"--silent-order",
                          "5",
                          "--silent-order",
                          "7",
                          "--delay-ms",
                          "1800",
                          "--delay-order",
                          "8",
                          "--bad-header-crc-order",
                          "all",
                          "--bad-data-crc-order",
                          "9",
                          "--error-reply",
                          "11:25",
                          "--error-reply",
                          "1:3",
                          "--reply-order",
                          "10:11",
                          "--reply-length",
                          "7:40",
                          "--fault-count",
                          "2",
                          "--close-after",
                          "3",
                          "--fault-every",
                          "50",
                          "--fault-on",
                          "8",
                          "--fault-kinds",
                          "close,late",
                          "--silent"});
    ASSERT_TRUE(r.ok()) << r.error;
    const FaultOptions& f = r.options.faults;
    // Order sets are bitsets indexed by order number; the value all sets every bit.
    EXPECT_TRUE(f.silentOrders.test(5) && f.silentOrders.test(7));
    EXPECT_EQ(f.silentOrders.count(), 2u);
    EXPECT_EQ(f.delayMs, 1800u);
    EXPECT_TRUE(f.delayOrders.test(8));
    EXPECT_TRUE(f.badHeaderCrcOrders.all());
    EXPECT_TRUE(f.badDataCrcOrders.test(9));
    // Arguments of the form a:b fill maps keyed by the first number, so --error-reply 11:25 maps
    // order 11 to code 25.
    EXPECT_EQ(f.errorReplies.at(11), 25);
    EXPECT_EQ(f.errorReplies.at(1), 3);
    EXPECT_EQ(f.replyOrders.at(10), 11);
    EXPECT_EQ(f.replyLengths.at(7), 40);
    EXPECT_EQ(f.faultCount, 2u);
    EXPECT_EQ(f.closeAfter, 3u);
    EXPECT_EQ(f.schedule.every, 50u);
    EXPECT_TRUE(f.schedule.orders.test(8));
    EXPECT_EQ(f.schedule.orders.count(), 1u);
    // The comma list becomes ScheduledFault values in the order written.
    EXPECT_EQ(f.schedule.kinds, (std::vector<sim::ScheduledFault>{sim::ScheduledFault::Close,
                                                                  sim::ScheduledFault::Late}));
    EXPECT_TRUE(f.silent);
}

TEST(SimOptions, BadInputIsRefusedWithAReason) {
    // Each entry is malformed in exactly one way. The faults are a missing or empty value, a port
    // above 65535, a non-numeric or negative number, --fw-version 40000, an order of 256, and a
    // reply length of 2041. The rest are a zero tick, an unknown fault kind, a value given to the
    // flag --still, a flash alteration with no address or a zero count, an address outside
    // 0x1000..0x1FFF or with a bad digit, and a 73-character firmware text.
    const std::vector<std::vector<std::string_view>> bad = {
        {"--bogus"},
        {"--tcp"},
        {"--tcp", "70000"},
        {"--tcp", "host:"},
        {"--tcp", ":80"},
        {"--baud", "fast"},
        {"--baud", "-1"},
        {"--fw-version", "40000"},
        {"--silent-order", "256"},
        {"--silent-order", "x"},
        {"--error-reply", "11"},
        {"--error-reply", "11:"},
        {"--reply-length", "8:2041"},
        {"--tick-ms", "0"},
        {"--fault-kinds", "late,slow"},
        {"--fault-every", "-2"},
        {"--still=1"},
        {"--xflash-alter", "8"},
        {"--xflash-alter", "0:0x1200"},
        {"--xflash-alter", "8:0x0FFF"},
        {"--xflash-alter", "8:0x2000"},
        {"--xflash-alter", "8:0x12G0"},
        {"--xflash-alter", "8:"},
        {"--firmware",
         std::string_view(
             "0123456789012345678901234567890123456789012345678901234567890123456789012")},
    };
    for (const auto& args : bad) {
        const auto r = Parse(args);
        // The failure message names the option and, when present, its value, so the refused case
        // can be identified.
        EXPECT_FALSE(r.ok()) << args.front() << (args.size() > 1 ? " " : "")
                             << (args.size() > 1 ? args[1] : "");
    }
}

TEST(SimOptions, FlashAlterationTakesACountAndAHexOrDecimalAddress) {
    struct Case {
        std::string_view text;
        std::uint32_t after;
        std::uint16_t address;
    };
    // The count comes before the colon. The address is hex with a 0x or 0X prefix and decimal
    // otherwise, so 4096 is 0x1000; 0x1000 and 0x1FFF are the accepted ends.
    const Case cases[] = {
        {"8:0x1805", 8, 0x1805}, {"1:0X1fff", 1, 0x1FFF}, {"16:4096", 16, 0x1000}};
    for (const Case& c : cases) {
        const auto r = Parse({"--xflash-alter", c.text});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.device.alterAfterWrites, c.after) << c.text;
        EXPECT_EQ(r.options.device.alterAddress, c.address) << c.text;
    }
    // Without the option, the write count stays 0.
    EXPECT_EQ(Parse({}).options.device.alterAfterWrites, 0u);
}

TEST(SimOptions, FirmwareOfExactly72BytesIsAllowed) {
    // 72 characters is the upper bound: this passes, while the 73-character text in the bad list
    // is refused.
    const std::string text(72, 'K');
    const auto r = Parse({"--firmware", text});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.device.identity.firmware.size(), 72u);
}

TEST(SimOptions, HelpNamesEveryOption) {
    const std::string_view help = HelpText();
    for (const char* name : {"--tcp",
                             "--pty",
                             "--pty-link",
                             "--firmware",
                             "--family",
                             "--model",
                             "--fw-version",
                             "--pixels",
                             "--video-res",
                             "--seed",
                             "--still",
                             "--tick-ms",
                             "--baud",
                             "--silent",
                             "--silent-order",
                             "--delay-ms",
                             "--delay-order",
                             "--bad-header-crc-order",
                             "--bad-data-crc-order",
                             "--error-reply",
                             "--reply-order",
                             "--reply-length",
                             "--fault-count",
                             "--close-after",
                             "--fault-every",
                             "--fault-on",
                             "--fault-kinds",
                             "--log",
                             "--xflash-dump",
                             "--xflash-alter",
                             "--help"}) {
        // A plain substring search: each name only has to appear somewhere in the help text.
        EXPECT_NE(help.find(name), std::string_view::npos) << name;
    }
    // --help is parsed into the help flag.
    EXPECT_TRUE(Parse({"--help"}).options.help);
}

} // namespace
} // namespace korvo::sim
