// korvo-ctl against korvo-sim on both links: the commands that need no files.
#include "support/sim_process.h"
#include "support/temp_files.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using korvo::testing::CtlRun;
using korvo::testing::LinkKind;
using korvo::testing::RunCtl;
using korvo::testing::SimProcess;
using korvo::testing::TempFiles;

// Every test in this suite runs once per link kind, and SetUp gives each test its own simulator
// started with "--still", so no state carries over from one test to the next.
class CtlCommandTest : public ::testing::TestWithParam<LinkKind> {
  protected:
    void SetUp() override {
        sim_ = SimProcess::Start(GetParam(), {"--still"});
        // A null pointer means the simulator did not start, and a fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_NE(sim_, nullptr);
    }
    void TearDown() override {
        // A request sent while a reply was still under way would corrupt both.
        EXPECT_EQ(sim_->Stop(), 0) << "overlapping requests";
    }

    // Puts the simulator's link arguments in front of the command words, so every command in the
    // test reaches this test's own simulator.
    CtlRun Ctl(const QStringList& command) { return RunCtl(sim_->CtlLinkArgs() + command); }

    // Owned by the fixture for the whole test; TearDown's Stop returns the simulator's verdict,
    // and zero is the passing value.
    std::unique_ptr<SimProcess> sim_;
};

// Splits on '\n' and drops empty pieces, so a trailing newline adds no line: "a\nb\n" gives two
// lines. A '\r' before a '\n' stays on its line.
QStringList Lines(const QByteArray& text) {
    return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
}

TEST_P(CtlCommandTest, EchoChecksTheLine) {
    const CtlRun run = Ctl({"echo"});
    EXPECT_EQ(run.exitCode, 0);
    // Statuses are compared as exact text, and the last line on stderr is the status.
    EXPECT_EQ(run.LastErrLine(), "Echo Check - Line Ok!");
}

TEST_P(CtlCommandTest, InfoRunsTheWholeDeviceCheck) {
    const CtlRun run = Ctl({"info"});
    EXPECT_EQ(run.exitCode, 0);
    // The check ends with the firmware designation as the status.
    EXPECT_EQ(run.LastErrLine(), "KORVO-DX-8-HUB7-3Q.V4   2014-10-17");
    const QString out = QString::fromUtf8(run.out);
    // Each fragment is searched anywhere in stdout, so the order of lines is not checked. A
    // fragment that ends in "\n" also pins the end of its line; the SLAVE calibration, PARA0 and
    // PARA2 fragments pin only how their line starts.
    for (const char* expected : {
             "Firmware: KORVO-DX-8-HUB7-3Q.V4   2014-10-17\n",
             "Firmware raw text: KORVO-DX-8-HUB7-3Q.V4.05 2014-10-17 MS\n",
             "Family: 402058\n",
             "Model: 801726\n",
             "Sensor info 0: - - -  KORVO-DX-8-HUB7-3Q  - - -\n",
             "Firmware version: 4.05\n",
             "Pixel count: 4096\n",
             "Video full scale: 1024\n",
             "MASTER calibration: A=1055 B=1 C=0 Offset[um]=0 Range[um]=6400 "
             "Slope[um/pix]=1.5625\n",
             "SLAVE calibration: A=1055",
             "PARA0\tEval-Mode=1\tTrigger-Mode=0",
             "PARA2\tPower=",
         }) {
        // On failure the message shows the missing fragment followed by the whole output.
        EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\nin:\n"
                                                               << out.toStdString();
    }
}

