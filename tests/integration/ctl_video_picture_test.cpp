// korvo-ctl video --png/--svg: the last frame as a picture of both sensors' graphs, drawn as
// the panel's video transfer draws them, by a run that has no display.
#include "support/ctl_sim_fixture.h"
#include "video_picture.h"

#include <QDir>
#include <QImage>
#include <QXmlStreamReader>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using korvo::testing::CtlRun;

// A session without a display whose environment names a platform that needs one: the picture
// must be drawn all the same. Put back as it was when the test ends.
class NoDisplay {
  public:
    // All three originals are recorded before anything changes. Removing DISPLAY and
    // WAYLAND_DISPLAY while asking for xcb requests a platform that cannot start here.
    NoDisplay() {
        Keep("DISPLAY");
        Keep("WAYLAND_DISPLAY");
        Keep("QT_QPA_PLATFORM");
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    // Each variable is put back in recording order. One that was unset before is unset again
    // rather than left set to an empty string.
    ~NoDisplay() {
        for (const auto& [name, value] : kept_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // Copying is deleted so that exactly one object restores the environment, and only once.
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

  private:
    // std::getenv returns null for an unset variable. That is kept as nullopt, which is distinct
    // from a set but empty value.
    void Keep(const char* name) {
        const char* value = std::getenv(name);
        kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

struct CurvePixels {
    int red = 0;   // the video
    int green = 0; // the threshold
};

// Pixels of the two curve colours between two rows (anti-aliased edges count where the colour
// still clearly dominates).
CurvePixels CountCurvePixels(const QImage& image, int fromRow, int toRow) {
    // The rows run from fromRow up to toRow, excluding toRow. Every column of each row is tested
    // against both colour rules.
    CurvePixels count;
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Strong red with little green and blue counts as the video curve. The loose bounds
            // let anti-aliased edge pixels count too.
            count.red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            // The green bound is lower than the red one because the threshold colour is dark
            // green. A pure #008000 pixel has green 128, which is above 90.
            count.green += c.green() > 90 && c.red() < 60 && c.blue() < 60 ? 1 : 0;
        }
    }
    return count;
}

class CtlVideoPictureTest : public korvo::testing::CtlSimFixture {
  protected:
    // Before each test the simulator starts with no options, and the fixture's file folder must be
    // usable.
    void SetUp() override {
        ASSERT_TRUE(files_.ok());
        StartSim({});
    }
    // The listing includes hidden and system entries, so any leftover or partly written file shows
    // up when two listings are compared.
    QStringList FolderEntries() const {
        return QDir(files_.Path(""))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};

TEST_F(CtlVideoPictureTest, PngAndSvgShowBothSensorsCurvesWithoutADisplay) {
    const QString png = files_.Path("frame.png");
    const QString svg = files_.Path("frame.svg");
    CtlRun run;
    {
        // NoDisplay lives only inside this block, so the environment is restored as soon as the
        // run ends and before the picture is checked.
        NoDisplay noDisplay;
        run = Ctl({"video", "--png", png, "--svg", svg});
    }
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The samples are printed as without a picture.
    EXPECT_EQ(run.out.count('\n'), 2);

    QImage image;
    ASSERT_TRUE(image.load(png, "PNG"));
    EXPECT_EQ(image.size(), korvo::ctl::kVideoPictureSize);
    // MASTER is drawn in the top half and SLAVE in the bottom half. Each half must hold more than
    // 100 pixels of each curve colour.
    const int half = image.height() / 2;
    for (const auto& [name, from, to] :
         {std::tuple{"MASTER", 0, half}, std::tuple{"SLAVE", half, image.height()}}) {
        const CurvePixels pixels = CountCurvePixels(image, from, to);
        EXPECT_GT(pixels.red, 100) << name << " video curve";
        EXPECT_GT(pixels.green, 100) << name << " threshold line";
    }

    // The whole SVG document is walked and every polyline start element is counted. A parse error
    // fails the hasError check after the loop.
    QXmlStreamReader xml(files_.Read("frame.svg"));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    int curves = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QStringLiteral("polyline")) {
            ++curves;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GE(curves, 4); // video and threshold of each sensor
    const QByteArray svgText = files_.Read("frame.svg");
    // The literal colour strings match the red of the video curve and the dark green of the
    // threshold line.
    EXPECT_TRUE(svgText.contains("#ff0000"));
    EXPECT_TRUE(svgText.contains("#008000"));

    // Full scale, thresholds and modes were read before the video.
    const QStringList orders = RequestedOrders();
    EXPECT_EQ(orders, (QStringList{"10", "2", "9"}));
}

TEST_F(CtlVideoPictureTest, APictureThatCannotBeWrittenIsNamedAndLeavesNoFile) {
    // asksTheSensor tells whether the sensor was asked and samples printed before the write
    // failed. A path that is already a folder is refused before anything is printed, so stdout
    // stays empty.
    struct Case {
        const char* option;
        const char* name;
        bool asksTheSensor; // refused only when the file is written
    };
    // A directory with a picture's name makes writing to that path fail even though its parent
    // exists.
    ASSERT_TRUE(QDir(files_.Path("")).mkdir("folder.png"));
    for (const Case c :
         {Case{"--png", "no-folder/frame.png", true}, Case{"--svg", "no-folder/frame.svg", true},
          Case{"--png", "folder.png", false}}) {
        const QStringList before = FolderEntries();
        const QString path = files_.Path(c.name);
        const CtlRun run = Ctl({"video", c.option, path});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.LastErrLine(), "Video picture not written!") << c.name;
        EXPECT_TRUE(run.err.contains("cannot write to " + QFile::encodeName(path) + ": "))
            << run.err.toStdString();
        // The unchanged listing shows that a failed write leaves no partial or temporary file
        // behind.
        EXPECT_EQ(FolderEntries(), before) << c.name;
        EXPECT_EQ(run.out.isEmpty(), !c.asksTheSensor) << c.name;
    }
}

// Master is in mode 1, so its threshold copies the master curve point by point. Slave is in mode 0
// with FIX 25, so its threshold is flat at 25 % of the full scale.
TEST(CtlVideoPicturePlots, EachSensorsThresholdFollowsItsModeAsInTheVideoTransfer) {
    using korvo::params::Sensor;
    using korvo::params::SensorField;
    korvo::params::ParameterFrame frame = korvo::params::ParameterFrame::StartValues();
    frame.Set(Sensor::Master, SensorField::VideoThdMode, 1);
    frame.Set(Sensor::Slave, SensorField::VideoThdMode, 0);
    frame.Set(Sensor::Slave, SensorField::VideoThdFix, 25);
    korvo::link::ReceivedCurves curves;
    for (std::size_t i = 0; i < curves.master.size(); ++i) {
        curves.master[i] = static_cast<std::uint16_t>(3 * i);
        curves.slave[i] = static_cast<std::uint16_t>(500 + i); // not drawn: SLAVE is in FIX
    }
    korvo::link::DeviceState device;
    // The full scale of 1024 becomes yMax on both plots and is the base of the FIX percentage: 25
    // % of 1024 is 256.
    device.videoFullScale = 1024;
    korvo::measure::VideoFrame video{};
    const auto pictures = korvo::ctl::TransferVideoPictures(video, frame, curves, device);
    for (const auto& picture : pictures) {
        const auto& plot = picture.plot;
        EXPECT_EQ(plot.yMax, 1024.0);
        // traces[0] is the red video curve and traces[1] the dark-green threshold, in that order,
        // on both pictures.
        ASSERT_EQ(plot.traces.size(), 2u);
        EXPECT_EQ(plot.traces[0].colour, korvo::measure::kRed);
        EXPECT_EQ(plot.traces[1].colour, korvo::measure::kDarkGreen);
    }
    EXPECT_EQ(pictures[0].thresholdWords, QStringLiteral("threshold AUTO, the sensor's curve"));
    EXPECT_EQ(pictures[1].thresholdWords, QStringLiteral("threshold FIX 25 % = 256"));
    const auto& masterThreshold = pictures[0].plot.traces[1].points;
    const auto& slaveThreshold = pictures[1].plot.traces[1].points;
    ASSERT_EQ(masterThreshold.size(), curves.master.size());
    ASSERT_EQ(slaveThreshold.size(), curves.slave.size());
    for (std::size_t i = 0; i < masterThreshold.size(); ++i) {
        EXPECT_EQ(masterThreshold[i].y, static_cast<double>(curves.master[i])) << i;
        EXPECT_EQ(slaveThreshold[i].y, 256.0) << i; // 25 % of 1024
        // The x positions step by 32 per sample, so sample 3 sits at x 96.
        EXPECT_EQ(masterThreshold[i].x, 32.0 * static_cast<double>(i)) << i;
    }
}

} // namespace
