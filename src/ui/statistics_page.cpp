/*
 * Lays out the statistics page in one of two sizings. The page holds a bold source line, a grid of
 * caption and value labels two pairs wide, the histogram beside a recording chart, and a row of
 * buttons. The grid gets one value label per statistics figure, indexed like the figures, and is
 * first filled with the texts StatisticsFigureTexts gives for a default-built argument.
 * ShowFigures and ShowSource set only texts that changed. showEvent fixes each value label's size
 * at the first show, so later texts only repaint. The recording chart and its ZOOM toggle start
 * hidden and are shown or hidden together through ShowRecording.
 */
#include "ui/statistics_page.h"

#include "ui/graphs/histogram_graph.h"
#include "ui/graphs/strip_chart_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvo::ui {

namespace {

// The page areas the other pages fill: the desktop page area and the touch page area.
constexpr QSize kDesktopSize{368, 312};
constexpr QSize kTouchSize{620, 414};
// Applied only in the touch sizing, as the minimum height of every button AddButton makes.
constexpr int kTouchButtonHeight = 48;
// Each row of the grid holds two caption and value pairs, so the grid has four columns: 0 to 3.
constexpr int kFigureColumns = 2;

// Starts from the widget's own font, so the family is kept, and sets only the size (11 pt for
// touch, 8 pt for desktop) and the weight.
QFont SizedFont(const QWidget* w, StatisticsPage::Sizing sizing, bool bold) {
    QFont f = w->font();
    if (sizing == StatisticsPage::Sizing::Touch) {
        f.setPointSize(11);
    } else {
        f.setPointSize(8);
    }
    f.setBold(bold);
    return f;
}

} // namespace

StatisticsPage::StatisticsPage(Sizing sizing, QWidget* parent) : QWidget(parent), sizing_(sizing) {
    setObjectName(sizing == Sizing::Touch ? QStringLiteral("TouchStatisticsPanel")
                                          : QStringLiteral("StatisticsPanel"));
    setAccessibleName(QStringLiteral("Process statistics"));
    // A page among the layout's panels: it may share their place, and its controls are named
    // after it.
    setProperty("korvoPanel", true);
    setAutoFillBackground(true);
    // Sets the page's starting size to the page area the other pages fill in the same sizing.
    resize(sizing == Sizing::Touch ? kTouchSize : kDesktopSize);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(3);

    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("labelStatsSource"));
    source_->setAccessibleName(QStringLiteral("Statistics source"));
    source_->setFont(SizedFont(this, sizing, true));
    outer->addWidget(source_);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(sizing == Sizing::Touch ? 2 : 0);
    const auto texts = measure::StatisticsFigureTexts({});
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Figure i goes to row i / 2 and to column pair 2 * (i % 2). For example, i = 5 gives row
        // 2, with the caption in column 2 and the value in column 3.
        const int row = static_cast<int>(i) / kFigureColumns;
        const int column = 2 * (static_cast<int>(i) % kFigureColumns);
        auto* caption = new QLabel(QString::fromUtf8(texts[i].caption), this);
        caption->setFont(SizedFont(this, sizing, false));
        auto* value = new QLabel(this);
        // The object name carries the figure's index, so that tests and automation can find each
        // value label.
        value->setObjectName(QStringLiteral("NDISPstats%1").arg(i));
        value->setAccessibleName(QString::fromUtf8(texts[i].caption));
        value->setFont(SizedFont(this, sizing, true));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        value->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        // Tab focus lets a keyboard user reach each value and select its text, while a mouse click
        // does not take the focus.
        value->setFocusPolicy(Qt::TabFocus);
        // The buddy ties the caption to its value label, so the caption leads to the value.
        caption->setBuddy(value);
        grid->addWidget(caption, row, column);
        grid->addWidget(value, row, column + 1);
        values_[i] = value;
    }
    // Only the value columns, 1 and 3, take extra width; the caption columns stay at their natural
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);

    histogram_ = new HistogramGraph(this);
    histogram_->setObjectName(QStringLiteral("GRAPHhistogram"));
    histogram_->setAccessibleName(QStringLiteral("Histogram of the evaluated result"));
    // The touch sizing gives the histogram more height, for a screen read from further away.
    histogram_->setMinimumHeight(sizing == Sizing::Touch ? 150 : 90);
    if (sizing == Sizing::Touch) {
        // Axis numbers read at arm's length on the touch screen.
        histogram_->setFont(SizedFont(this, sizing, false));
    }
    recording_ = new StripChart(this);
    recording_->setObjectName(QStringLiteral("GRAPHrecording"));
    recording_->setAccessibleName(QStringLiteral("Recording over time"));
    recording_->SetMeaning(QStringLiteral(
        "the evaluated result of each row in red, the tolerance limits in green, the setpoint "
        "in black"));
    if (sizing == Sizing::Touch) {
        recording_->setFont(SizedFont(this, sizing, false));
    }
    // Hidden from the start; ShowRecording shows it beside the histogram only while a recorder
    // file is shown.
    recording_->hide();
    auto* graphs = new QHBoxLayout;
    graphs->setSpacing(4);
    graphs->addWidget(histogram_, 1);
    graphs->addWidget(recording_, 1);
    // Stretch 1 gives the graphs row all the spare height. The source line, the grid and the
    // buttons keep their natural heights.
    outer->addLayout(graphs, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    outer->addLayout(buttons);
    reset_ = AddButton(QStringLiteral("RESET"), QStringLiteral("BTNstatsReset"),
                       QStringLiteral("Reset statistics"));
    hold_ = AddButton(QStringLiteral("HOLD"), QStringLiteral("TOGGBTNstatsHold"),
                      QStringLiteral("Hold statistics across START"));
    hold_->setCheckable(true);
    load_ = AddButton(QStringLiteral("Load file..."), QStringLiteral("BTNstatsLoad"),
                      QStringLiteral("Statistics of a recorder file"));
    save_ = AddButton(QStringLiteral("Save CSV..."), QStringLiteral("BTNstatsSave"),
                      QStringLiteral("Save statistics as CSV"));
    zoom_ = AddButton(QStringLiteral("ZOOM"), QStringLiteral("TOGGBTNstatsZoom"),
                      QStringLiteral("Zoom the recording to the tolerance band"));
    zoom_->setCheckable(true);
    zoom_->hide();
    for (QPushButton* b : {reset_, hold_, load_, save_, zoom_}) {
        buttons->addWidget(b);
    }
    // Fills every value label before the first show, so that showEvent fixes sizes measured with
    // text in place.
    ShowFigures(texts);
}

