// korvo-ctl diff: two parameter sets from RAM, EEPROM or parameter files, against korvo-sim.
#include "support/ctl_sim_fixture.h"

#include <gtest/gtest.h>

namespace {

using korvo::testing::CtlRun;
using korvo::testing::RunCtl;

// Nobody listens here: a command that tried the link would fail.
const QStringList kNoLink{"--tcp", "127.0.0.1:1"};

// Gets files_, StartSim, Ctl and RequestedOrders from CtlSimFixture; tests that compare two files
// never call StartSim.
class CtlDiffTest : public korvo::testing::CtlSimFixture {
  protected:
    // Every test writes temp files, so a temp directory that cannot be made stops the test first.
    void SetUp() override { ASSERT_TRUE(files_.ok()); }
};

TEST_F(CtlDiffTest, TwoFilesNeedNoLink) {
    ASSERT_TRUE(files_.Write("a.ini", "[PARA0]\r\num-Setpoint = 12345\r\nPolarity = 0\r\n"
                                      "[PARA2]\r\nVideo-Thd-Mode = 1\r\nPara9 = 7\r\n"));
    // Keys a file leaves out are the start values.
    ASSERT_TRUE(files_.Write("b.ini", "[PARA0]\r\num-Setpoint = -1\r\n"));
    // Two files that spell the start values differently hold the same set.
    ASSERT_TRUE(files_.Write("c.ini", "[PARA2]\r\nPower = 500\r\n"));
    ASSERT_TRUE(
        files_.Write("d.ini", "; nothing but start values\r\n[PARA0]\r\nEval-Mode = 1\r\n"));
    const QString a = files_.Path("a.ini");
    const QString b = files_.Path("b.ini");

    // Both sets are files, so kNoLink's address is never contacted; any attempt to use the link
    // would fail the run.
    const CtlRun differ = RunCtl(kNoLink + QStringList{"diff", a, b});
    // Exit status 1 means the sets differ.
    EXPECT_EQ(differ.exitCode, 1) << differ.err.toStdString();
    // A header row names the two sets as given, then one row per differing key: key, field label,
    // first value, second value. um-Setpoint 12345 shows as 12.345 mm, and -1 shows as
    // 4294967.295, which is 4294967295 in thousandths.
    EXPECT_EQ(differ.out, ("key\tfield\t" + a + "\t" + b +
                           "\n"
                           "PARA0/Polarity\tPolarity\tINVERSE\tDIRECT\n"
                           "PARA0/um-Setpoint\tSetpoint [mm]\t12.345\t4294967.295\n"
                           "PARA2/Video-Thd-Mode\tSLAVE video-threshold mode\tAUTO\tFIX\n"
                           "PARA2/Para9\tSLAVE Para9 (reserved, on no page)\t7\t0\n")
                              .toUtf8());
    // The count is the number of rows printed above, here four.
    EXPECT_EQ(differ.LastErrLine(), "Parameter sets differ in 4 fields");

    // c.ini writes Power = 500 and d.ini only Eval-Mode = 1 plus a comment; both read as start
    // values, so they are equal.
    const CtlRun equal =
        RunCtl(kNoLink + QStringList{"diff", files_.Path("c.ini"), files_.Path("d.ini")});
    // Equal sets give exit 0 with nothing on stdout, not even the header row.
    EXPECT_EQ(equal.exitCode, 0) << equal.err.toStdString();
    EXPECT_TRUE(equal.out.isEmpty());
    EXPECT_EQ(equal.LastErrLine(), "Parameter sets are equal");
}

TEST_F(CtlDiffTest, RamAgainstEepromAndAgainstAFile) {
    // A fresh simulator, so RAM and EEPROM start out the same.
    StartSim();
    ASSERT_TRUE(files_.Write("set.ini", "[PARA1]\r\nPower = 700\r\nEval-End [pix] = 4000\r\n"));
    const QString set = files_.Path("set.ini");
    const CtlRun same = Ctl({"diff", "ram", "eeprom"});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_TRUE(same.out.isEmpty());

    // The file goes into RAM only, so EEPROM keeps its start values: Power 500, Eval-End 4096.
    ASSERT_EQ(Ctl({"send", "--target", "ram", set}).exitCode, 0);
    const CtlRun differ = Ctl({"diff", "eeprom", "ram"});
    EXPECT_EQ(differ.exitCode, 1) << differ.err.toStdString();
    // The first-named set's value comes first: eeprom's 500 before ram's 700.
    EXPECT_EQ(differ.out, "key\tfield\teeprom\tram\n"
                          "PARA1/Power\tMASTER laser power\t500\t700\n"
                          "PARA1/Eval-End [pix]\tMASTER evaluation end [pix]\t4096\t4000\n");
    // RAM now holds exactly what set.ini says, so the file compares equal.
    const CtlRun file = Ctl({"diff", "ram", set});
    EXPECT_EQ(file.exitCode, 0) << file.err.toStdString();
    // Only the sets are read: no curve, nothing sent.
    EXPECT_EQ(RequestedOrders(), (QStringList{"2", "4", "1", "4", "2", "2"}));
}

TEST_F(CtlDiffTest, ASetThatCannotBeReadIsNoDifference) {
    // One order number is made silent, so the set read that uses it gets no reply.
    StartSim({"--silent-order", "4"});
    ASSERT_TRUE(files_.Write("set.ini", "[PARA1]\r\nPower = 700\r\n"));
    ASSERT_TRUE(files_.Write("garbage.ini", QByteArray("\x00\x01 not an ini file", 18)));

    const CtlRun silent = Ctl({"diff", "ram", "eeprom"});
    // Exit 3 stands for a set that could not be read; it is neither "equal" (0) nor "differ" (1).
    EXPECT_EQ(silent.exitCode, 3);
    EXPECT_TRUE(silent.out.isEmpty());
    EXPECT_EQ(silent.LastErrLine(), "Timeout-RS-232...");
    EXPECT_TRUE(silent.err.contains("Cause: ")) << silent.err.toStdString();

    // A missing file and an unparseable file get the same status, and both runs end with exit 3.
    for (const QString& name : {QString("missing.ini"), QString("garbage.ini")}) {
        const CtlRun file = Ctl({"diff", "ram", files_.Path(name)});
        EXPECT_EQ(file.exitCode, 3) << name.toStdString();
        EXPECT_EQ(file.LastErrLine(), "Parameter not read from file!");
    }
    // eeprom against a file with no server to ask: the run still ends with exit 3.
    const CtlRun noServer = RunCtl(kNoLink + QStringList{"diff", "eeprom", files_.Path("set.ini")});
    EXPECT_EQ(noServer.exitCode, 3) << noServer.err.toStdString();
    // A file that cannot be read is refused before the sensor is asked.
    EXPECT_EQ(RequestedOrders(), (QStringList{"2", "4"}));
}

// One way a file line can fail to be read as written, checked through send and through two diffs.
struct UnreadCase {
    const char* name;
    QByteArray text;   // one good key beside what cannot be read as written
    QByteArray note;   // what stderr says of it, after the file's name
    QString sentValue; // the diff's value of PARA2/Video-Smooth, as send puts it into RAM
};

// A file with something that cannot be read as written is compared as it would be sent, and
// what was left out or changed is named: equal or not, the verdict is no verdict on the file
// as written, so the exit status is that of a set not read.
TEST_F(CtlDiffTest, WhatAFileDoesNotHoldAsWrittenIsNamedAndNeverEqual) {
    // Out-of-range values fall back to a start value, except for Video-Smooth, which wraps to 16
    // bits: 70000 - 65536 = 4464, and -5 + 65536 = 65531. A sentValue of "0" means the
    // file-to-file diff shows no Video-Smooth row.
    const QList<UnreadCase> cases{
        {"non-UTF-8 value",
         "[PARA0]\r\nAverage = 7\xE9"
         "00\r\n",
         "PARA0/Average: \"7\\xE900\" is not a whole number, read as 2", "0"},
        {"beyond 32 bits", "[PARA2]\r\nPower = 99999999999\r\n",
         "PARA2/Power: \"99999999999\" is out of range, read as 500", "0"},
        {"above 65535", "[PARA2]\r\nPower = 70000\r\n",
         "PARA2/Power: \"70000\" is out of range, read as 500", "0"},
        {"negative", "[PARA2]\r\nPower = -5\r\n",
         "PARA2/Power: \"-5\" is out of range, read as 500", "0"},
        {"above the page's limit", "[PARA2]\r\nPower = 1001\r\n",
         "PARA2/Power: \"1001\" is out of range, read as 500", "0"},
        {"above 65535 without a page's limit", "[PARA2]\r\nVideo-Smooth = 70000\r\n",
         "PARA2/Video-Smooth: \"70000\" is out of range, read as 4464", "4464"},
        {"negative without a page's limit", "[PARA2]\r\nVideo-Smooth = -5\r\n",
         "PARA2/Video-Smooth: \"-5\" is out of range, read as 65531", "65531"},
        {"junk line", "[PARA2]\r\nthis is no item\r\n",
         "line 4: line is neither a section, an item nor a comment", "0"},
    };
    // start.ini holds only start values, so its column shows them for every key.
    ASSERT_TRUE(files_.Write("start.ini", "[PARA0]\r\nEval-Mode = 1\r\n"));
    for (const UnreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A simulator is started for each case, so RAM begins with start values before send.
        StartSim();
        // Every case file adds a good key, MASTER Power 700, before the case's text.
        ASSERT_TRUE(files_.Write("odd.ini", "[PARA1]\r\nPower = 700\r\n" + c.text));
        const QString odd = files_.Path("odd.ini");
        // The note as diff prints it: the file's path, a colon, then the note.
        const QByteArray noteLine = odd.toUtf8() + ": " + c.note + "\n";

        // send names it too, a skipped line as it always did.
        const CtlRun send = Ctl({"send", "--target", "ram", odd});
        ASSERT_EQ(send.exitCode, 0) << send.err.toStdString();
        // A note about a skipped line, starting "line ", appears in send's output wrapped in "1
        // line skipped (...)"; other notes appear as noteLine.
        EXPECT_TRUE(send.err.contains(c.note.startsWith("line ")
                                          ? odd.toUtf8() + ": 1 line skipped (" + c.note + ")\n"
                                          : noteLine))
            << send.err.toStdString();

        // What the diff shows of the file is what send put into RAM.
        const CtlRun asSent = Ctl({"diff", "ram", odd});
        // The sets match, but the file was not read as written, so the exit is 3 and not 0.
        EXPECT_EQ(asSent.exitCode, 3) << asSent.err.toStdString();
        EXPECT_TRUE(asSent.out.isEmpty()) << asSent.out.toStdString();
        EXPECT_TRUE(asSent.err.contains(noteLine)) << asSent.err.toStdString();
        EXPECT_EQ(asSent.LastErrLine(),
                  "Parameter sets are equal as read; file not read as written");

        // A diff of two files still prints its rows, while the exit stays 3.
        const CtlRun files = Ctl({"diff", files_.Path("start.ini"), odd});
        EXPECT_EQ(files.exitCode, 3) << files.err.toStdString();
        EXPECT_TRUE(files.err.contains(noteLine)) << files.err.toStdString();
        QByteArray rows = "key\tfield\t" + files_.Path("start.ini").toUtf8() + "\t" + odd.toUtf8() +
                          "\nPARA1/Power\tMASTER laser power\t500\t700\n";
        // Only a wrapped Video-Smooth adds a row; a Power that falls back to 500 reads the same as
        // the start value and adds none.
        if (c.sentValue != "0") {
            rows += "PARA2/Video-Smooth\tSLAVE video smoothing\t0\t" + c.sentValue.toUtf8() + "\n";
        }
        EXPECT_EQ(files.out, rows);
    }
}

TEST_F(CtlDiffTest, EveryLineAndValueOfBothFilesIsNamed) {
    ASSERT_TRUE(files_.Write("a.ini", "[PARA0]\r\nAverage = x\r\nPolarity = 2\r\n"));
    ASSERT_TRUE(files_.Write("b.ini", "junk\r\n[PARA1]\r\nPower = 1\r\nmore junk\r\n"
                                      "Eval-End [pix] = 5000\r\n[PARA2\r\nPower = 2\r\n"));
    const QString a = files_.Path("a.ini");
    const QString b = files_.Path("b.ini");
    const CtlRun run = RunCtl(kNoLink + QStringList{"diff", a, b});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    // Notes come file by file, a's and then b's; within b, line notes come before value notes. The
    // summary names one field because Eval-End 5000 falls back to 4096, which equals the start
    // value, and a's bad PARA0 values become start values.
    EXPECT_EQ(run.err, (a + ": PARA0/Average: \"x\" is not a whole number, read as 2\n" + a +
                        ": PARA0/Polarity: \"2\" is out of range, read as 1\n" + b +
                        ": line 1: line is neither a section, an item nor a comment\n" + b +
                        ": line 4: line is neither a section, an item nor a comment\n" + b +
                        ": line 6: section line without \"]\"\n" + b +
                        ": line 7: item under a section line that was skipped\n" + b +
                        ": PARA1/Eval-End [pix]: \"5000\" is out of range, read as 4096\n"
                        "Parameter sets differ in 1 field; files not read as written\n")
                           .toUtf8());
    // Only Power differs. b's "Power = 2" lies under the broken "[PARA2" header and is skipped, so
    // PARA2 keeps its start values.
    EXPECT_EQ(
        run.out,
        ("key\tfield\t" + a + "\t" + b + "\nPARA1/Power\tMASTER laser power\t500\t1\n").toUtf8());
}

TEST(CtlDiffUsage, TwoSetsOrAUsageError) {
    // No set, one set, three sets, an option diff does not take, and an empty name are each
    // refused as usage.
    for (const QStringList& args :
         {QStringList{"diff"}, QStringList{"diff", "ram"},
          QStringList{"diff", "ram", "eeprom", "x"},
          QStringList{"diff", "--source", "ram", "eeprom"}, QStringList{"diff", "ram", ""}}) {
        const CtlRun run = RunCtl(kNoLink + args);
        // Usage errors end with exit 2, before any link is opened.
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        // The message is prefixed with the program name, and nothing is printed on stdout.
        EXPECT_TRUE(run.LastErrLine().startsWith("korvo-ctl: "));
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
