// korvo-ctl commands that read or write files: parameter files and recorder files.
#include "support/ctl_sim_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using korvo::testing::CtlRun;
using korvo::testing::RunCtl;
using korvo::testing::RunCtlWithFileSizeLimit;

class CtlFileTest : public korvo::testing::CtlSimFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(files_.ok());
        StartSim({});
    }
};

TEST_F(CtlFileTest, GetWritesTheParameterFileAndSendTakesItBack) {
    const QString file = files_.Path("pair.ini");
    const CtlRun get = Ctl({"get", "--source", "ram", "-o", file});
    ASSERT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.LastErrLine(), "Parameter-frame received! - Line Ok!");
    EXPECT_TRUE(get.out.isEmpty());
    QByteArray text = files_.Read("pair.ini");
    ASSERT_TRUE(text.startsWith("[PARA0]\r\nEval-Mode = 1\r\nTrigger-Mode = 0\r\n"));
    ASSERT_TRUE(text.contains("um-Setpoint = 10000\r\n\r\n[PARA1]\r\nPower = 500\r\n"));

    // Two edits: Power in PARA1 goes from 500 to 700 and um-Setpoint from 10000 to -1. The exact
    // comparison after the second get needs the device to keep both values as written.
    text.replace("[PARA1]\r\nPower = 500\r\n", "[PARA1]\r\nPower = 700\r\n");
    text.replace("um-Setpoint = 10000", "um-Setpoint = -1");
    ASSERT_TRUE(files_.Write("pair.ini", text));
    const CtlRun send = Ctl({"send", "--target", "ram", file});
    EXPECT_EQ(send.exitCode, 0);
    EXPECT_EQ(send.LastErrLine(), "Transmission successful - Line Ok!");

    const CtlRun again = Ctl({"get", "--source", "ram"});
    EXPECT_EQ(again.exitCode, 0);
    // The output of get, CRLF line ends included, must equal the edited file byte for byte. So
    // send accepts -1 for um-Setpoint and keeps it unchanged.
    EXPECT_EQ(again.out, text);
    // The EEPROM set is a different one.
    const CtlRun eeprom = Ctl({"get", "--source", "eeprom"});
    EXPECT_EQ(eeprom.exitCode, 0);
    EXPECT_TRUE(eeprom.out.contains("[PARA1]\r\nPower = 500\r\n"));
    // One order per command, in turn: get from RAM asks 2, send asks 1, the second get asks 2
    // again, and get from EEPROM asks 4.
    EXPECT_EQ(RequestedOrders(), (QStringList{"2", "1", "2", "4"}));
}

TEST_F(CtlFileTest, SendAppliesTheFileOverTheStartValuesAndSanitises) {
    // Only one key, with a value the pages could not show: the rest are start values.
    ASSERT_TRUE(
        files_.Write("partial.ini", "[PARA0]\r\nEval-Mode = 7\r\n[PARA2]\r\nPower = 640\r\n"));
    ASSERT_EQ(Ctl({"send", "--target", "eeprom", files_.Path("partial.ini")}).exitCode, 0);
    const CtlRun get = Ctl({"get", "--source", "eeprom"});
    ASSERT_EQ(get.exitCode, 0);
    // Eval-Mode 7 from the file reads back as 1, the start value. Power 640 in PARA2 is kept.
    // PARA1, absent from the file, shows its start Power of 500.
    EXPECT_TRUE(get.out.startsWith("[PARA0]\r\nEval-Mode = 1\r\n")) << get.out.toStdString();
    EXPECT_TRUE(get.out.contains("[PARA2]\r\nPower = 640\r\n"));
    EXPECT_TRUE(get.out.contains("[PARA1]\r\nPower = 500\r\n"));
}

