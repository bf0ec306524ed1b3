// The run view opened while a run records, and the live view, on a scripted
// counting board (record k of a run answers the board's sample k + 1). The
// capture timer runs as well, so a run may have more records than the test
// asked for: what the view shows is judged against what the window took. The
// view grows at each display tick to the records the window took, draws its
// newest, stops following when zoomed or given a fixed cursor, takes up
// again with the whole run, holds the whole run at the end and leaves a run
// that came after it alone; the live view shows what the readouts show.
#include "counting_board.h"
#include "form_fixture.h"
#include "run_view_window.h"
#include "view_mouse.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>

using namespace lumetra;
using Part = WindowDriver::Part;

namespace {

struct CountingFixture : FormFixture {
    CountingFixture()
    {
        configureLine = [](FakeSerialLine& l) { PlayCountingBoard(l); };
        ui().chooseCom(1);
        ui().tick();  // " OK ", the board's sample 1
    }

    // REC for `records` at 10 ms, and the view opened at once with a
    // double-click on the plot.
    RunViewWindow* recAndView(int records)
    {
        ui().setIntervalMs(10);
        ui().setRecordCount(records);
        ui().rec();
        ui().doubleClickPlot();
        return form->runView();
    }

    // `n` capture steps (fewer once the run has all), then the display tick
    // that shows them. Returns the records taken now, as the status line says.
    int take(int n)
    {
        for (int k = 0; k < n && !ui().isShown(WindowDriver::Part::FinishedLamp); ++k)
            ui().captureStep();
        ui().tick();
        return ui().runStatusCount();
    }
};

QString Readout(const RunViewWindow& view)
{
    return view.findChild<QLabel*>(QStringLiteral("Readout"))->text();
}

// The newest point drawn of channel 1: time and value.
QPointF LastDrawn(const RunViewWindow& view)
{
    const auto data = view.plot()->graph(0)->data();
    if (data->isEmpty())
        return {};
    const auto last = data->constEnd() - 1;
    return {last->key, last->value};
}

// Pixels of `colour` in the plot's columns `from`..`to` of its data area
// (0 is its left edge), as painted now.
int PixelsOf(RunViewWindow& view, const QColor& colour, int from, int to)
{
    view.plot()->replot();
    const QImage image = view.plot()->grab().toImage();
    const QRect area = view.plot()->axisRect()->rect();
    const qreal ratio = image.devicePixelRatio();
    int found = 0;
    for (int x = area.left() + from; x <= area.left() + to; ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            found += image.pixelColor(int(x * ratio), int(y * ratio)) == colour ? 1 : 0;
    return found;
}

}  // namespace

class AppFollowTest : public QObject {
    Q_OBJECT

private slots:
    void theViewGrowsWithTheRun()
    {
        CountingFixture f;
        QVERIFY(!f.ui().isViewRunEnabled());  // nothing to look at yet
        f.ui().setIntervalMs(10);
        f.ui().setRecordCount(40);
        f.ui().rec();
        QVERIFY(f.ui().isViewRunEnabled());  // the run recording
        f.ui().viewRun();
        RunViewWindow* view = f.form->runView();
        QVERIFY(view);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->run().count(), 0);
        QVERIFY(view->following());

        const double factor = 0.01965;  // the built-in factor: no calibration file here
        for (int step : {3, 7, 1, 14}) {
            const int taken = f.take(step);
            QCOMPARE(view->run().count(), taken);
            QVERIFY2(view->windowTitle().startsWith(QStringLiteral("Messung: %1 Datensätze vom ").arg(taken)),
                     qPrintable(view->windowTitle()));
            // The newest record drawn at its time, with what the board gave (its sample taken + 1).
            const QPointF last = LastDrawn(*view);
            QCOMPARE(last.x(), taken * 0.01);
            QVERIFY(std::abs(last.y() - (taken + 1) * factor) < 1e-9);
            QVERIFY(view->following());
            QCOMPARE(view->shownTo(), taken * 0.01);
        }
        // On screen: channel 2's red trace reaches the right edge of the data area.
        const int width = view->plot()->axisRect()->width();
        QVERIFY(PixelsOf(*view, Qt::red, width - 6, width - 1) > 0);

        // The readout of the newest record, which the cursor follows there.
        QTest::keyClick(view, Qt::Key_End);
        const QString newest = QStringLiteral("Datensatz %1 ");
        QVERIFY2(Readout(*view).startsWith(newest.arg(view->run().count())), qPrintable(Readout(*view)));
        const int later = f.take(2);
        QVERIFY2(Readout(*view).startsWith(newest.arg(later)), qPrintable(Readout(*view)));

