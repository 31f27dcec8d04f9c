// Usage errors exit 2 before anything is opened: the link options point at a port nobody
// listens on, which would turn any attempt to connect into exit 1 instead.
#include "support/sim_process.h"

#include <gtest/gtest.h>

namespace {

using korvo::testing::CtlRun;
using korvo::testing::RunCtl;

// Every argument list below must be refused as a usage error. That means exit 2, a last stderr
// line starting "korvo-ctl: ", the usage text somewhere on stderr, and nothing on stdout. The
// cases cover link options, unknown options and commands, missing, extra or repeated arguments,
// and numbers that are malformed or out of range.
TEST(CtlUsage, ErrorsExit2WithoutTouchingTheLink) {
    // These are valid link options placed before each command case, so each of those cases can
    // fail only because of the part that follows them.
    const QStringList link{"--tcp", "127.0.0.1:1"};
    // The first cases carry no link prefix and test the link options themselves: a missing value,
    // a host without a port, ports 0 and 70000, COM numbers 0 and 257 (just outside the 1 to 256
    // that SerialDeviceName maps), and --com together with --tcp.
    const QList<QStringList> cases{
        {},
        {"--tcp"},
        {"--tcp", "localhost", "echo"},
        {"--tcp", "127.0.0.1:0", "echo"},
        {"--tcp", "127.0.0.1:70000", "echo"},
        {"--com", "0", "echo"},
        {"--com", "257", "echo"},
        {"--com", "1", "--tcp", "127.0.0.1:1", "echo"},
        {"--bogus", "echo"},
        link + QStringList{"--baud", "5", "echo"},
        link + QStringList{"--baud", "x", "echo"},
        link + QStringList{"frobnicate"},
        link + QStringList{"echo", "extra"},
        link + QStringList{"info", "--count", "1"},
        link + QStringList{"get", "--source", "flash"},
        link + QStringList{"get", "--source"},
        link + QStringList{"get", "-o"},
        link + QStringList{"get", "--source", "ram", "--source", "eeprom"},
        link + QStringList{"send", "file.ini"},
        link + QStringList{"send", "--target", "ram"},
        link + QStringList{"send", "--target", "disk", "file.ini"},
        link + QStringList{"measure", "--count"},
        link + QStringList{"measure", "--count", "0"},
        link + QStringList{"measure", "--count", "-3"},
        link + QStringList{"measure", "--count", "2x"},
        link + QStringList{"video", "--cont", "2"},
        link + QStringList{"video", "--png", ""},
        link + QStringList{"video", "--svg"},
        link + QStringList{"record", "--interval", "1", "--samples", "3"},
        link + QStringList{"record", "-o", "r.dat", "--samples", "3"},
        link + QStringList{"record", "-o", "r.dat", "--interval", "1"},
        link + QStringList{"record", "-o", "r.dat", "--interval", "-1", "--samples", "3"},
        link + QStringList{"record", "-o", "r.dat", "--interval", "nan", "--samples", "3"},
        link + QStringList{"record", "-o", "r.dat", "--interval", "1", "--samples", "40000"},
        link + QStringList{"calib"},
        link + QStringList{"calib", "erase"},
        link + QStringList{"calib", "read", "--records"},
        link + QStringList{"calib", "write"},
        link + QStringList{"calib", "write", "--master"},
        link + QStringList{"threshold"},
        link + QStringList{"threshold", "50"},
        link + QStringList{"threshold", "--sensor", "master"},
        link + QStringList{"threshold", "--sensor", "left", "50"},
        link + QStringList{"threshold", "--sensor", "MASTER", "50"},
        link + QStringList{"threshold", "--sensor", "master", "--sensor", "slave", "50"},
        link + QStringList{"threshold", "--sensor", "master", "50", "60"},
        link + QStringList{"threshold", "--sensor", "master", "-1"},
        link + QStringList{"threshold", "--sensor", "master", "50%"},
        link + QStringList{"threshold", "--sensor", "master", "65536"},
        link + QStringList{"baud"},
        link + QStringList{"baud", "5"},
        link + QStringList{"baud", "1", "2"},
        link + QStringList{"monitor", "--interval", "-1"},
        link + QStringList{"monitor", "--topic", "a"},
        link + QStringList{"monitor", "--no-stdout"},
        link + QStringList{"monitor", "--modbus", "65536"},
        link + QStringList{"monitor", "--modbus", "plc"},
        link + QStringList{"monitor", "--modbus", "h:"},
        link + QStringList{"monitor", "--modbus"},
        link + QStringList{"monitor", "--mqtt", "broker"},
        link + QStringList{"monitor", "--mqtt", "127.0.0.1:1883"},
        link + QStringList{"monitor", "--mqtt", "127.0.0.1:1883", "--topic", "a/#"},
        link + QStringList{"monitor", "--mqtt", "127.0.0.1:1883", "--topic", "a", "--qos", "2"},
        link + QStringList{"monitor", "--mqtt", "127.0.0.1:1883", "--topic", "a", "--queue", "0"},
        link + QStringList{"monitor", "--mqtt", "127.0.0.1:1883", "--topic", "a", "--password-file",
                           "p"},
        link + QStringList{"monitor", "--mqtt", "127.0.0.1:1883", "--topic", "a", "--user", "u",
                           "--password", "secret"},
    };
    // Each case runs its own korvo-ctl process. The joined arguments go with every expectation, so
    // a failing case names itself.
    for (const QStringList& args : cases) {
        const CtlRun run = RunCtl(args);
        const std::string shown = args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 2) << shown;
        // The message must be the last stderr line, so the usage text has to be printed before it
        // and not after.
        EXPECT_TRUE(run.LastErrLine().startsWith("korvo-ctl: ")) << shown;
        EXPECT_TRUE(run.err.contains("Usage: korvo-ctl")) << shown;
        // An empty stdout shows that nothing was printed before the arguments were refused.
        EXPECT_TRUE(run.out.isEmpty()) << shown;
    }
}

