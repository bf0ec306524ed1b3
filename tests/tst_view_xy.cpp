// The run view with a channel on the x axis: an I–U characteristic of a
// resistor from two channels (U on CH1, the current through a 1 kΩ shunt on
// CH2) whose linear fit gives R; the cursors snap to the record nearest along
// the curve, statistics and the area follow the cursors' records, and a run
// laid over the first is drawn in XY too.
#include "fit_panel.h"
#include "quantity_panel.h"
#include "run_view_window.h"
#include "view_mouse.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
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

QTEST_MAIN(TestViewXY)
#include "tst_view_xy.moc"
