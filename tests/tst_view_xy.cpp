// The run view with a channel on the x axis: an I–U characteristic of a
// resistor from two channels (U on CH1, the current through a 1 kΩ shunt on
// CH2) whose linear fit gives R; the cursors snap to the record nearest along
// the curve, statistics and the area follow the cursors' records, and a run
// laid over the first is drawn in XY too.
#include "fit_panel.h"
#include "quantity_panel.h"
#include "run_view_window.h"
#include "view_mouse.h"
#include "xy_points.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QtTest>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace lumetra;

namespace {

constexpr double Factor = 0.01965;
constexpr double Ohms = 2000.0;   // the resistor
constexpr double Shunt = 1000.0;  // CH2 reads the current through it
constexpr int Records = 510;

// U rises from 0 to full scale and falls back (a triangle), CH2 = CH1 · Shunt / R.
ViewedRun ResistorRun(int skipEvery = 0)
{
    ViewedRun run;
    run.calFactor = Factor;
    run.plannedIntervalUs = 20000;
    for (int k = 0; k < Records; ++k) {
        const int u = k < 255 ? k : 509 - k;
        const auto i = static_cast<std::uint8_t>(std::lround(u * Shunt / Ohms));
        run.records.push_back(SampleRecord{std::uint8_t(u), i, std::uint8_t(200), std::uint8_t(0)});
        run.whole.push_back(skipEvery == 0 || k % skipEvery != 7);
    }
    return run;
}

// The segment from a to b touches the closed rectangle [0, 1] x [0, 1] (Liang–Barsky).
bool TouchesUnitSquare(QPointF a, QPointF b)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x(), 1.0 - a.x(), a.y(), 1.0 - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// With LUMETRA_SCREENSHOT_DIR set, the window as it stands is saved there.
void SaveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->resize(1200, 950);
    QCoreApplication::processEvents();
    QVERIFY(window->grab().save(QDir(folder).filePath(name)));
}

struct View {
    std::unique_ptr<RunViewWindow> window;
    explicit View(ViewedRun run = ResistorRun())
    {
        window = std::make_unique<RunViewWindow>(std::move(run), QLatin1Char(','));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->plot()->replot();
    }
    QComboBox* xChoice() const { return window->findChild<QComboBox*>(QStringLiteral("XAxis")); }
    QString label(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name))->text(); }
    // The pixel where record i (0-based) of series `y` is drawn against the x axis.
    QPoint pointOf(int i, const QCPCurve* curve) const
    {
        const auto it = curve->data()->at(i);
        return QPoint(qRound(window->plot()->xAxis->coordToPixel(it->key)),
                      qRound(curve->valueAxis()->coordToPixel(it->value)));
    }
    void moveTo(const QPoint& p) const
    {
        QMouseEvent move(QEvent::MouseMove, p, window->plot()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window->plot(), &move);
    }
};

}  // namespace

class TestViewXY : public QObject {
    Q_OBJECT
private slots:
    void resistorFromCurrentOverVoltage();
    void cursorsSnapAlongTheCurve();
    void backToTime();
    void comparedRunInXY();
    void offScreenRecordsPassedOver_data();
    void offScreenRecordsPassedOver();
    void everyLineIntoTheWindowKept();
    void zoomedCurveDrawsWhatItShows();
};