// Reads sizing_, so it relies on the member initializer having set sizing_ before the constructor
// body calls it. The tool tip repeats the accessible name, and strong focus lets the button be
// reached by Tab and by a click.
QPushButton* StatisticsPage::AddButton(const QString& text, const QString& name,
                                       const QString& accessible) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
    b->setFont(SizedFont(this, sizing_, true));
    b->setFocusPolicy(Qt::StrongFocus);
    if (sizing_ == Sizing::Touch) {
        b->setMinimumHeight(kTouchButtonHeight);
    }
    return b;
}

void StatisticsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs once, at the first show; later shows keep the sizes fixed then.
    if (valuesSized_) {
        return;
    }
    // The layout has placed the figures by now. Kept at that size, a new text only repaints its
    // label: a label whose size may change asks the whole page to lay out again, and the figures
    // change at every push of a running transfer.
    for (QLabel* value : values_) {
        value->setFixedSize(value->size());
    }
    valuesSized_ = true;
}

void StatisticsPage::ShowRecording(bool shown) {
    recording_->setVisible(shown);
    // The ZOOM toggle acts on the recording, so it appears and disappears together with it.
    zoom_->setVisible(shown);
}

void StatisticsPage::ShowFigures(
    const std::array<measure::FigureText, measure::kStatisticsFigureCount>& f) {
    for (std::size_t i = 0; i < f.size(); ++i) {
        const QString text = QString::fromStdString(f[i].text);
        // Compares first, so that a figure that did not change costs no setText and no repaint.
        if (values_[i]->text() != text) {
            values_[i]->setText(text);
        }
    }
}

void StatisticsPage::ShowSource(const QString& text) {
    if (source_->text() != text) {
        source_->setText(text);
    }
}

QString StatisticsPage::FigureText(measure::StatisticsFigure figure) const {
    // The figure's enum value is used directly as an index into values_, so it must lie below
    // kStatisticsFigureCount.
    return values_[static_cast<std::size_t>(figure)]->text();
}

} // namespace korvo::ui