TEST_P(CtlCommandTest, TeachPrintsTheTaughtParameterSet) {
    // Unlike info's lines, the taught parameter set is printed with CRLF line ends, so the checks
    // below search for "\r\n".
    const CtlRun run = Ctl({"teach"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.LastErrLine(), "TEACH new setpoint value ... -> Ok!");
    // The still object lies at 1800 (MASTER) and 2300 (SLAVE).
    EXPECT_TRUE(run.out.contains("[PARA1]\r\nPower = ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Teach-Value [pix] = 1800\r\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Teach-Value [pix] = 2300\r\n")) << run.out.toStdString();
}

TEST_P(CtlCommandTest, ResetResetsTheOutputs) {
    const CtlRun run = Ctl({"reset"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.LastErrLine(), "RESET analog/digital output ... -> Ok!");
}

TEST_P(CtlCommandTest, MeasurePrintsOneRecorderRowPerFrame) {
    // Four frames are asked for, and the regex below demands exactly four rows.
    const CtlRun run = Ctl({"measure", "--count", "4"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.LastErrLine(), "Transmission successful - Line Ok!");
    // \A and \z anchor the whole output, so it must be exactly four rows of eight tab-separated
    // signed integers, each ending in CRLF. An extra row, a blank line or a row ending in a bare
    // '\n' fails the match.
    const QRegularExpression rows("\\A(-?\\d+(\\t-?\\d+){7}\\r\\n){4}\\z");
    EXPECT_TRUE(rows.match(QString::fromLatin1(run.out)).hasMatch()) << run.out.toStdString();
    // MA-PIX and SL-PIX of the still object.
    EXPECT_TRUE(run.out.split('\n').first().contains("\t1800\t2300\t")) << run.out.toStdString();
}

TEST_P(CtlCommandTest, VideoPrintsTwoLinesOf128SamplesPerFrame) {
    // Two frames are asked for, and each frame is printed as two lines.
    const CtlRun run = Ctl({"video", "--count", "2"});
    EXPECT_EQ(run.exitCode, 0);
    // This status has two spaces before the dash, while measure's has one; the exact text is
    // compared.
    EXPECT_EQ(run.LastErrLine(), "Transmission successful  - Line Ok!");
    const QStringList lines = Lines(run.out);
    // Two frames of two lines each give four lines; any other count stops the test before samples
    // are indexed.
    ASSERT_EQ(lines.size(), 4);
    for (const QString& line : lines) {
        const QStringList samples = line.split('\t');
        // Each line holds 128 tab-separated samples, so a line of 127 or 129 fails here.
        ASSERT_EQ(samples.size(), 128) << line.toStdString();
        for (const QString& sample : samples) {
            bool ok = false;
            // toInt sets ok to false on any text that is not a whole number, which fails the check
            // even when value comes out as 0.
            const int value = sample.toInt(&ok);
            // 1024 is the "Video full scale" that the info test expects, so each sample must lie
            // in 0..1024 inclusive.
            EXPECT_TRUE(ok && value >= 0 && value <= 1024) << sample.toStdString();
        }
    }
}

TEST_P(CtlCommandTest, CalibReadPrintsBothRecords) {
    const CtlRun run = Ctl({"calib", "read"});
    EXPECT_EQ(run.exitCode, 0);
    // The status reports the address and the byte count of the read, and both records come from
    // that one read.
    EXPECT_EQ(run.LastErrLine(), "Read XFLASH-ADDR: 0x1100 ... Bytes OK: 56");
    const QStringList lines = Lines(run.out);
    // Exactly two non-empty lines: one record per sensor, MASTER first.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("MASTER calibration: A=1055 B=1 C=0 Offset[um]=0"));
    EXPECT_TRUE(lines[1].startsWith("SLAVE calibration: A=1055 B=1 C=0 Offset[um]=0"));
}

TEST_P(CtlCommandTest, BaudChangesTheSensorAndThePort) {
    const CtlRun run = Ctl({"baud", "2"});
    EXPECT_EQ(run.exitCode, 0);
    // The two links report the change differently, so the expected stderr depends on the test
    // parameter.
    if (GetParam() == LinkKind::Tcp) {
        // The server's own line is configured on the server; only the sensor switches.
        EXPECT_EQ(run.LastErrLine(), "Baudrate-change OK!");
    } else {
        // On the serial link the sensor's confirmation is followed by a second status from
        // reopening the port, which becomes the last line.
        EXPECT_TRUE(run.err.contains("Baudrate-change OK!\n"));
        EXPECT_EQ(run.LastErrLine(), "RS232 open-com-port: successful!");
    }
    // A second run with "--baud 2" must pass an echo, which shows that the link answers with the
    // new setting.
    const CtlRun after = Ctl({"--baud", "2", "echo"});
    EXPECT_EQ(after.exitCode, 0);
}

// Runs the suite once per link kind; the generator names each instance "Tcp" or "Pty" instead of a
// parameter index.
INSTANTIATE_TEST_SUITE_P(BothLinks, CtlCommandTest, ::testing::Values(LinkKind::Tcp, LinkKind::Pty),
                         [](const auto& info) {
                             return info.param == LinkKind::Tcp ? "Tcp" : "Pty";
                         });

// The automatic video threshold that a parameter file text gives the sensor of `section`
// ("PARA1" MASTER, "PARA2" SLAVE); -1 when the text has none there.
int AutoThresholdIn(const QByteArray& fileText, const QByteArray& section) {
    // The section is found by its header with CRLF, so "[PARA1]" without "\r\n" after it counts as
    // missing.
    const qsizetype start = fileText.indexOf("[" + section + "]\r\n");
    if (start < 0) {
        return -1;
    }
    // The body ends where the next line starting with '[' begins; when there is none, next is -1
    // and mid takes the rest of the text.
    const qsizetype next = fileText.indexOf("\r\n[", start);
    const QString body = QString::fromLatin1(fileText.mid(start, next < 0 ? -1 : next - start));
    // The key must start a line, because of the leading '\n', and its digits must be followed by
    // CRLF. A non-numeric value does not match, so it also yields -1.
    const auto match = QRegularExpression("\\nVideo-Thd-Auto = (\\d+)\\r\\n").match(body);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The requests in a simulator log, as "order=O param=P length=L".
QStringList RequestsIn(const QByteArray& log) {
    QStringList requests;
    // globalMatch walks the log in order, and group 1 drops the "REQ " prefix, so the list keeps
    // the order in which requests were logged.
    auto it = QRegularExpression("REQ (order=\\d+ param=\\d+ length=\\d+)")
                  .globalMatch(QString::fromUtf8(log));
    while (it.hasNext()) {
        requests << it.next().captured(1);
    }
    return requests;
}

// An empty fixture: the single test starts a simulator for each case itself.
class CtlThresholdTest : public ::testing::TestWithParam<LinkKind> {};

// The save is one bare request with the percentage as its param; the sensor keeps the value as
// its automatic threshold in RAM and EEPROM. A value the sensor refuses changes neither set.
TEST_P(CtlThresholdTest, SaveSendsThePercentAndTheSensorReportsIt) {
    const bool tcp = GetParam() == LinkKind::Tcp;
    // One save attempt: the sensor and percentage as typed, the expected exit code, status and
    // cause (null on success), the request the simulator must log, and the automatic thresholds
    // both reads must show afterwards.
    struct Case {
        const char* sensor;
        const char* percent;
        int exitCode;
        QString status;
        const char* cause;
        const char* request;
        int masterAfter;
        int slaveAfter;
    };
    // A refused save is reported with link-specific wording.
    const QString masterFailed = tcp ? "VTHD-MA Write-Error:Timeout TCP-Server-error!"
                                     : "VTHD-MA Write-Error:Timeout RS232-Line!";
    const QString slaveFailed = tcp ? "VTHD-SL Write-Error:Timeout TCP-Server-error!"
                                    : "VTHD-SL Write-Error:Timeout RS232-Line!";
    const QString masterOk = "SAVE MASTER video-threshold to EEPROM ... -> Ok!";
    const QString slaveOk = "SAVE SLAVE video-threshold to EEPROM ... -> Ok!";
    // Both sensors start with 75 %.
    const Case cases[] = {
        {"master", "60", 0, masterOk, nullptr, "order=13 param=60 length=0", 60, 75},
        {"slave", "40", 0, slaveOk, nullptr, "order=14 param=40 length=0", 75, 40},
        {"slave", "0", 0, slaveOk, nullptr, "order=14 param=0 length=0", 75, 0},
        {"master", "255", 0, masterOk, nullptr, "order=13 param=255 length=0", 255, 75},
        {"master", "256", 1, masterFailed, "error reply, code 0 (order 13)",
         "order=13 param=256 length=0", 75, 75},
        {"slave", "65535", 1, slaveFailed, "error reply, code 0 (order 14)",
         "order=14 param=65535 length=0", 75, 75},
    };
    // Each case gets fresh temp files and a fresh simulator, so both sensors start at 75 % and no
    // saved value carries into the next case.
    for (const Case& c : cases) {
        const std::string shown = std::string(c.sensor) + " " + c.percent;
        TempFiles files;
        ASSERT_TRUE(files.ok());
        // The simulator writes its log to a file in this case's temp directory, and RequestsIn
        // reads that file after Stop.
        auto sim = SimProcess::Start(GetParam(), {"--still", "--log", files.Path("sim.log")});
        ASSERT_NE(sim, nullptr);
        const auto ctl = [&sim](const QStringList& command) {
            return RunCtl(sim->CtlLinkArgs() + command);
        };

        const CtlRun save = ctl({"threshold", "--sensor", c.sensor, c.percent});
        EXPECT_EQ(save.exitCode, c.exitCode) << shown << "\n" << save.err.toStdString();
        EXPECT_EQ(save.LastErrLine(), c.status) << shown;
        // A cause is given only for refused values, and it is the line just above the status.
        if (c.cause != nullptr) {
            EXPECT_EQ(save.ErrLineFromEnd(1), QString("Cause: ") + c.cause) << shown;
        }
        // The sensor answers with its header alone: nothing to print.
        EXPECT_TRUE(save.out.isEmpty()) << shown;

        // EEPROM and RAM are both read back. For example, case "master 60" must show 60 for PARA1
        // and 75 for PARA2 in each, and a refused value must leave 75 for both in each.
        for (const char* source : {"eeprom", "ram"}) {
            const CtlRun get = ctl({"get", "--source", source});
            ASSERT_EQ(get.exitCode, 0) << shown << " " << source;
            EXPECT_EQ(AutoThresholdIn(get.out, "PARA1"), c.masterAfter) << shown << " " << source;
            EXPECT_EQ(AutoThresholdIn(get.out, "PARA2"), c.slaveAfter) << shown << " " << source;
        }
        // The simulator is stopped before its log is read.
        EXPECT_EQ(sim->Stop(), 0) << "overlapping requests";
        // Exactly three requests in this order: the save, then one request for each get, run in
        // the order eeprom, ram. Any retry or extra request fails the comparison.
        EXPECT_EQ(RequestsIn(files.Read("sim.log")),
                  (QStringList{c.request, "order=4 param=0 length=0", "order=2 param=0 length=0"}))
            << shown;
    }
}

// Same per-link naming as the command suite.
INSTANTIATE_TEST_SUITE_P(BothLinks, CtlThresholdTest,
                         ::testing::Values(LinkKind::Tcp, LinkKind::Pty), [](const auto& info) {
                             return info.param == LinkKind::Tcp ? "Tcp" : "Pty";
                         });

// A designation of another product line is refused with its own message.
TEST(CtlDeviceRefusal, InfoRefusesOtherElectronicsAndOutOfWindowFirmware) {
    struct Case {
        QStringList simArgs;
        const char* status;
    };
    // Each case changes one thing about the simulated device: the whole firmware text, or only the
    // version. The last line must be that case's refusal text.
    const Case cases[] = {
        {{"--firmware", "KORVO-QF-8-HUB7-3Q.V4.05 2014-10-17 MS"},
         "Please use KORVO-QF-Rivev software!"},
        {{"--firmware", "VELTORA-8.V4.05 2014-10-17 MS"},
         "Please use VELTORA-Rivev software version!"},
        {{"--fw-version", "399"}, "Please use KORVO-DX-MS-Rivev Ver. 3.xx !"},
        {{"--fw-version", "410"}, "Please use KORVO-DX-MS-Rivev software newer than V4.0 !"},
    };
    for (const Case& c : cases) {
        // A fresh TCP simulator per case; refusal does not depend on the link.
        auto sim = SimProcess::Start(LinkKind::Tcp, c.simArgs);
        ASSERT_NE(sim, nullptr);
        const CtlRun run = RunCtl(sim->CtlLinkArgs() + QStringList{"info"});
        // Each refusal ends with exit status 1, and the failing case's expected text is printed
        // with the failure.
        EXPECT_EQ(run.exitCode, 1) << c.status;
        EXPECT_EQ(run.LastErrLine(), c.status);
    }
}

TEST(CtlDeviceRefusal, Firmware400And409AreAccepted) {
    // 399 and 410 are refused above, while 400 and 409 pass here.
    for (const char* version : {"400", "409"}) {
        auto sim = SimProcess::Start(LinkKind::Tcp, {"--fw-version", version});
        ASSERT_NE(sim, nullptr);
        const CtlRun run = RunCtl(sim->CtlLinkArgs() + QStringList{"info"});
        EXPECT_EQ(run.exitCode, 0) << version;
        // version[2] is the last digit, so the line checked is "Firmware version: 4.00" or
        // "Firmware version: 4.09".
        EXPECT_TRUE(run.out.contains(QByteArray("Firmware version: 4.0") + version[2]))
            << run.out.toStdString();
    }
}

} // namespace

namespace {

// At 9600 baud a video reply needs more than half a second and arrives in many pieces; the
// waits must collect them without giving up early or sending the next request over them.
TEST(CtlPacedLine, VideoAt9600BaudArrivesInPiecesWithinTheWait) {
    // Both link kinds are covered by this one test, each with its own simulator paced at 9600
    // baud.
    for (const LinkKind kind : {LinkKind::Tcp, LinkKind::Pty}) {
        auto sim = SimProcess::Start(kind, {"--baud", "9600"});
        ASSERT_NE(sim, nullptr);
        const CtlRun run =
            RunCtl(sim->CtlLinkArgs() + QStringList{"--baud", "0", "video", "--count", "2"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Two frames of two lines each give four newlines in stdout.
        EXPECT_EQ(run.out.count('\n'), 4);
        EXPECT_EQ(run.LastErrLine(), "Transmission successful  - Line Ok!");
        // A nonzero result would mean a request was sent while the slow reply was still arriving.
        EXPECT_EQ(sim->Stop(), 0) << "overlapping requests";
    }
}

} // namespace