        // Taken to the end: the view holds the run as one opened now would.
        for (int k = 0; k < 40 && f.ui().isChecked(Part::Rec); ++k)
            f.take(5);
        QVERIFY(!f.ui().isChecked(Part::Rec) && f.ui().isEnabled(Part::Save));
        QCOMPARE(view->run().count(), 40);
        QCOMPARE(view->shownTo(), 0.4);
        QCOMPARE(view->plot()->graph(0)->data()->size(), 40);
        QCOMPARE(LastDrawn(*view).x(), 0.4);
        const ViewedRun followed = view->run();
        QVERIFY(f.ui().isViewRunEnabled());
        f.ui().viewRun();  // one view at a time: this one takes its place
        QVERIFY(f.form->runView());
        const ViewedRun whole = f.form->runView()->run();
        QCOMPARE(whole.count(), 40);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(int(followed.records[std::size_t(i)].Ch1), int(whole.records[std::size_t(i)].Ch1));
        QCOMPARE(followed.whole, whole.whole);
        QCOMPARE(followed.measuredUs, whole.measuredUs);
    }

    void aZoomOrAFixedCursorHoldsTheRangeUntilTheWholeRun()
    {
        CountingFixture f;
        RunViewWindow* view = f.recAndView(200);
        QVERIFY(view);
        int taken = f.take(30);
        QCOMPARE(view->shownTo(), taken * 0.01);

        // Dragged across records 5 to 15: that range stays while the run grows.
        DragAcross(*view, 5, 15);
        QVERIFY(!view->following());
        const double from = view->shownFrom();
        const double to = view->shownTo();
        QVERIFY(to < 0.2);
        taken = f.take(20);
        QCOMPARE(view->run().count(), taken);  // still growing
        QCOMPARE(view->shownFrom(), from);
        QCOMPARE(view->shownTo(), to);
        // The newest records lie beyond the zoom on screen.
        QVERIFY(view->pixelOfRecord(taken - 1) > view->plot()->axisRect()->right());

        // "&Ganze Messung" follows again.
        view->findChild<QPushButton*>(QStringLiteral("WholeRun"))->click();
        QVERIFY(view->following());
        taken = f.take(10);
        QCOMPARE(view->shownTo(), taken * 0.01);

        // A fixed cursor holds the range too; Esc twice (the cursor, then the zoom) follows again.
        ClickRecord(*view, 20);
        QCOMPARE(view->fixedRecord(), 19);
        QVERIFY(!view->following());
        const double held = view->shownTo();
        f.take(10);
        QCOMPARE(view->shownTo(), held);
        QCOMPARE(view->fixedRecord(), 19);
        QTest::keyClick(view, Qt::Key_Escape);
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(view->following());
        taken = f.take(1);
        QCOMPARE(view->shownTo(), taken * 0.01);
    }

    void statisticsCountWhatWasTaken()
    {
        CountingFixture f;
        RunViewWindow* view = f.recAndView(100);
        QVERIFY(view);
        f.take(20);
        // Fixed on record 1, the moving cursor on the newest: the table counts 20.
        QTest::keyClick(view, Qt::Key_Home);
        QTest::keyClick(view, Qt::Key_Space);
        QTest::keyClick(view, Qt::Key_End);
        const auto* heading = view->findChild<QLabel*>(QStringLiteral("StatisticsRange"));
        const QString count = QStringLiteral("N = %1 ");
        QVERIFY2(heading->text().contains(count.arg(view->run().count())), qPrintable(heading->text()));
        // More records: the cursors stay, a cursor moved to the newest counts them.
        const int taken = f.take(15);
        QTest::keyClick(view, Qt::Key_End);
        QVERIFY2(heading->text().contains(count.arg(taken)), qPrintable(heading->text()));
    }

    void aFitDuringTheRunFitsWhatWasTaken()
    {
        CountingFixture f;
        RunViewWindow* view = f.recAndView(200);
        QVERIFY(view);
        // Channel 1 counts one step a record (10 ms): a straight line of that slope.
        const double slope = 0.01965 / 0.01;  // the built-in factor: no calibration file here
        for (int step : {20, 30}) {
            const int taken = f.take(step);
            view->openFit();  // the default: a line through channel 1 between the ends of the run
            QVERIFY(view->fitResult().ok());
            QCOMPARE(view->fitResult().count, taken);
            QVERIFY(std::abs(view->fitResult().parameters[0].value - slope) < 1e-6 * slope);
        }
    }

