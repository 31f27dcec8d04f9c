// korvo-ctl stats and convert: recorder files from disk, written by our own recorder code and
// by korvo-ctl record against korvo-sim.
#include "recorder/recorder_file.h"
#include "support/sim_process.h"
#include "support/temp_files.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

namespace {

using korvo::testing::CtlRun;
using korvo::testing::LinkKind;
using korvo::testing::RunCtl;
using korvo::testing::SimProcess;
using korvo::testing::TempFiles;
namespace recorder = korvo::recorder;

// Only the measured value and the combined position are set, so any other field the writer puts in
// a row keeps its default.
korvo::measure::MeasurementFrame FrameWithValue(std::int32_t valueUm) {
    korvo::measure::MeasurementFrame frame;
    frame.SetMeasValueUm(valueUm);
    frame.SetCombinedPos(4096);
    return frame;
}

// A recording by the touch page and one appended by the main page, as our writer makes them.
bool WriteRecording(const QString& path, const QList<std::int32_t>& first,
                    const QList<std::int32_t>& second) {
    // Each append is chained with &&, so the first failure skips all later appends and the
    // function returns false.
    recorder::RecorderFileWriter writer(path.toStdString());
    const auto frame = korvo::params::ParameterFrame::StartValues();
    const auto record = korvo::calib::CalibrationRecord::StartValues();
    bool ok = writer.AppendHeader(recorder::RecorderHeaderVariant::Touch,
                                  {"12-31-2024", "23:59:59", 0.5, 0}, frame, record, record);
    for (const std::int32_t v : first) {
        ok = ok && writer.AppendRow(FrameWithValue(v));
    }
    ok = ok && writer.AppendHeader(recorder::RecorderHeaderVariant::Main,
                                   {"01-01-2025", "08:00:00", 2, 7}, frame, record, record);
    for (const std::int32_t v : second) {
        ok = ok && writer.AppendRow(FrameWithValue(v));
    }
    return ok;
}

// Both fields are in millimetres, as Independent returns them.
struct Figures {
    double mean = 0;
    double s = 0;
};

// Reference figures computed without the tool: the mean, and the sample standard deviation with n
// − 1, both divided by 1000 for µm to mm. For the seven values below, the sum is 70500 µm, so the
// mean is 10071.43 µm, or 10.07143 mm. Callers pass only non-empty lists, since n = 0 would divide
// by zero.
Figures Independent(const QList<std::int32_t>& um) {
    const double n = static_cast<double>(um.size());
    const double mean = std::accumulate(um.begin(), um.end(), 0.0) / n;
    double squares = 0;
    for (const auto v : um) {
        squares += (v - mean) * (v - mean);
    }
    return {mean / 1000.0, std::sqrt(squares / (n - 1)) / 1000.0};
}

// Output that is not a JSON object gives an empty object, so every key lookup below is undefined
// and its check fails.
QJsonObject Json(const CtlRun& run) {
    return QJsonDocument::fromJson(run.out).object();
}

class CtlStatisticsTest : public ::testing::Test {
  protected:
    // The ASSERT in SetUp stops the test before its body when the temporary folder could not be
    // made.
    void SetUp() override { ASSERT_TRUE(files_.ok()); }
    TempFiles files_;
};

TEST_F(CtlStatisticsTest, StatsGivesTheFiguresOfAllRecordingsInTheFileWithoutALink) {
    const QList<std::int32_t> first{10000, 10500, 9990};
    const QList<std::int32_t> second{11001, 8999, 10010, 10000};
    ASSERT_TRUE(WriteRecording(files_.Path("rec.dat"), first, second));
    // No link options: a command that opened the default port would fail here.
    const CtlRun run =
        RunCtl({"stats", files_.Path("rec.dat"), "--json", "--upper", "11.000", "--lower", "9"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Seven rows: three from the first recording plus four from the second, both read from the one
    // file.
    EXPECT_EQ(run.LastErrLine(), "Recorder file read: 7 rows");
    const QJsonObject json = Json(run);
    const Figures f = Independent(first + second);
    EXPECT_EQ(json["recordings"].toInt(), 2);
    EXPECT_EQ(json["count"].toInt(), 7);
    EXPECT_NEAR(json["mean_mm"].toDouble(), f.mean, 1e-12);
    EXPECT_NEAR(json["std_dev_mm"].toDouble(), f.s, 1e-12);
    EXPECT_EQ(json["min_mm"].toDouble(), 8.999);
    EXPECT_EQ(json["max_mm"].toDouble(), 11.001);
    // 11001 µm lies above 11.000 mm and 8999 µm below 9 mm; no other value crosses a limit.
    EXPECT_EQ(json["above_upper"].toInt(), 1);
    EXPECT_EQ(json["below_lower"].toInt(), 1);
    // Cp is (upper − lower) / 6s = 2 / 6s. For Cpk, the mean of about 10.071 mm is 0.929 mm from
    // the upper limit and 1.071 mm from the lower one, so the upper side divided by 3s is used.
    EXPECT_NEAR(json["cp"].toDouble(), 2.0 / (6 * f.s), 1e-9);
    EXPECT_NEAR(json["cpk"].toDouble(), std::min(11.0 - f.mean, f.mean - 9.0) / (3 * f.s), 1e-9);

    // Without limits the figures that need them are null, the others unchanged.
    const CtlRun bare = RunCtl({"stats", files_.Path("rec.dat"), "--json"});
    ASSERT_EQ(bare.exitCode, 0);
    const QJsonObject open = Json(bare);
    for (const char* key : {"cp", "cpk", "above_upper", "below_lower", "upper_limit_mm"}) {
        EXPECT_TRUE(open[key].isNull()) << key;
    }
    EXPECT_EQ(open["mean_mm"], json["mean_mm"]);

    const CtlRun text = RunCtl({"stats", files_.Path("rec.dat")});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains("count:\t7\n")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("min [mm]:\t8.999\n")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("Cp:\t-\n")) << text.out.toStdString();
}

TEST_F(CtlStatisticsTest, AFileWithoutRowsHasOnlyItsCount) {
    ASSERT_TRUE(WriteRecording(files_.Path("rec.dat"), {}, {}));
    const CtlRun run = RunCtl({"stats", files_.Path("rec.dat"), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = Json(run);
    // The default of −1 makes a missing "count" fail instead of reading as 0.
    EXPECT_EQ(json["count"].toInt(-1), 0);
    EXPECT_TRUE(json["mean_mm"].isNull());
    EXPECT_TRUE(json["std_dev_mm"].isNull());
}

TEST_F(CtlStatisticsTest, ADamagedFileIsRefusedByLineAndNoCsvIsWritten) {
    ASSERT_TRUE(WriteRecording(files_.Path("rec.dat"), {10000, 10001}, {}));
    QByteArray bytes = files_.Read("rec.dat");
    bytes.replace("\t10001\t", "\t10O01\t"); // a letter O in the second row, line 11
    ASSERT_TRUE(files_.Write("rec.dat", bytes));
    const CtlRun stats = RunCtl({"stats", files_.Path("rec.dat")});
    EXPECT_EQ(stats.exitCode, 1);
    EXPECT_EQ(stats.LastErrLine(), "Recorder file refused at line 11!");
    EXPECT_TRUE(stats.err.contains("line 11: column 3 holds \"10O01\"")) << stats.err.constData();
    EXPECT_TRUE(stats.out.isEmpty());

    // A CSV that is already there must keep its bytes when the conversion fails.
    ASSERT_TRUE(files_.Write("old.csv", "kept\r\n"));
    const CtlRun convert = RunCtl({"convert", files_.Path("rec.dat"), files_.Path("old.csv")});
    EXPECT_EQ(convert.exitCode, 1);
    EXPECT_EQ(files_.Read("old.csv"), "kept\r\n");
    const CtlRun missing = RunCtl({"stats", files_.Path("none.dat")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.LastErrLine(), "Recorder file not read!");
}

// A recording saved again by an editor that put a byte-order mark before "Date:".
TEST_F(CtlStatisticsTest, AByteOrderMarkIsNamedNotShownAsLetters) {
    ASSERT_TRUE(WriteRecording(files_.Path("rec.dat"), {10000}, {}));
    // EF BB BF is the UTF-8 byte-order mark, written before the otherwise valid recording.
    ASSERT_TRUE(files_.Write("bom.dat", "\xEF\xBB\xBF" + files_.Read("rec.dat")));
    const CtlRun stats = RunCtl({"stats", files_.Path("bom.dat")});
    EXPECT_EQ(stats.exitCode, 1);
    EXPECT_EQ(stats.LastErrLine(), "Recorder file refused at line 1!");
    // The line before the status names the file, the line number and the cause.
    EXPECT_EQ(stats.ErrLineFromEnd(1),
              files_.Path("bom.dat") +
                  ": line 1: starts with a byte-order mark; expected the header line \"Date:\"");
    EXPECT_TRUE(stats.out.isEmpty());
}

TEST_F(CtlStatisticsTest, UsageErrorsExitTwo) {
    for (const QStringList& args : {
             QStringList{"stats"},
             QStringList{"stats", "a.dat", "b.dat"},
             QStringList{"stats", "a.dat", "--upper", "11"},
             QStringList{"stats", "a.dat", "--upper", "9", "--lower", "11"},
             QStringList{"stats", "a.dat", "--upper", "1e3", "--lower", "0"},
             QStringList{"stats", "a.dat", "--upper", "3000000", "--lower", "0"},
             QStringList{"convert", "a.dat"},
             QStringList{"convert", "a.dat", "--json", "b.csv"},
         }) {
        const CtlRun run = RunCtl(args);
        // Every argument list here is a usage error and must exit with 2, not with the exit code 1
        // used for a file error.
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.LastErrLine().startsWith("korvo-ctl: ")) << args.join(' ').toStdString();
    }
}

// The operator is told why the CSV could not be written, not only that it was not.
TEST_F(CtlStatisticsTest, ConvertIntoAMissingFolderSaysWhy) {
    ASSERT_TRUE(WriteRecording(files_.Path("rec.dat"), {1}, {}));
    // The target lies in a folder that does not exist, and the command must not create that
    // folder.
    const QString target = files_.Path("no-such-folder/rec.csv");
    const CtlRun run = RunCtl({"convert", files_.Path("rec.dat"), target});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.ErrLineFromEnd(1), "cannot write to " + target + ": No such file or directory");
    EXPECT_EQ(run.LastErrLine(), "CSV file not written!");
    EXPECT_FALSE(files_.Exists("no-such-folder"));
}

TEST_F(CtlStatisticsTest, ConvertRefusesWhatIsNoRegularFile) {
    ASSERT_TRUE(WriteRecording(files_.Path("rec.dat"), {1}, {}));
    // Path("") names the temporary folder itself as the target.
    const CtlRun run = RunCtl({"convert", files_.Path("rec.dat"), files_.Path("")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("it is a folder, not a regular file")) << run.err.constData();
    EXPECT_EQ(run.LastErrLine(), "CSV file not written!");

    // The recording itself, also under another name, is never replaced by its CSV.
    ASSERT_TRUE(QFile::link(files_.Path("rec.dat"), files_.Path("alias.csv")));
    const QByteArray before = files_.Read("rec.dat");
    for (const char* name : {"rec.dat", "alias.csv"}) {
        const CtlRun same = RunCtl({"convert", files_.Path("rec.dat"), files_.Path(name)});
        EXPECT_EQ(same.exitCode, 1) << name;
        EXPECT_TRUE(same.err.contains("it is the recorder file")) << same.err.constData();
    }
    EXPECT_EQ(files_.Read("rec.dat"), before);
}

TEST_F(CtlStatisticsTest, ARecordingOfTheSimulatorConvertsAndCountsRowForRow) {
    auto sim = SimProcess::Start(LinkKind::Tcp);
    ASSERT_NE(sim, nullptr);
    const QString rec = files_.Path("sim.dat");
    // Records eight samples from the simulator, 0.05 apart.
    const CtlRun record = RunCtl(sim->CtlLinkArgs() + QStringList{"record", "-o", rec, "--interval",
                                                                  "0.05", "--samples", "8"});
    ASSERT_EQ(record.exitCode, 0) << record.err.toStdString();

    // The rows as the file has them, read here with no help from the reader under test.
    const QList<QByteArray> lines = files_.Read("sim.dat").split('\n');
    // The first line is a six-character label followed by the date as MM-DD-YYYY; the second line
    // has an eight-character time after a six-character label.
    const QByteArray date = lines[0].mid(6, 10); // "MM-DD-YYYY"
    const QByteArray time = lines[1].mid(6, 8);
    // Rows begin after a ten-line header, and the split leaves an empty last element after the
    // final line end.
    QList<QByteArray> rows = lines.mid(10);
    ASSERT_EQ(rows.takeLast(), ""); // after the last CR LF
    ASSERT_EQ(rows.size(), 8);
    QList<std::int32_t> values;
    for (QByteArray& row : rows) {
        row.chop(1); // CR
        values << row.split('\t')[2].toInt();
    }

    const CtlRun stats = RunCtl({"stats", rec, "--json"});
    ASSERT_EQ(stats.exitCode, 0) << stats.err.toStdString();
    EXPECT_EQ(Json(stats)["count"].toInt(), 8);
    EXPECT_NEAR(Json(stats)["mean_mm"].toDouble(), Independent(values).mean, 1e-12);

    const CtlRun convert = RunCtl({"convert", rec, files_.Path("sim.csv")});
    ASSERT_EQ(convert.exitCode, 0) << convert.err.toStdString();
    EXPECT_EQ(convert.LastErrLine(), "CSV file written: 8 rows");
    QList<QByteArray> csv = files_.Read("sim.csv").split('\n');
    ASSERT_EQ(csv.takeLast(), "");
    ASSERT_EQ(csv.size(), 9);
    // The header holds µ as its two UTF-8 bytes and ends, like every CSV line, in CR before the
    // LF.
    EXPECT_EQ(csv[0], "Time,MA[\xC2\xB5m],SL[\xC2\xB5m],VAL[\xC2\xB5m],MA-E,SL-E,MA-PIX,SL-PIX,"
                      "VAL-PIX\r");
    // Reorders MM-DD-YYYY into YYYY-MM-DD and adds the header time with .000 milliseconds; only
    // the first row's timestamp is checked.
    const QByteArray isoStart =
        date.mid(6, 4) + "-" + date.mid(0, 2) + "-" + date.mid(3, 2) + "T" + time + ".000,";
    EXPECT_TRUE(csv[1].startsWith(isoStart)) << csv[1].toStdString();
    for (int i = 0; i < rows.size(); ++i) {
        // Dropping the time column and turning commas back into tabs must give the raw recorder
        // row, so the CSV keeps the recorder's columns in order.
        QByteArray values = csv[i + 1].mid(csv[i + 1].indexOf(',') + 1);
        values.replace(',', '\t');
        EXPECT_EQ(values, rows[i] + "\r") << i;
    }
}

} // namespace
