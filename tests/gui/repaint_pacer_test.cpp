// The repaint pacer: a burst of data changes paints once at once and once more, with the newest
// data, when the screen interval is over; a quiet widget paints nothing.
#include "ui/graphs/repaint_pacer.h"

#include <QPaintEvent>
#include <QTest>
#include <QWidget>

namespace {

using korvo::ui::RepaintPacer;

// A long interval keeps the test independent of how fast the machine runs the loop.
constexpr std::chrono::milliseconds kSlowScreen{400};

class CountingWidget : public QWidget {
  public:
    int paints = 0;
    int paintedValue = -1;
    int value = 0;
    RepaintPacer pacer{this, kSlowScreen};

    void SetValue(int v) {
        value = v;
        pacer.Request();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        paintedValue = value;
    }
};

class RepaintPacerTest : public QObject {
    Q_OBJECT

  private slots:
    void burstPaintsOnceNowAndOnceWithTheNewestData() {
        CountingWidget widget;
        widget.resize(50, 50);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::qWait(kSlowScreen.count() + 100); // the pacer's quiet spell before the burst
        QCoreApplication::processEvents();
        const int before = widget.paints;

        widget.SetValue(1);
        QTRY_COMPARE_WITH_TIMEOUT(widget.paints, before + 1, 5000);
        QCOMPARE(widget.paintedValue, 1);
        for (int v = 2; v <= 100; ++v) {
            widget.SetValue(v);
            QCoreApplication::processEvents();
        }
        QCOMPARE(widget.paints, before + 1);
        QVERIFY(widget.pacer.pending());

        QTRY_COMPARE_WITH_TIMEOUT(widget.paintedValue, 100, 5000);
        QCOMPARE(widget.paints, before + 2);
        QVERIFY(!widget.pacer.pending());
    }

    void directPaintShowsTheNewestDataAtOnce() {
        CountingWidget widget;
        widget.resize(50, 50);
        widget.SetValue(1);
        widget.SetValue(7);
        widget.grab();
        QCOMPARE(widget.paintedValue, 7);
    }

    void quietWidgetDoesNotRepaint() {
        CountingWidget widget;
        widget.resize(50, 50);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::qWait(50);
        const int before = widget.paints;
        QTest::qWait(3 * kSlowScreen.count());
        QCOMPARE(widget.paints, before);
        QVERIFY(!widget.pacer.pending());
    }
};

} // namespace

QTEST_MAIN(RepaintPacerTest)
#include "repaint_pacer_test.moc"