    void aUnitChosenDuringTheRunReadsTheViewAnew()
    {
        CountingFixture f;
        RunViewWindow* view = f.recAndView(100);
        QVERIFY(view);
        f.take(10);
        QCOMPARE(view->plot()->yAxis->label(), QStringLiteral("Spannung [V]"));
        QVERIFY(!view->plot()->yAxis2->visible());
        // "50 ° C" while the run records: channels 1 and 2 in degrees, 3 and 4 on a volt axis of their own.
        f.ui().chooseUnit(Unit::Celsius50);
        const int taken = f.take(5);
        QCOMPARE(view->run().unit, Unit::Celsius50);
        QCOMPARE(view->plot()->yAxis->label(), QStringLiteral("Temperatur [°C]"));
        QVERIFY(view->plot()->yAxis2->visible());
        QCOMPARE(view->plot()->graph(2)->valueAxis(), view->plot()->yAxis2);
        QCOMPARE(view->plot()->graph(0)->name(), QStringLiteral("CH1 [°C]"));
        // Every point drawn anew, the first one as well: a fresh view of the run draws the same.
        QList<double> drawn;
        for (const auto& point : *view->plot()->graph(0)->data())
            drawn << point.value;
        QVERIFY(f.ui().isViewRunEnabled());
        f.ui().viewRun();  // one view at a time: the fresh one takes its place
        RunViewWindow* fresh = f.form->runView();
        QVERIFY(fresh);
        QCOMPARE(fresh->run().count(), taken);
        QList<double> freshDrawn;
        for (const auto& point : *fresh->plot()->graph(0)->data())
            freshDrawn << point.value;
        QCOMPARE(drawn, freshDrawn);
    }

    void aLaterRunLeavesTheViewAlone()
    {
        CountingFixture f;
        RunViewWindow* view = f.recAndView(100);
        QVERIFY(view);
        f.take(12);
        f.ui().stop();
        const int first = f.take(0);
        QCOMPARE(view->run().count(), first);
        f.ui().monitor();
        f.ui().tick();
        f.ui().setRecordCount(100);
        f.ui().rec();
        const int second = f.take(first + 10);
        QVERIFY(second > first);
        QCOMPARE(view->run().count(), first);  // still the first run
        QCOMPARE(view->plot()->graph(0)->data()->size(), first);
    }

    void theLiveViewShowsWhatTheReadoutsShow()
    {
        CountingFixture f;
        f.ui().tick();
        QVERIFY(f.ui().isLiveViewEnabled());
        f.ui().openLiveView();
        RunViewWindow* live = f.form->liveView();
        QVERIFY(live);
        QVERIFY(QTest::qWaitForWindowExposed(live));
        QCOMPARE(live->windowTitle(), QStringLiteral("Live-Ansicht: die letzten 5 Minuten"));
        QCOMPARE(live->follows(), RunViewWindow::Follows::LiveReadings);
        // A projector's size: the main window keeps its own.
        live->resize(1600, 1000);
        QCOMPARE(f.form->size(), QSize(942, 560));

        for (int k = 1; k <= 6; ++k) {
            f.ui().tick();
            QCOMPARE(live->run().count(), k);
            // The board's live sample of this tick, as channel 1's readout shows it.
            const int ch1 = f.ui().readoutCount(1, 0.01965);  // the built-in factor
            QCOMPARE(int(live->run().records.back().Ch1), ch1);
            QVERIFY(std::abs(LastDrawn(*live).y() - ch1 * 0.01965) < 1e-9);
            QTest::keyClick(live, Qt::Key_End);
            const QString value = f.ui().text(Part::Readout1).trimmed();
            QVERIFY2(Readout(*live).contains(QStringLiteral("CH1 = ") + value),
                     qPrintable(Readout(*live) + QStringLiteral(" / ") + value));
        }
        // The readings one after the other: the counting board's samples in order.
        for (int i = 1; i < live->run().count(); ++i)
            QCOMPARE(int(live->run().records[std::size_t(i)].Ch1), int(live->run().records[std::size_t(i - 1)].Ch1) + 1);

        // Opened again, the same window comes to the front.
        f.ui().openLiveView();
        QCOMPARE(f.form->liveView(), live);
    }

    void noLiveViewBeforeAPort()
    {
        FormFixture f;
        QVERIFY(!f.ui().isLiveViewEnabled());
        f.ui().openLiveView();
        QVERIFY(!f.form->liveView());
    }
};

QTEST_MAIN(AppFollowTest)
#include "tst_app_follow.moc"