// --help is the one request that gets the usage with success. It exits 0, and the text goes to
// stdout rather than stderr, starting with the link-option synopsis.
TEST(CtlUsage, HelpPrintsTheUsageAndSucceeds) {
    const CtlRun run = RunCtl({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("Usage: korvo-ctl [--tcp HOST:PORT | --device PATH | --com N]"));
    // Each fragment is one command line of the usage. It is matched as a substring, so its inner
    // spacing (two spaces after "get") must stay exactly as printed.
    for (const char* command :
         {"echo | info | teach | reset", "get  --source ram|eeprom",
          "send --target ram|eeprom FILE", "measure [--count N]", "video [--count N]",
          "record -o FILE --interval S --samples N",
          "calib read | calib write [--records] [--master FILE] [--slave FILE]", "baud INDEX",
          "threshold --sensor master|slave PERCENT"}) {
        EXPECT_TRUE(run.out.contains(command)) << command;
    }
}

// For measure and video, one above 1000000000 is refused with a message that names the range, and
// the usage line states the same range. The maximum itself passes argument checking.
TEST(CtlUsage, CountStatesItsRealMaximumInTheMessageAndTheUsage) {
    const QStringList link{"--tcp", "127.0.0.1:1"};
    for (const char* command : {"measure", "video"}) {
        const CtlRun over = RunCtl(link + QStringList{command, "--count", "1000000001"});
        EXPECT_EQ(over.exitCode, 2) << command;
        EXPECT_EQ(over.LastErrLine(),
                  "korvo-ctl: --count needs a number of frames from 1 to 1000000000")
            << command;
        // The usage line must give the same bound as the error message, together with the default
        // of 1.
        EXPECT_TRUE(over.err.contains("--count N: 1 to 1000000000 frames, default 1")) << command;
        // The maximum itself is no usage error: the run goes on to the link, which is not there.
        const CtlRun most = RunCtl(link + QStringList{command, "--count", "1000000000"});
        // Exit 1 without the usage text shows the count was accepted and the run failed only when
        // connecting. The stderr text is attached so any other failure can be seen.
        EXPECT_EQ(most.exitCode, 1) << command << ": " << most.err.toStdString();
        EXPECT_FALSE(most.err.contains("Usage: korvo-ctl")) << command;
    }
}

// The percentage is what the order's 16-bit param carries; whether the sensor takes it is the
// sensor's answer, so the largest one goes to the link (which is not there: exit 1).
TEST(CtlUsage, ThresholdNamesTheSensorsAndThePercentRange) {
    const QStringList link{"--tcp", "127.0.0.1:1"};
    // Each row is one threshold argument list. lastLine gives the exact final stderr line when a
    // usage error is expected.
    struct Case {
        QStringList args;
        int exitCode;
        const char* lastLine; // nullptr: not a usage error
    };
    // A missing sensor and an unknown one ("left") give the same message. 65536 is one past 65535
    // and 1.5 is not a whole number, so both are refused, with the offending text echoed after the
    // colon. 0 and 65535 are the two ends of the accepted range and go on to the link.
    const Case cases[] = {
        {{"--sensor", "left", "50"}, 2, "korvo-ctl: threshold needs --sensor master or slave"},
        {{"50"}, 2, "korvo-ctl: threshold needs --sensor master or slave"},
        {{"--sensor", "slave", "65536"},
         2,
         "korvo-ctl: threshold needs a percentage from 0 to 65535: 65536"},
        {{"--sensor", "master", "1.5"},
         2,
         "korvo-ctl: threshold needs a percentage from 0 to 65535: 1.5"},
        {{"--sensor", "slave", "65535"}, 1, nullptr},
        {{"--sensor", "master", "0"}, 1, nullptr},
    };
    for (const Case& c : cases) {
        // Each row is appended after "threshold", so a row lists only what follows the command.
        const CtlRun run = RunCtl(link + QStringList{"threshold"} + c.args);
        const std::string shown = c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << "\n" << run.err.toStdString();
        if (c.lastLine != nullptr) {
            EXPECT_EQ(run.LastErrLine(), c.lastLine) << shown;
        } else {
            // Exit 1 alone does not show the arguments were accepted. The absence of the usage
            // text confirms that the failure came later, at the link.
            EXPECT_FALSE(run.err.contains("Usage: korvo-ctl")) << shown;
        }
    }
}

} // namespace
