// calib verify against the simulator: tables and records read back from its XFLASH after a
// write, with the flash left alone, changed behind the program's back, or not readable.
#include "support/ctl_sim_fixture.h"

#include <gtest/gtest.h>

namespace {

using korvo::testing::CtlRun;

// Integration tests of "calib verify" against the simulator. CalibrationFile and HeaderlessFile
// build calibration files from an entry function, and WriteFiles and WriteAll put a MASTER and a
// SLAVE file into the simulator's XFLASH. Each test then runs verify through Ctl and checks its
// exit code, the last stderr line and the detail on stdout. The cases shown use 0 for equal, 1 for
// a difference, 3 for a damaged file or an unreadable flash and 2 for a call without a file.
// CalibrationFile writes a header with Range and Length and then count entries, one per CRLF line.
QByteArray CalibrationFile(int range, int count, int (*value)(int)) {
    QByteArray text = "[HEADER]\r\nValue-A\t1100\r\nValue-B\t2\r\nRange\t" +
                      QByteArray::number(range) + "\r\nValue-C\t3\r\nLength\t" +
                      QByteArray::number(count) + "\r\n[XFLASH]\r\n";
    for (int i = 0; i < count; ++i) {
        text += QByteArray::number(value(i)) + "\r\n";
    }
    return text;
}

// Writes 1024 entries separated by spaces under a bare [XFLASH] line, with no header, which verify
// reports as a table with 0 records.
QByteArray HeaderlessFile(int (*value)(int)) {
    QByteArray text = "[XFLASH]\n";
    for (int i = 0; i < 1024; ++i) {
        text += QByteArray::number(value(i)) + " ";
    }
    return text;
}

// Entries wrap at 65536, for example entry 52 is 364 and entry 100 is 700.
int MasterEntry(int i) {
    return (i * 7) % 65536;
}
int SlaveEntry(int i) {
    return 60000 - i;
}
// MASTER entries 100, 700 and 1000 changed; entries past 1023 never reach the flash.
int ChangedMasterEntry(int i) {
    return (i == 100 || i == 700 || i == 1000 || i > 1023) ? MasterEntry(i) + 1 : MasterEntry(i);
}

class CtlCalibVerifyTest : public korvo::testing::CtlSimFixture {
  protected:
    // Every test needs the file area; a failure here stops the test before any file is written.
    void SetUp() override { ASSERT_TRUE(files_.ok()); }
    void WriteFiles() {
        // The MASTER file has 2048 entries, the SLAVE file 1024.
        ASSERT_TRUE(files_.Write("master.dat", CalibrationFile(8000, 2048, MasterEntry)));
        ASSERT_TRUE(files_.Write("slave.dat", CalibrationFile(9000, 1024, SlaveEntry)));
    }
    CtlRun WriteAll() {
        // --records writes the header values as well as the tables, so verify can compare both.
        return Ctl({"calib", "write", "--records", "--master", files_.Path("master.dat"), "--slave",
                    files_.Path("slave.dat")});
    }
    CtlRun VerifyAll() {
        return Ctl({"calib", "verify", "--master", files_.Path("master.dat"), "--slave",
                    files_.Path("slave.dat")});
    }
};

TEST_F(CtlCalibVerifyTest, WriteThenVerifyIsEqualAndBothShowTheirPages) {
    StartSim();
    WriteFiles();
    const CtlRun write = WriteAll();
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    const CtlRun verify = VerifyAll();
    EXPECT_EQ(verify.exitCode, 0) << verify.err.toStdString();
    EXPECT_EQ(verify.LastErrLine(), "XFLASH verify: equal (2 tables, 2 records)");
    EXPECT_TRUE(verify.out.isEmpty()) << verify.out.toStdString();
    for (int page = 1; page <= 8; ++page) {
        const QByteArray n = QByteArray::number(page);
        EXPECT_TRUE(write.err.contains("XFLASH erase page " + n + " of 8\n")) << page;
        EXPECT_TRUE(write.err.contains("XFLASH write page " + n + " of 8\n")) << page;
        EXPECT_TRUE(verify.err.contains("XFLASH read page " + n + " of 8\n")) << page;
    }
    // Each page's progress stands before that page's step.
    EXPECT_LT(write.err.indexOf("XFLASH write page 3 of 8\n"),
              write.err.indexOf("Write XFLASH OK Addr=0x1400"));
}

TEST_F(CtlCalibVerifyTest, OnlyTheGivenFilesAreComparedAndAHeaderlessFileHasNoRecord) {
    StartSim();
    WriteFiles();
    ASSERT_EQ(WriteAll().exitCode, 0);
    ASSERT_TRUE(files_.Write("plain.dat", HeaderlessFile(MasterEntry)));
    struct Case {
        QStringList args;
        const char* status;
    };
    // Passing one file compares only that table; the headerless file has its table compared but no
    // record.
    const Case cases[] = {
        {{"--master", files_.Path("master.dat")}, "XFLASH verify: equal (1 table, 1 record)"},
        {{"--slave", files_.Path("slave.dat")}, "XFLASH verify: equal (1 table, 1 record)"},
        {{"--master", files_.Path("plain.dat")}, "XFLASH verify: equal (1 table, 0 records)"},
    };
    for (const Case& c : cases) {
        const CtlRun verify = Ctl(QStringList{"calib", "verify"} + c.args);
        EXPECT_EQ(verify.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(verify.LastErrLine(), c.status) << c.args.join(' ').toStdString();
    }
}

// The simulator inverts one word after the Nth block write: the read-back names its place.
TEST_F(CtlCalibVerifyTest, AFlashChangedAfterTheWriteIsFoundAndPlaced) {
    struct Case {
        const char* alteration;
        QByteArray place;
        QByteArray detail;
    };
    // The expected flash value is the written entry with every bit inverted, for example
    // MasterEntry(52) = 364 is read back as 65535 ^ 364.
    const Case cases[] = {
        {"3:0x1234", "MASTER table differs, page 2 entry 52",
         "MASTER table differs at page 2 entry 52 (address 0x1234): expected " +
             QByteArray::number(MasterEntry(52)) + ", flash " +
             QByteArray::number(0xFFFF ^ MasterEntry(52)) + "; 1 of 1024 entries differ\n"},
        {"8:0x19ff", "SLAVE table differs, page 9 entry 2047",
         "SLAVE table differs at page 9 entry 2047 (address 0x19ff): expected 0, flash 65535; 1 "
         "of 1024 entries differ\n"},
        {"8:0x110e", "SLAVE record differs in value A",
         "SLAVE record differs in value A: expected 1100, flash " +
             QByteArray::number(1100 ^ 0xFFFF) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alteration);
        // Each case starts its own simulator with its alteration, so the flash is fresh for every
        // case.
        StartSim({"--xflash-alter", c.alteration});
        WriteFiles();
        ASSERT_EQ(WriteAll().exitCode, 0);
        const CtlRun verify = VerifyAll();
        EXPECT_EQ(verify.exitCode, 1) << verify.err.toStdString();
        EXPECT_EQ(verify.LastErrLine(), "XFLASH verify: " + c.place);
        EXPECT_EQ(verify.out, c.detail);
    }
}

TEST_F(CtlCalibVerifyTest, AFileThatDiffersNamesTheFirstPlaceAndCountsTheRest) {
    StartSim();
    WriteFiles();
    ASSERT_EQ(WriteAll().exitCode, 0);
    // Range 8001 against the written 8000 also makes the record differ, which the detail lists on
    // its second line.
    ASSERT_TRUE(files_.Write("changed.dat", CalibrationFile(8001, 2048, ChangedMasterEntry)));
    const CtlRun verify = Ctl({"calib", "verify", "--master", files_.Path("changed.dat")});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.LastErrLine(), "XFLASH verify: MASTER table differs, page 2 entry 100 (+1)");
    // Entry 100 is expected as 701 from the file but read as 700 from the flash; entries 100, 700
    // and 1000 differ, three in all.
    EXPECT_EQ(verify.out, "MASTER table differs at page 2 entry 100 (address 0x1264): expected " +
                              QByteArray::number(MasterEntry(100) + 1) + ", flash " +
                              QByteArray::number(MasterEntry(100)) +
                              "; 3 of 1024 entries differ\n"
                              "MASTER record differs in range [um]: expected 8001, flash 8000\n");
}

TEST_F(CtlCalibVerifyTest, DamagedFilesAndAnUnreadableFlashExitThree) {
    StartSim();
    WriteFiles();
    // Cutting the file to 500 bytes leaves the table incomplete.
    ASSERT_TRUE(files_.Write("short.dat", CalibrationFile(8000, 2048, MasterEntry).left(500)));
    ASSERT_TRUE(files_.Write("junk.dat", "no calibration here\n"));
    struct Case {
        QStringList args;
        const char* status;
    };
    const Case cases[] = {
        {{"--master", files_.Path("short.dat")}, "No valid calib.-file selected!"},
        {{"--master", files_.Path("master.dat"), "--slave", files_.Path("junk.dat")},
         "No valid calib.-file selected!"},
        {{"--slave", files_.Path("missing.dat")}, "No valid calib.-file selected!"},
    };
    for (const Case& c : cases) {
        const CtlRun verify = Ctl(QStringList{"calib", "verify"} + c.args);
        EXPECT_EQ(verify.exitCode, 3) << c.args.join(' ').toStdString();
        EXPECT_EQ(verify.LastErrLine(), c.status) << c.args.join(' ').toStdString();
    }
    // A damaged file is refused before the sensor is asked anything.
    EXPECT_TRUE(RequestedOrders().isEmpty());

    // A sensor that does not know the read order, or loses the line, gives no verdict.
    for (const char* fault : {"--error-reply", "--reply-length"}) {
        SCOPED_TRACE(fault);
        // Each fault gets its own argument: the error reply takes "183:0", the reply length takes
        // "183:100".
        StartSim({fault, fault == QByteArrayView("--error-reply") ? "183:0" : "183:100"});
        const CtlRun verify = Ctl({"calib", "verify", "--master", files_.Path("master.dat")});
        EXPECT_EQ(verify.exitCode, 3) << verify.err.toStdString();
        // Both faults end with the same read error at the first address that is read.
        EXPECT_EQ(verify.LastErrLine(), "Read XFLASH Error Addr=0x1200");
        EXPECT_TRUE(verify.out.isEmpty());
    }
}

TEST_F(CtlCalibVerifyTest, VerifyNeedsAFile) {
    StartSim();
    for (const QStringList& args :
         {QStringList{"calib", "verify"}, QStringList{"calib", "verify", "--records"},
          QStringList{"calib", "verify", "--master", ""}}) {
        // Verify without a file, with only --records, or with an empty path is a usage error with
        // exit code 2.
        EXPECT_EQ(Ctl(args).exitCode, 2) << args.join(' ').toStdString();
    }
    // Usage errors are caught before any order is sent.
    EXPECT_TRUE(RequestedOrders().isEmpty());
}

} // namespace