void TestViewXY::resistorFromCurrentOverVoltage()
{
    View v;
    // I in mA from the shunt's voltage, then I over U.
    QVERIFY(v.window->addCalculatedChannel({QStringLiteral("I"), QStringLiteral("mA"),
                                            QStringLiteral("CH2 / Rs * 1000"), 5},
                                           {{QStringLiteral("Rs"), Shunt}})
                .isEmpty());
    QCOMPARE(v.xChoice()->itemText(1), QStringLiteral("CH1"));
    QCOMPARE(v.xChoice()->itemText(5), QStringLiteral("I"));
    v.xChoice()->setCurrentIndex(1);
    QCOMPARE(v.window->xSeries(), 0);
    QCOMPARE(v.window->plot()->xAxis->label(), QStringLiteral("CH1 [V]"));
    // Curves in place of the traces: CH2, CH3, CH4 and I over CH1, each through every record in order.
    QCOMPARE(v.window->xyCurves().size(), std::size_t(4));
    for (int c = 0; c < 4; ++c)
        QVERIFY(!v.window->plot()->graph(c)->visible());
    const QCPCurve* current = v.window->xyCurves().back();
    QCOMPARE(current->name(), QStringLiteral("I [mA] über CH1"));
    // In record order, from the first to the last; only a record on the very point of the one before is passed by.
    QVERIFY(current->dataCount() >= Records - 2);
    QCOMPARE(current->data()->at(0)->t, 0.0);
    QCOMPARE(current->data()->at(current->dataCount() - 1)->t, double(Records - 1));
    for (int i = 1; i < current->dataCount(); ++i)
        QVERIFY(current->data()->at(i)->t > current->data()->at(i - 1)->t);
    const auto back = std::find_if(current->data()->constBegin(), current->data()->constEnd(),
                                   [](const QCPCurveData& d) { return d.t == 300.0; });
    QVERIFY(back != current->data()->constEnd());
    QCOMPARE(back->key, (509 - 300) * Factor);  // on the way back down
    // The x axis spans the voltages, not the time.
    QVERIFY(v.window->plot()->xAxis->range().lower < 0.0 + 0.2);
    QVERIFY(std::abs(v.window->plot()->xAxis->range().upper - 255 * Factor) < 0.3);

    // A linear fit of I over U: slope 1/R.
    v.window->openFit();
    auto* fit = v.window->findChild<FitPanel*>(QStringLiteral("FitPanel"));
    auto* channel = fit->findChild<QComboBox*>(QStringLiteral("FitChannel"));
    QCOMPARE(channel->itemText(4), QStringLiteral("I"));
    QTest::keyClick(channel, Qt::Key_End);  // as a user picks it: the last, I
    QCOMPARE(channel->currentIndex(), 4);
    QVERIFY(v.window->fitResult().ok());
    const double slope = v.window->fitResult().parameters[0].value;  // mA/V
    const double ohms = 1000.0 / slope;
    QVERIFY2(std::abs(ohms / Ohms - 1.0) < 0.01, qPrintable(QString::number(ohms)));
    const QString text = v.window->fitText();
    QVERIFY2(text.startsWith(QStringLiteral("Linear (a·t + b) an I über CH1, Datensätze 1 bis 510")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" mA/V\n")), qPrintable(text));
    // The fitted line over the voltages drawn.
    QVERIFY(v.window->fitGraph()->visible());
    QVERIFY(v.window->fitGraph()->dataCount() >= 200);
    QCOMPARE(v.window->fitGraph()->valueAxis(), current->valueAxis());
    SaveScreenshot(v.window.get(), QStringLiteral("view-xy-fit.png"));
}

void TestViewXY::cursorsSnapAlongTheCurve()
{
    View v(ResistorRun(50));
    v.xChoice()->setCurrentIndex(1);
    v.window->plot()->replot();
    const QCPCurve* ch2 = v.window->xyCurves().front();  // CH2 over CH1
    // Over record 100 on the way up, and record 420 on the way down: same U, so the curve decides.
    v.moveTo(v.pointOf(100, ch2) + QPoint(1, 0));
    QVERIFY2(std::abs(v.window->cursorRecord() - 100) <= 2 || std::abs(v.window->cursorRecord() - 409) <= 2,
             qPrintable(QString::number(v.window->cursorRecord())));
    QVERIFY(v.label("Readout").startsWith(QStringLiteral("Datensatz ")));
    // The fixed cursor by a click, then the moving one further along: statistics over the records between.
    const QPoint at50 = v.pointOf(50, ch2);
    QTest::mouseClick(v.window->plot(), Qt::LeftButton, {}, at50);
    const int fixed = v.window->fixedRecord();
    QVERIFY(fixed >= 0);
    v.moveTo(v.pointOf(200, ch2));
    const int moving = v.window->cursorRecord();
    QVERIFY(moving >= 0 && moving != fixed);
    const QString heading = v.label("StatisticsRange");
    QVERIFY2(heading.contains(QStringLiteral("Datensätze %1 bis %2").arg(std::min(fixed, moving) + 1)
                                  .arg(std::max(fixed, moving) + 1)),
             qPrintable(heading));
    // The cursor's line stands on its record's U.
    const double u = v.window->run().records[std::size_t(moving)].Ch1 * Factor;
    QVERIFY(std::abs(v.window->pixelOfRecord(moving) - v.window->plot()->xAxis->coordToPixel(u)) <= 1);
    // The area of CH3 (3.93 V all along) over U between the cursors: 3.93 V times the ΔU, in V·V.
    v.window->quantityPanel()->seriesBox()->setCurrentIndex(2);
    v.window->quantityPanel()->areaBox()->setChecked(true);
    const double du = (v.window->run().records[std::size_t(moving)].Ch1 - v.window->run().records[std::size_t(fixed)].Ch1) * Factor;
    const double direction = moving > fixed ? 1.0 : -1.0;
    QVERIFY2(std::abs(v.window->area().area - direction * 200 * Factor * du) < 1e-6,
             qPrintable(QString::number(v.window->area().area)));
    QVERIFY(v.label("AreaResult").contains(QStringLiteral(" V·V aus ")));
}

