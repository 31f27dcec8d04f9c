/*
 * Renders both sensors' video plots into one PNG or SVG file. TransferVideoPictures builds each
 * sensor's plot and legend text from the video frame, the threshold mode and percent in the
 * parameter frame, the received auto curves and the device's full scale. DrawVideoPicture sends
 * the pictures through a QImage or a QSvgGenerator into the same Paint, so both formats share one
 * layout. Paint splits the picture into two equal bands, MASTER above SLAVE. Each band has a title
 * row with the legend at its right and the plot below it.
 */
#include "video_picture.h"

#include "measure/video_curves.h"
#include "ui/graphs/video_painting.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

namespace korvo::ctl {
namespace {

using params::Sensor;

constexpr int kTitleHeight = 24;
constexpr int kMargin = 8;
constexpr int kAxisPixelSize = 12;
constexpr int kTitlePixelSize = 14;
constexpr QRgb kBackground = 0xFFF0F0F0;
constexpr int kLegendLine = 24;
constexpr int kLegendGap = 6;

const char* SensorTitle(Sensor sensor) {
    return sensor == Sensor::Master ? "MASTER video signal" : "SLAVE video signal";
}

QFont PixelFont(int pixels, bool bold) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Right-aligned in `box`: a short line in each trace's colour, then its name.
void PaintLegend(QPainter& painter, const QRect& box, const SensorVideoPicture& sensor) {
    // There are two entries: the red video line, then the dark green threshold with its text.
    const std::array<std::pair<measure::Colour, QString>, 2> entries{
        std::pair{measure::kRed, QStringLiteral("video")},
        std::pair{measure::kDarkGreen, sensor.thresholdWords}};
    const QFontMetrics metrics = painter.fontMetrics();
    // Each entry takes line + gap + text + two gaps. With a 40 px text that is 24 + 6 + 40 + 12 =
    // 82 px.
    int width = 0;
    for (const auto& entry : entries) {
        width +=
            kLegendLine + kLegendGap + metrics.horizontalAdvance(entry.second) + 2 * kLegendGap;
    }
    // Starting at right minus the total width makes the last entry's trailing gap end on the box's
    // right edge, so the legend is right-aligned.
    int x = box.right() - width;
    const int middle = box.center().y();
    for (const auto& [colour, words] : entries) {
        painter.setPen(QPen(ui::ToQColor(colour), 2.5));
        painter.drawLine(x, middle, x + kLegendLine, middle);
        x += kLegendLine + kLegendGap;
        painter.setPen(Qt::black);
        // The text rectangle reaches to the box's right edge, so the left-aligned words have all
        // the remaining room.
        painter.drawText(QRect(x, box.top(), box.right() - x, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, words);
        x += metrics.horizontalAdvance(words) + 2 * kLegendGap;
    }
}

void Paint(QPainter& painter, const std::array<SensorVideoPicture, 2>& sensors) {
    const QSize size = kVideoPictureSize;
    painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgba(kBackground));
    const ui::AxisRange x{0.0, static_cast<double>(params::kPixelCount)};
    // With the 640 px height, each band is 320 px. The enum's value serves as both the array index
    // and the band number, so MASTER starts at 0 and SLAVE at 320.
    const int band = size.height() / 2;
    for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        const SensorVideoPicture& picture = sensors[static_cast<std::size_t>(sensor)];
        const measure::VideoPlot& plot = picture.plot;
        const int top = band * static_cast<int>(sensor);
        const QRect titleBox(kMargin, top, size.width() - 2 * kMargin, kTitleHeight);
        painter.setPen(Qt::black);
        painter.setFont(PixelFont(kTitlePixelSize, true));
        painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(SensorTitle(sensor)));
        // The axis font is set before the legend and before VideoPlotArea measures it, so the
        // legend and the axis labels share the 12 px metrics.
        painter.setFont(PixelFont(kAxisPixelSize, false));
        PaintLegend(painter, titleBox, picture);
        // The plot gets what is left of the band: 320 - 24 - 8 = 288 px high.
        const QRect contents(kMargin, top + kTitleHeight, size.width() - 2 * kMargin,
                             band - kTitleHeight - kMargin);
        const ui::PlotArea area =
            ui::VideoPlotArea(contents, QFontMetrics(painter.font()), plot, x);
        ui::PaintVideoPlot(painter, area, plot, x);
    }
}

QByteArray DrawPng(const std::array<SensorVideoPicture, 2>& sensors) {
    QImage image(kVideoPictureSize, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        Paint(painter, sensors);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A failed encoding gives an empty array, as the header promises.
    return writer.write(image) ? bytes : QByteArray();
}

QByteArray DrawSvg(const std::array<SensorVideoPicture, 2>& sensors) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(kVideoPictureSize);
    // The view box equals the size, so one user unit is one pixel of the shared layout.
    svg.setViewBox(QRect(QPoint(0, 0), kVideoPictureSize));
    svg.setTitle(QStringLiteral("MASTER and SLAVE video signal"));
    svg.setDescription(
        QStringLiteral("Video signal in red, threshold in dark green, for each sensor"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        return {};
    }
    Paint(painter, sensors);
    // The generator finishes the document at end(), so the bytes are only complete after it. A
    // failed end gives an empty array.
    return painter.end() ? bytes : QByteArray();
}

} // namespace

std::array<SensorVideoPicture, 2> TransferVideoPictures(const measure::VideoFrame& video,
                                                        const params::ParameterFrame& frame,
                                                        const link::ReceivedCurves& curves,
                                                        const link::DeviceState& device) {
    // One full scale serves both sensors, for the threshold line, its level and the plot's y
    // range.
    const auto fullScale = static_cast<std::uint32_t>(device.videoFullScale);
    const measure::VideoXScale scale = measure::FixedVideoXScale();
    std::array<SensorVideoPicture, 2> pictures;
    for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        // The FIX percent is read in either mode. TransferThreshold picks between the fixed line
        // and the auto curve by mode.
        const std::uint32_t percent = frame.Get(sensor, params::SensorField::VideoThdFix);
        measure::SensorVideoCurves threshold;
        threshold.fixedLine = measure::FixedThresholdLine(percent, fullScale);
        threshold.autoCurves.received = sensor == Sensor::Master ? curves.master : curves.slave;
        const std::uint32_t mode = frame.Get(sensor, params::SensorField::VideoThdMode);
        SensorVideoPicture& picture = pictures[static_cast<std::size_t>(sensor)];
        picture.plot =
            measure::PlotVideo(measure::VideoOf(video, sensor),
                               measure::TransferThreshold(mode, threshold), scale, fullScale);
        // Mode 0 is labelled FIX and every other mode AUTO. For percent 50 the legend reads
        // "threshold FIX 50 % = " followed by ThresholdLevel(50, fullScale).
        picture.thresholdWords = mode == 0 ? QStringLiteral("threshold FIX %1 % = %2")
                                                 .arg(percent)
                                                 .arg(measure::ThresholdLevel(percent, fullScale))
                                           : QStringLiteral("threshold AUTO, the sensor's curve");
    }
    return pictures;
}

QByteArray DrawVideoPicture(const std::array<SensorVideoPicture, 2>& sensors,
                            PictureFormat format) {
    // Every format other than Png is drawn as SVG.
    return format == PictureFormat::Png ? DrawPng(sensors) : DrawSvg(sensors);
}

} // namespace korvo::ctl