// A missing file and a file of binary bytes both end with exit code 1 and the same status line.
// Neither leads to any request to the sensor.
TEST_F(CtlFileTest, SendRefusesAFileItCannotReadAndSendsNothing) {
    for (const QString& name : {QString("missing.ini"), QString("garbage.ini")}) {
        if (name == "garbage.ini") {
            // The length 18 is given because the data begins with a NUL, which would end a plain C
            // string at once. The 18 bytes are the two control bytes, the space and the 15 text
            // characters.
            ASSERT_TRUE(files_.Write(name, QByteArray("\x00\x01 not an ini file", 18)));
        }
        const CtlRun send = Ctl({"send", "--target", "eeprom", files_.Path(name)});
        EXPECT_EQ(send.exitCode, 1) << name.toStdString();
        EXPECT_EQ(send.LastErrLine(), "Parameter not read from file!");
    }
    EXPECT_TRUE(RequestedOrders().isEmpty());
}

// The folder no-dir does not exist, so the file cannot be created. get then fails with 1 and
// leaves nothing at that name.
TEST_F(CtlFileTest, AFileThatCannotBeWrittenIsReported) {
    const CtlRun get = Ctl({"get", "--source", "ram", "-o", files_.Path("no-dir/pair.ini")});
    EXPECT_EQ(get.exitCode, 1);
    EXPECT_EQ(get.LastErrLine(), "Parameter saving to file failed!");
    EXPECT_FALSE(files_.Exists("no-dir/pair.ini"));
}