void TestViewXY::backToTime()
{
    View v;
    v.xChoice()->setCurrentIndex(1);
    v.xChoice()->setCurrentIndex(0);
    QCOMPARE(v.window->xSeries(), -1);
    QVERIFY(v.window->xyCurves().empty());
    for (int c = 0; c < 4; ++c)
        QVERIFY(v.window->plot()->graph(c)->visible());
    QVERIFY(v.window->plot()->xAxis->label().startsWith(QStringLiteral("Zeit")));
    QCOMPARE(v.window->shownFrom(), 0.0);
    QVERIFY(std::abs(v.window->shownTo() - Records * 0.02) < 1e-9);
    // A channel switched off stays off on either axis.
    v.window->findChild<QCheckBox*>(QStringLiteral("ShowCH3"))->setChecked(false);
    v.xChoice()->setCurrentIndex(1);
    QCOMPARE(v.window->xyCurves().size(), std::size_t(2));
    v.xChoice()->setCurrentIndex(0);
    QVERIFY(!v.window->plot()->graph(2)->visible());
}

void TestViewXY::comparedRunInXY()
{
    View v;
    QVERIFY(v.window->addRun(ResistorRun(10)));
    v.xChoice()->setCurrentIndex(1);
    // The first run's CH2..CH4 and the second run's, dashed.
    QCOMPARE(v.window->xyCurves().size(), std::size_t(6));
    const QCPCurve* other = v.window->xyCurves()[3];
    QVERIFY(other->name().startsWith(QStringLiteral("Messung 2: CH2")));
    QCOMPARE(other->pen().style(), Qt::DashLine);
    // Its record without a whole reply is a gap, the next one a point again.
    auto at = [other](int record) {
        return std::find_if(other->data()->constBegin(), other->data()->constEnd(),
                            [record](const QCPCurveData& d) { return d.t == record; });
    };
    QVERIFY(at(7) != other->data()->constEnd() && std::isnan(at(7)->value));
    QVERIFY(at(8) != other->data()->constEnd() && !std::isnan(at(8)->value));
}

void TestViewXY::offScreenRecordsPassedOver_data()
{
    QTest::addColumn<std::vector<double>>("x");
    QTest::addColumn<std::vector<double>>("y");
    QTest::addColumn<std::vector<int>>("kept");
    const double nan = std::nan("");
    // The window is [0, 1] x [0, 1] with a step of 1e-4.
    std::vector<double> ramp, flat;
    for (int i = 0; i < 300; ++i) {
        ramp.push_back(-1.0 + i * 0.01);
        flat.push_back(0.5);
    }
    std::vector<int> inside{0, 99};  // the first, then the last before the window
    for (int i = 100; i <= 201; ++i)
        inside.push_back(i);  // through it, and the first after it
    inside.push_back(299);    // the last
    QTest::newRow("a line across the window") << ramp << flat << inside;
    QTest::newRow("a jump from left to right across it") << std::vector<double>{-1, -1, 2, 2}
                                                         << std::vector<double>{0.5, 0.6, 0.5, 0.4}
                                                         << std::vector<int>{0, 1, 2, 3};
    QTest::newRow("from above to below past it") << std::vector<double>{0.5, 0.6, 0.5, 0.4}
                                                 << std::vector<double>{2, 3, -1, -2}
                                                 << std::vector<int>{0, 1, 2, 3};
    QTest::newRow("round a corner, off screen") << std::vector<double>{-1, -1, -1, 0.5, 2, 2}
                                                << std::vector<double>{0.5, 2, 3, 3, 3, 0.5}
                                                << std::vector<int>{0, 2, 4, 5};
    QTest::newRow("a gap off screen") << std::vector<double>{-1, -1.1, -1.2, -1.3, -1.4, nan, -1, -1.1, -1.2, -1.3}
                                      << std::vector<double>(10, 0.5) << std::vector<int>{0, 4, 5, 6, 9};
}

