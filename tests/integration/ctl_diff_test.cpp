// korvo-ctl diff: two parameter sets from RAM, EEPROM or parameter files, against korvo-sim.
#include "support/ctl_sim_fixture.h"

#include <gtest/gtest.h>

namespace {

using korvo::testing::CtlRun;
using korvo::testing::RunCtl;

// Nobody listens here: a command that tried the link would fail.
const QStringList kNoLink{"--tcp", "127.0.0.1:1"};

class CtlDiffTest : public korvo::testing::CtlSimFixture {
  protected:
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

    const CtlRun differ = RunCtl(kNoLink + QStringList{"diff", a, b});
    EXPECT_EQ(differ.exitCode, 1) << differ.err.toStdString();
    EXPECT_EQ(differ.out, ("key\tfield\t" + a + "\t" + b +
                           "\n"
                           "PARA0/Polarity\tPolarity\tINVERSE\tDIRECT\n"
                           "PARA0/um-Setpoint\tSetpoint [mm]\t12.345\t4294967.295\n"
                           "PARA2/Video-Thd-Mode\tSLAVE video-threshold mode\tAUTO\tFIX\n"
                           "PARA2/Para9\tSLAVE Para9 (reserved, on no page)\t7\t0\n")
                              .toUtf8());
    EXPECT_EQ(differ.LastErrLine(), "Parameter sets differ in 4 fields");

    const CtlRun equal =
        RunCtl(kNoLink + QStringList{"diff", files_.Path("c.ini"), files_.Path("d.ini")});
    EXPECT_EQ(equal.exitCode, 0) << equal.err.toStdString();
    EXPECT_TRUE(equal.out.isEmpty());
    EXPECT_EQ(equal.LastErrLine(), "Parameter sets are equal");
}

TEST_F(CtlDiffTest, RamAgainstEepromAndAgainstAFile) {
    StartSim();
    ASSERT_TRUE(files_.Write("set.ini", "[PARA1]\r\nPower = 700\r\nEval-End [pix] = 4000\r\n"));
    const QString set = files_.Path("set.ini");
    const CtlRun same = Ctl({"diff", "ram", "eeprom"});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_TRUE(same.out.isEmpty());

    ASSERT_EQ(Ctl({"send", "--target", "ram", set}).exitCode, 0);
    const CtlRun differ = Ctl({"diff", "eeprom", "ram"});
    EXPECT_EQ(differ.exitCode, 1) << differ.err.toStdString();
    EXPECT_EQ(differ.out, "key\tfield\teeprom\tram\n"
                          "PARA1/Power\tMASTER laser power\t500\t700\n"
                          "PARA1/Eval-End [pix]\tMASTER evaluation end [pix]\t4096\t4000\n");
    const CtlRun file = Ctl({"diff", "ram", set});
    EXPECT_EQ(file.exitCode, 0) << file.err.toStdString();
    // Only the sets are read: no curve, nothing sent.
    EXPECT_EQ(RequestedOrders(), (QStringList{"2", "4", "1", "4", "2", "2"}));
}

TEST_F(CtlDiffTest, ASetThatCannotBeReadIsNoDifference) {
    StartSim({"--silent-order", "4"});
    ASSERT_TRUE(files_.Write("set.ini", "[PARA1]\r\nPower = 700\r\n"));
    ASSERT_TRUE(files_.Write("garbage.ini", QByteArray("\x00\x01 not an ini file", 18)));

    const CtlRun silent = Ctl({"diff", "ram", "eeprom"});
    EXPECT_EQ(silent.exitCode, 3);
    EXPECT_TRUE(silent.out.isEmpty());
    EXPECT_EQ(silent.LastErrLine(), "Timeout-RS-232...");
    EXPECT_TRUE(silent.err.contains("Cause: ")) << silent.err.toStdString();

    for (const QString& name : {QString("missing.ini"), QString("garbage.ini")}) {
        const CtlRun file = Ctl({"diff", "ram", files_.Path(name)});
        EXPECT_EQ(file.exitCode, 3) << name.toStdString();
        EXPECT_EQ(file.LastErrLine(), "Parameter not read from file!");
    }
    const CtlRun noServer = RunCtl(kNoLink + QStringList{"diff", "eeprom", files_.Path("set.ini")});
    EXPECT_EQ(noServer.exitCode, 3) << noServer.err.toStdString();
    // A file that cannot be read is refused before the sensor is asked.
    EXPECT_EQ(RequestedOrders(), (QStringList{"2", "4"}));
}

TEST(CtlDiffUsage, TwoSetsOrAUsageError) {
    for (const QStringList& args :
         {QStringList{"diff"}, QStringList{"diff", "ram"},
          QStringList{"diff", "ram", "eeprom", "x"},
          QStringList{"diff", "--source", "ram", "eeprom"}, QStringList{"diff", "ram", ""}}) {
        const CtlRun run = RunCtl(kNoLink + args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.LastErrLine().startsWith("korvo-ctl: "));
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