TEST_F(CtlFileTest, RecordWritesTheMainHeaderAndOneRowPerSample) {
    // The setpoint line shows the setpoint only in relative mode.
    ASSERT_TRUE(
        files_.Write("relative.ini", "[PARA0]\r\nMeasurement-Mode = 1\r\num-Setpoint = 12345\r\n"));
    ASSERT_EQ(Ctl({"send", "--target", "ram", files_.Path("relative.ini")}).exitCode, 0);
    // rec.dat gets old content first. The date pattern below is anchored at the file's very start,
    // so a match shows the file was replaced, not appended to.
    ASSERT_TRUE(files_.Write("rec.dat", "old content that must go\r\n"));

    QElapsedTimer elapsed;
    elapsed.start();
    const CtlRun run =
        Ctl({"record", "-o", files_.Path("rec.dat"), "--interval", "0.1", "--samples", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Five samples on a 0.1 s grid span at least 0.4 s.
    EXPECT_GE(elapsed.elapsed(), 400);
    EXPECT_EQ(run.LastErrLine(), "Transmission successful - Line Ok!");

    const QByteArray file = files_.Read("rec.dat");
    // Date and time vary from run to run, so only their form is checked: dd-dd-dddd and hh:mm:ss,
    // each line ended by CRLF, from the first byte of the file.
    const QRegularExpression dateTime("\\ADate:\\t\\d\\d-\\d\\d-\\d{4}\\r\\nTime:\\t"
                                      "\\d\\d:\\d\\d:\\d\\d\\r\\n");
    EXPECT_TRUE(dateTime.match(QString::fromLatin1(file)).hasMatch()) << file.toStdString();
    // Everything from Time-Increment on is fixed for this run and is compared byte for byte.
    const QByteArray rest = file.mid(file.indexOf("Time-Increment"));
    // 0xB5 is the micro sign of Windows-1252.
    const QByteArray header =
        "Time-Increment[s]:\t0.1\r\n"
        "Number of Samples:\t5\r\n"
        "Setpoint-Value [\xB5m]:\t12345\r\n"
        "Slope-MA [\xB5m/pix]:\t25\r\n"
        "Slope-SL [\xB5m/pix]:\t25\r\n"
        "Range-Master [\xB5m]:\t6400\r\n"
        "Range-Slave [\xB5m]:\t6400\r\n"
        "MA[\xB5m]\tSL[\xB5m]\tVAL[\xB5m]\tMA-E\tSL-E\tMA-PIX\tSL-PIX\tVAL-PIX\r\n";
    ASSERT_TRUE(rest.startsWith(header)) << rest.toStdString();
    const QByteArray rows = rest.mid(header.size());
    // Exactly five rows, then the end of the file. The first three columns may be negative and the
    // error columns may not. MA-PIX and SL-PIX must be 1800 and 2300 in every row.
    const QRegularExpression fiveRows("\\A(-?\\d+\\t-?\\d+\\t-?\\d+\\t\\d+\\t\\d+\\t1800\\t2300\\t"
                                      "\\d+\\r\\n){5}\\z");
    EXPECT_TRUE(fiveRows.match(QString::fromLatin1(rows)).hasMatch()) << rows.toStdString();
    // The orders are 1 for the send, then 2 and 24 for the header's values, then one 8 per sample,
    // five in all.
    EXPECT_EQ(RequestedOrders(), (QStringList{"1", "2", "24", "8", "8", "8", "8", "8"}));
}

// Rows written before the link failed must stay in the file, each one complete up to its CRLF.
TEST_F(CtlFileTest, ARecordingCutShortKeepsTheRowsSoFar) {
    // Frame and records, then two measurements, then the server hangs up.
    StartSim({"--close-after", "4"});
    const CtlRun run =
        Ctl({"record", "-o", files_.Path("rec.dat"), "--interval", "0", "--samples", "10"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.LastErrLine(), "TCP-Server-error!");
    const QByteArray file = files_.Read("rec.dat");
    // 9 is the length of "VAL-PIX\r\n", the end of the column line, so rows holds only the sample
    // rows.
    const QByteArray rows = file.mid(file.indexOf("VAL-PIX\r\n") + 9);
    EXPECT_EQ(rows.count("\r\n"), 2) << file.toStdString();
    EXPECT_TRUE(rows.endsWith("\r\n"));
    // The count of the rows kept, for whoever restarts the recording.
    EXPECT_TRUE(run.err.contains("SAMPLES: 2\n")) << run.err.constData();
}

TEST_F(CtlFileTest, RecordShowsItsProgressOnATerminalAndAlwaysEndsWithTheCount) {
    const QStringList record{"record",    "-o", files_.Path("rec.dat"), "--interval", "0",
                             "--samples", "4"};
    // Into a pipe, as in a script's log: no progress lines, the count before the status.
    const CtlRun piped = Ctl(record);
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    // Progress lines contain "of 4", so their absence shows progress is left out when stderr is a
    // pipe.
    EXPECT_FALSE(piped.err.contains("of 4")) << piped.err.toStdString();
    // ErrLineFromEnd(1) is the line just above the last status line, so the count must come
    // directly before the status.
    EXPECT_EQ(piped.ErrLineFromEnd(1), "SAMPLES: 4");

    // On a terminal (script(1) gives the run a pseudo-terminal): each step overwrites the last.
    QStringList command{KORVO_CTL_PATH};
    // The same record command, with the simulator's link options in front, joined into one shell
    // line for script to run.
    command += sim_->CtlLinkArgs() + record;
    QProcess terminal;
    // For script, -q keeps its own messages out, -e passes on the child's exit code and -c gives
    // the command. /dev/null discards the typescript, so stdout holds just what the terminal
    // showed.
    terminal.start("script", {"-qec", command.join(' '), "/dev/null"});
    ASSERT_TRUE(terminal.waitForFinished(60000));
    EXPECT_EQ(terminal.exitCode(), 0);
    const QByteArray shown = terminal.readAllStandardOutput();
    // Each step starts with a carriage return, so it overwrites the step before. The last step
    // ends with ESC [K, which erases the rest of that line.
    for (const char* step : {"\rsample 1 of 4, ", "\rsample 2 of 4, ", "\rsample 3 of 4, ",
                             "\rsample 4 of 4, 0:00 left\x1b[K"}) {
        EXPECT_TRUE(shown.contains(step)) << step << " in " << shown.toStdString();
    }
    // The count starts a line of its own below the last step.
    EXPECT_TRUE(shown.contains("0:00 left\x1b[K\r\nSAMPLES: 4\r\n")) << shown.toStdString();
}

// The simulator leaves order 24 unanswered, so reading the header's values times out. The run
// fails and leaves no rec.dat.
TEST_F(CtlFileTest, RecordWritesNoFileWhenTheHeaderSourcesCannotBeRead) {
    StartSim({"--silent-order", "24"});
    const CtlRun run =
        Ctl({"record", "-o", files_.Path("rec.dat"), "--interval", "0", "--samples", "3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.LastErrLine(), "CALIB-Read-Error:Timeout TCP-Server-error!");
    EXPECT_FALSE(files_.Exists("rec.dat"));
}

// What stands at a name, for telling whether a refused write left it alone.
QString Shape(const QString& path) {
    // Shape returns "link to <target>, " for a symbolic link. It then adds "nothing" when stat
    // fails, or else the file type bits and the size. stat follows links, so a dangling link gives
    // "link to ..., nothing".
    struct stat st {};
    const QFileInfo info(path);
    const QString link = info.isSymLink() ? "link to " + info.symLinkTarget() + ", " : QString();
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return link + "nothing";
    }
    // S_IFMT masks st_mode down to the type, which is printed in octal, for example 10000 for a
    // FIFO or 40000 for a folder.
    return link + QString::number(st.st_mode & S_IFMT, 8) + ", " + QString::number(st.st_size);
}

// Four names that are not regular files. Both record and get must refuse each one with the same
// reason and leave it exactly as it was.
TEST_F(CtlFileTest, OutputGoesOnlyToRegularFilesOrNewNamesAndNothingElseIsTouched) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(files_.Path("fifo.dat")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(files_.Path("")).mkdir("folder.dat"));
    // Links, so that a writer that wrongly replaced the name would replace only the link.
    ASSERT_TRUE(QFile::link("/dev/full", files_.Path("full.dat")));
    // A dangling link: its target nowhere.dat does not exist, and neither command may create it.
    ASSERT_TRUE(QFile::link(files_.Path("nowhere.dat"), files_.Path("dangling.dat")));
    struct Case {
        const char* name;
        const char* kind;
    };
    for (const Case c :
         {Case{"fifo.dat", "a FIFO (named pipe)"}, Case{"folder.dat", "a folder"},
          Case{"full.dat", "a device"}, Case{"dangling.dat", "a link that ends nowhere"}}) {
        const QString path = files_.Path(c.name);
        const QString before = Shape(path);
        // The expected reason names the path as encoded for the file system, followed by the kind
        // from the case.
        const QByteArray why = "cannot write to " + QFile::encodeName(path) + ": it is " + c.kind +
                               ", not a regular file\n";
        const CtlRun record = Ctl({"record", "-o", path, "--interval", "0", "--samples", "2"});
        EXPECT_EQ(record.exitCode, 1) << c.name;
        EXPECT_EQ(record.LastErrLine(), "Recorder file is not a regular file - not written!");
        EXPECT_TRUE(record.err.contains(why)) << record.err.toStdString();
        const CtlRun get = Ctl({"get", "--source", "ram", "-o", path});
        EXPECT_EQ(get.exitCode, 1) << c.name;
        EXPECT_EQ(get.LastErrLine(), "Parameter saving to file failed!");
        EXPECT_TRUE(get.err.contains(why)) << get.err.toStdString();
        // Shape matching before and after shows that neither command replaced, removed or wrote to
        // the name.
        EXPECT_EQ(Shape(path), before) << c.name;
    }
    // Writing through the dangling link would have created nowhere.dat.
    EXPECT_FALSE(files_.Exists("nowhere.dat"));
    // Refused before anything was asked of the sensor.
    EXPECT_TRUE(RequestedOrders().isEmpty());
}

// A symbolic link to a regular file is accepted. Both commands write into the target and leave the
// link in place.
TEST_F(CtlFileTest, ALinkToARegularFileIsWrittenThroughAndStaysALink) {
    ASSERT_TRUE(files_.Write("target.dat", "old content that must go\r\n"));
    ASSERT_TRUE(QFile::link(files_.Path("target.dat"), files_.Path("link.dat")));
    const CtlRun run =
        Ctl({"record", "-o", files_.Path("link.dat"), "--interval", "0", "--samples", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(files_.Path("link.dat")).isSymLink());
    const QByteArray file = files_.Read("target.dat");
    // target.dat now starts with the recorder header, so its old content is gone.
    EXPECT_TRUE(file.startsWith("Date:\t")) << file.toStdString();
    // Two rows follow the column line, one per sample.
    EXPECT_EQ(file.mid(file.indexOf("VAL-PIX\r\n") + 9).count("\r\n"), 2);

    ASSERT_EQ(Ctl({"get", "--source", "ram", "-o", files_.Path("link.dat")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo(files_.Path("link.dat")).isSymLink());
    // get then overwrites the same target, through the link, with the parameter file.
    EXPECT_TRUE(files_.Read("target.dat").startsWith("[PARA0]\r\n"));
}

// Records two samples without a limit to learn the size of a file with its header and two rows.
// Then it reruns with nine samples under a file size limit of exactly that many bytes.
TEST_F(CtlFileTest, ARecordingOnAFullDiskStopsAfterThreeFailedRowsAndKeepsWhatWasWritten) {
    // Room for the header and a row or two, the way a disk fills during a recording.
    const QString path = files_.Path("rec.dat");
    ASSERT_EQ(Ctl({"record", "-o", path, "--interval", "0", "--samples", "2"}).exitCode, 0);
    const QByteArray roomy = files_.Read("rec.dat");
    const qsizetype header = roomy.indexOf("VAL-PIX\r\n") + 9;
    // indexOf gives -1 when the column line is missing, which makes header 8, and header is 9 if
    // the line stood at the file's start. More than 9 means it was found after the date lines.
    ASSERT_GT(header, 9);
    // Under the limit the third row can no longer be written. The expected status says three rows
    // failed before the recorder stopped, with the kept count in SAMPLES.
    const CtlRun full = RunCtlWithFileSizeLimit(
        sim_->CtlLinkArgs() +
            QStringList{"record", "-o", path, "--interval", "0", "--samples", "9"},
        roomy.size());
    ASSERT_TRUE(full.finished);
    EXPECT_EQ(full.exitCode, 1);
    const QRegularExpression closing(
        "\\ARecorder stopped: write failed! SAMPLES: (\\d+), rows not written: 3\\z");
    const auto match = closing.match(full.LastErrLine());
    ASSERT_TRUE(match.hasMatch()) << full.err.toStdString();
    const QByteArray file = files_.Read("rec.dat");
    const QByteArray rows = file.mid(header);
    EXPECT_GE(match.captured(1).toInt(), 1);
    // The reported count must match the rows actually found in the file, and the last row must be
    // complete.
    EXPECT_EQ(rows.count("\r\n"), match.captured(1).toInt()) << file.toStdString();
    EXPECT_TRUE(rows.endsWith("\r\n"));
    EXPECT_EQ(match.captured(1).toInt(), 2) << "room was left for two rows";
    // The headers are compared from the Setpoint line on. Date, Time and Number of Samples (2
    // against 9) differ between the two runs.
    EXPECT_EQ(file.left(header).mid(file.indexOf("Setpoint")),
              roomy.left(header).mid(roomy.indexOf("Setpoint")));
}

// The name is looked at before the sensor is asked for the header's values; a slow sensor keeps
// the command waiting, and meanwhile something else is put at the name. What was checked is
// not what is there any more: it must be neither removed nor fed.
TEST_F(CtlFileTest, ANameThatChangesDuringASlowExchangeIsNeitherRemovedNorFed) {
    // Each case puts a different non-regular kind at the name while the command waits.
    struct Case {
        const char* kind;
        std::function<bool(const QString&)> put;
    };
    for (const Case& c : {Case{"a FIFO (named pipe)",
                               [](const QString& p) {
                                   return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0;
                               }},
                          Case{"a folder", [](const QString& p) { return QDir().mkdir(p); }}}) {
        SCOPED_TRACE(c.kind);
        // The simulator holds its reply to order 2 for 1000 ms, which gives the test time to swap
        // the name.
        StartSim({"--delay-ms", "1000", "--delay-order", "2"});
        const QString path = files_.Path("rec.dat");
        QFile::remove(path); // the FIFO of the case before
        // Removes the folder a previous case may have left at this name.
        QDir(path).removeRecursively();
        // A regular file at the name, which the command checks and accepts before its first
        // request.
        ASSERT_TRUE(files_.Write("rec.dat", "an earlier recording\r\n"));
        QProcess ctl;
        korvo::testing::StartCtl(ctl, sim_->CtlLinkArgs() + QStringList{"record", "-o", path,
                                                                        "--interval", "0",
                                                                        "--samples", "2"});
        QElapsedTimer waited;
        waited.start();
        // Polls the simulator's log every 10 ms, for up to 10 s, until order 2 has been requested.
        // By then the name check is already past.
        while (!files_.Read("sim.log").contains("REQ order=2") && waited.elapsed() < 10000) {
            QThread::msleep(10);
        }
        ASSERT_TRUE(files_.Read("sim.log").contains("REQ order=2"));
        // The regular file is removed and replaced by the case's kind while the reply is still
        // held back.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(c.put(path));
        // Shape is taken now, before the command goes on, and must still hold after it ends.
        const QString before = Shape(path);
        const CtlRun record = korvo::testing::FinishCtl(ctl);
        ASSERT_TRUE(record.finished);
        EXPECT_EQ(record.exitCode, 1);
        EXPECT_EQ(record.LastErrLine(), "Recorder file is not a regular file - not written!");
        // A second check finds the new kind and names it. Shape staying equal means the FIFO was
        // not written to and the folder was not removed.
        EXPECT_TRUE(record.err.contains(QByteArray("it is ") + c.kind)) << record.err.toStdString();
        EXPECT_EQ(Shape(path), before);
    }
}

// With a limit of 20 bytes not even the header fits. The run fails and no rec.dat remains, not
// even a partial one.
TEST_F(CtlFileTest, AHeaderThatDoesNotFitLeavesNoFileBehind) {
    const CtlRun full = RunCtlWithFileSizeLimit(
        sim_->CtlLinkArgs() + QStringList{"record", "-o", files_.Path("rec.dat"), "--interval", "0",
                                          "--samples", "3"},
        20);
    ASSERT_TRUE(full.finished);
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(full.LastErrLine().startsWith("Recorder file cannot be written: "));
    EXPECT_FALSE(files_.Exists("rec.dat"));
}

} // namespace

namespace {

// A calibration file in the header form with a table of `count` values.
QByteArray CalibrationFile(int a, int b, int range, int c, int count, int (*value)(int)) {
    // Builds a [HEADER] section of tab-separated names and values, with Length set to count. Then
    // comes the [XFLASH] section with value(i) on its own CRLF line for i from 0 to count-1.
    QByteArray text = "[HEADER]\r\nValue-A\t" + QByteArray::number(a) + "\r\nValue-B\t" +
                      QByteArray::number(b) + "\r\nRange\t" + QByteArray::number(range) +
                      "\r\nValue-C\t" + QByteArray::number(c) + "\r\nLength\t" +
                      QByteArray::number(count) + "\r\n[XFLASH]\r\n";
    for (int i = 0; i < count; ++i) {
        text += QByteArray::number(value(i)) + "\r\n";
    }
    return text;
}

// Master values rise in steps of 7. For i up to 2047 the largest is 14329, so the modulo never
// wraps here.
int MasterEntry(int i) {
    return (i * 7) % 65536;
}
// Slave values fall from 60000 to 57953 over 2048 entries. All fit in 16 bits and lie above every
// master value, so the two halves cannot be confused.
int SlaveEntry(int i) {
    return 60000 - i;
}

// The 16-bit word the XFLASH dump holds at a word address (the dump starts at 0x1000).
int DumpWord(const QByteArray& dump, int address) {
    // Converts a word address to a byte offset at two bytes per word. For example, 0x1205 gives
    // 0x205 * 2 = 1034.
    const int at = (address - 0x1000) * 2;
    // Little-endian, low byte first. The unsigned char casts keep bytes of 0x80 and above from
    // turning negative before they are combined.
    return static_cast<unsigned char>(dump[at]) | static_cast<unsigned char>(dump[at + 1]) << 8;
}

// The simulator mirrors its XFLASH memory into xflash.bin. Two valid 2048-value files are ready as
// master.dat and slave.dat.
class CtlCalibrationTest : public CtlFileTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(files_.ok());
        StartSim({"--xflash-dump", files_.Path("xflash.bin")});
        ASSERT_TRUE(
            files_.Write("master.dat", CalibrationFile(1100, 2, 8000, 3, 2048, MasterEntry)));
        ASSERT_TRUE(files_.Write("slave.dat", CalibrationFile(1200, 4, 9000, 5, 2048, SlaveEntry)));
    }
};

TEST_F(CtlCalibrationTest, WriteSendsRecordsAndTablesAndReadShowsThem) {
    const CtlRun write = Ctl({"calib", "write", "--records", "--master", files_.Path("master.dat"),
                              "--slave", files_.Path("slave.dat")});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    // Pages 2 to 9 are each erased and then written at 0x1<page>00, for example page 2 at 0x1200
    // and page 9 at 0x1900.
    for (int page = 2; page <= 9; ++page) {
        EXPECT_TRUE(
            write.err.contains("Erase XFLASH-PAGE" + QByteArray::number(page) + " -> Ok!\n"))
            << page;
        EXPECT_TRUE(
            write.err.contains("Write XFLASH OK Addr=0x1" + QByteArray::number(page) + "00\n"))
            << page;
    }
    // The write of page 9 is the last status line, with no summary after it.
    EXPECT_EQ(write.LastErrLine(), "Write XFLASH OK Addr=0x1900");

    const CtlRun read = Ctl({"calib", "read"});
    ASSERT_EQ(read.exitCode, 0);
    // Header values from the files; offset and slope as the sensor held them.
    EXPECT_EQ(read.out, "MASTER calibration: A=1100 B=2 C=3 Offset[um]=0 Range[um]=8000 "
                        "Slope[um/pix]=1.5625\n"
                        "SLAVE calibration: A=1200 B=4 C=5 Offset[um]=0 Range[um]=9000 "
                        "Slope[um/pix]=1.5625\n");

    const QStringList orders = RequestedOrders();
    // The order sequence must be exactly: 24, then 23 twice, then eight 180 and eight 182 (as many
    // of each as pages), and a final 24.
    QStringList expected{"24", "23", "23"};
    for (int i = 0; i < 8; ++i) {
        expected << "180";
    }
    for (int i = 0; i < 8; ++i) {
        expected << "182";
    }
    expected << "24";
    EXPECT_EQ(orders, expected);

    // MASTER entries 0 to 1023 in pages 2 to 5, SLAVE entries 1024 to 2047 in pages 6 to 9.
    const QByteArray dump = files_.Read("xflash.bin");
    // 8192 bytes are 4096 words, covering word addresses 0x1000 to 0x1FFF.
    ASSERT_EQ(dump.size(), 8192);
    // Checks every 101st entry, from 0 to 1010, in both halves. The last word of each half is
    // checked separately below.
    for (int i = 0; i < 1024; i += 101) {
        EXPECT_EQ(DumpWord(dump, 0x1200 + i), MasterEntry(i)) << i;
        EXPECT_EQ(DumpWord(dump, 0x1600 + i), SlaveEntry(1024 + i)) << i;
    }
    // 0x15FF is 0x1200 + 1023, the last master word. 0x19FF holds slave entry 2047.
    EXPECT_EQ(DumpWord(dump, 0x15FF), MasterEntry(1023));
    EXPECT_EQ(DumpWord(dump, 0x19FF), SlaveEntry(2047));
}

// With only a master file, the slave pages from 0x1600 on are still written, and they receive
// zeros.
TEST_F(CtlCalibrationTest, WithoutASlaveFileItsPagesReceiveZeros) {
    const CtlRun write = Ctl({"calib", "write", "--master", files_.Path("master.dat")});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    sim_->Stop();
    const QByteArray dump = files_.Read("xflash.bin");
    ASSERT_EQ(dump.size(), 8192);
    EXPECT_EQ(DumpWord(dump, 0x1200 + 5), MasterEntry(5));
    // Slave entry 5 and the very last word, 0x19FF, both read 0.
    EXPECT_EQ(DumpWord(dump, 0x1600 + 5), 0);
    EXPECT_EQ(DumpWord(dump, 0x19FF), 0);
}

// Each case lacks a usable master file or has a bad slave file, and every run must fail with exit
// code 1.
TEST_F(CtlCalibrationTest, NothingIsWrittenWithoutAValidMasterFile) {
    // Keeping 400 bytes keeps the whole header but cuts the table far short of its 2048 values.
    ASSERT_TRUE(
        files_.Write("short.dat", CalibrationFile(1, 1, 1, 1, 2048, MasterEntry).left(400)));
    struct Case {
        QStringList args;
        const char* status;
    };
    // Without any master file the status is "No valid calibration file selected!". A master or
    // slave file that cannot be read gives "No valid calib.-file selected!".
    const Case cases[] = {
        {{"--slave", files_.Path("slave.dat")}, "No valid calibration file selected!"},
        {{"--records", "--slave", files_.Path("slave.dat")}, "No valid calibration file selected!"},
        {{"--master", files_.Path("short.dat")}, "No valid calib.-file selected!"},
        {{"--records", "--master", files_.Path("missing.dat")}, "No valid calib.-file selected!"},
        {{"--master", files_.Path("master.dat"), "--slave", files_.Path("short.dat")},
         "No valid calib.-file selected!"},
    };
    for (const Case& c : cases) {
        const CtlRun write = Ctl(QStringList{"calib", "write"} + c.args);
        EXPECT_EQ(write.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(write.LastErrLine(), c.status) << c.args.join(' ').toStdString();
    }
    // At most the records were read; nothing was erased or written.
    for (const QString& order : RequestedOrders()) {
        EXPECT_EQ(order, "24");
    }
}

// The reason goes to a terminal: no raw byte of the file or of its name, and a byte-order
// mark is named.
TEST_F(CtlCalibrationTest, AnInvalidFileIsNamedWithoutItsRawBytes) {
    struct Case {
        QString name;
        QByteArray text;
        QString shownName;
        QByteArray reason;
    };
    // Raw bytes must show as \xNN escapes. latin1.dat begins with two 0xE9 bytes. bom.dat is a
    // valid file behind the UTF-8 byte-order mark EF BB BF. The third name holds ESC [2J, a
    // terminal clear-screen sequence.
    const Case cases[] = {
        {"latin1.dat", "\xE9\xE9[HEADER]\r\n", "latin1.dat",
         "line 1: \"\\xE9\\xE9[HEADER]\" where \"[XFLASH]\" belongs"},
        {"bom.dat", "\xEF\xBB\xBF" + CalibrationFile(1100, 2, 8000, 3, 2048, MasterEntry),
         "bom.dat",
         "line 1: starts with a byte-order mark, where \"[HEADER]\" or \"[XFLASH]\" "
         "belongs"},
        {"esc\x1B[2J.dat", "[XFLASH]\r\n1 \xFF\r\n", "esc\\x1B[2J.dat",
         "line 2: table value \"\\xFF\" is not an integer from 0 to 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownName.toStdString());
        ASSERT_TRUE(files_.Write(c.name, c.text));
        const CtlRun write = Ctl({"calib", "write", "--master", files_.Path(c.name)});
        EXPECT_EQ(write.exitCode, 1);
        EXPECT_EQ(write.LastErrLine(), "No valid calib.-file selected!");
        // The reason follows the path and ": ", and the path itself uses the escaped form of the
        // name.
        EXPECT_TRUE(write.err.contains(files_.Path(c.shownName).toUtf8() + ": " + c.reason + "\n"))
            << write.err.toStdString();
        // Every stderr byte must be printable ASCII or a newline. Where char is signed, bytes of
        // 0x80 and above are negative and fail this check too.
        EXPECT_TRUE(std::all_of(write.err.begin(), write.err.end(), [](char byte) {
            return byte >= 0x20 || byte == '\n';
        })) << write.err.toStdString();
    }
}

TEST_F(CtlCalibrationTest, FailedStepsDoNotStopTheSequenceButFailTheRun) {
    // The simulator answers order 180 with an error reply. The sequence still runs on to page 9's
    // write, and the run ends with 8 of 16 steps failed.
    StartSim({"--error-reply", "180:25", "--xflash-dump", files_.Path("xflash.bin")});
    const CtlRun write = Ctl({"calib", "write", "--master", files_.Path("master.dat")});
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.LastErrLine(), "XFLASH write: 8 of 16 steps failed!");
    EXPECT_TRUE(write.err.contains("Erase-Error:Timeout TCP-Server-error!\n"));
    EXPECT_TRUE(write.err.contains("Write XFLASH OK Addr=0x1900\n"));
}

} // namespace