void TestViewXY::offScreenRecordsPassedOver()
{
    QFETCH(std::vector<double>, x);
    QFETCH(std::vector<double>, y);
    QFETCH(std::vector<int>, kept);
    QCOMPARE(CurveSamples(x, y, CurveWindow{0.0, 1.0, 1e-4, 0.0, 1.0, 1e-4}), kept);
}

void TestViewXY::everyLineIntoTheWindowKept()
{
    // A random walk around the window: each line of it that reaches into the
    // window is drawn as it is, from a record kept to the next one kept.
    QRandomGenerator random(41);
    std::vector<double> x{0.5}, y{0.5};
    // Within [-1, 2] on both axes, turned back at its edges.
    auto step = [&](double from) {
        const double to = from + random.generateDouble() * 0.2 - 0.1;
        return to < -1.0 ? -2.0 - to : (to > 2.0 ? 4.0 - to : to);
    };
    for (int i = 1; i < 20000; ++i) {
        x.push_back(step(x.back()));
        y.push_back(step(y.back()));
    }
    const std::vector<int> kept = CurveSamples(x, y, CurveWindow{0.0, 1.0, 0.0, 0.0, 1.0, 0.0});
    QVERIFY(kept.size() < x.size() / 2);  // the walk strays far
    std::vector<bool> isKept(x.size(), false);
    for (int i : kept)
        isKept[std::size_t(i)] = true;
    int touching = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (!TouchesUnitSquare({x[i - 1], y[i - 1]}, {x[i], y[i]}))
            continue;
        ++touching;
        QVERIFY2(isKept[i - 1] && isKept[i], qPrintable(QString::number(i)));
    }
    QVERIFY(touching > 1000);
    // And the lines between records kept that were not neighbours stay outside.
    for (std::size_t k = 1; k < kept.size(); ++k)
        if (kept[k] != kept[k - 1] + 1)
            QVERIFY(!TouchesUnitSquare({x[std::size_t(kept[k - 1])], y[std::size_t(kept[k - 1])]},
                                       {x[std::size_t(kept[k])], y[std::size_t(kept[k])]}));
}

void TestViewXY::zoomedCurveDrawsWhatItShows()
{
    // Zoomed in on the lower half of the voltage, a curve holds the records
    // there and few others; the cursor still finds every record along it.
    View v;
    v.xChoice()->setCurrentIndex(1);
    const QCPCurve* ch2 = v.window->xyCurves().front();
    const int whole = ch2->dataCount();
    v.window->plot()->xAxis->setRange(0.0, 1.0);
    v.window->plot()->replot();
    QVERIFY2(ch2->dataCount() < whole / 3, qPrintable(QString::number(ch2->dataCount())));
    int shown = 0;
    for (auto it = ch2->data()->constBegin(); it != ch2->data()->constEnd(); ++it)
        shown += it->key >= 0.0 && it->key <= 1.0 ? 1 : 0;
    // Each record between 0 and 1 V on the way up and on the way down (a count is 19,65 mV).
    QVERIFY2(shown >= 2 * 50, qPrintable(QString::number(shown)));
    v.moveTo(QPoint(qRound(v.window->plot()->xAxis->coordToPixel(0.5)), qRound(ch2->valueAxis()->coordToPixel(0.25))));
    QVERIFY(v.window->cursorRecord() >= 0);
    QVERIFY(std::abs(v.window->run().records[std::size_t(v.window->cursorRecord())].Ch1 * Factor - 0.5) < 0.05);
}

QTEST_MAIN(TestViewXY)
#include "tst_view_xy.moc"
