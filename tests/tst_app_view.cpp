// The run view from the main window: a run on the simulated board, then a
// double-click on the plot (and "Messung &ansehen…") opens it; the readout,
// the zoom and the two cursors' table are read back against the records the
// window took. Opened while the run records, it grows with it.
#include "board_window.h"
#include "view_mouse.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <cmath>

using namespace lumetra;
using Part = WindowDriver::Part;

namespace {

QString Number(double value, int decimals, QChar sep)
{
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), sep);
}

}  // namespace

class AppViewTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    void finishedRunOpensInTheView()
    {
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.chooseCom1();
        QVERIFY(w.waitForLink(QStringLiteral(" OK ")));
        QCOMPARE(w.ui().text(Part::ViewRunItem), QStringLiteral("Messung &ansehen…"));
        QVERIFY(!w.ui().isViewRunEnabled());  // monitoring: no run to look at
        w.ui().doubleClickPlot();
        QVERIFY(!w.form->runView());

        w.setIntervalMs(10);
        w.setRecordCount(120);
        w.rec();
        QVERIFY(w.waitFinished(15000));
        QVERIFY(w.ui().isViewRunEnabled());
        // The run the window took, as SAVE writes it; which records took no
        // whole reply, as the view marks them.
        const WindowDriver::SavedFile taken = w.ui().saveAndRead(w.folder.filePath(QStringLiteral("taken.txt")));
        QVERIFY2(taken.ok(), qPrintable(taken.why));
        QCOMPARE(taken.count(), 120);
        const double factor = taken.factor();

        w.ui().doubleClickPlot();
        RunViewWindow* view = w.form->runView();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        view->plot()->replot();
        const QChar sep = w.form->decimalSeparator();
        QCOMPARE(view->run().count(), 120);
        QCOMPARE(view->shownTo(), 1.2);
        const auto whole = [view](int record) { return bool(view->run().whole[std::size_t(record - 1)]); };

        // The readout of record 60: its time and the four values the board gave.
        MoveOverRecord(*view, 60);
        QString expected = QStringLiteral("Datensatz 60   t = ") + Number(0.6, 2, sep) + QStringLiteral(" s");
        if (!whole(60)) {
            expected += QStringLiteral("   keine vollständige Antwort");
        } else {
            const std::array<int, 4> counts = taken.counts(60);
            for (int c = 0; c < 4; ++c)
                expected += QStringLiteral("   CH%1 = %2 V").arg(c + 1).arg(Number(counts[std::size_t(c)] * factor, 2, sep));
        }
        QCOMPARE(view->findChild<QLabel*>(QStringLiteral("Readout"))->text(), expected);

        // Zoom to records 30..90.
        DragAcross(*view, 30, 90);
        QVERIFY(std::abs(view->shownFrom() - 0.3) < 0.01);
        QVERIFY(std::abs(view->shownTo() - 0.9) < 0.01);

        // Two cursors: records 40 and 80, the table over the whole replies between.
        ClickRecord(*view, 40);
        MoveOverRecord(*view, 80);
        QCOMPARE(view->fixedRecord(), 39);
        QCOMPARE(view->cursorRecord(), 79);
        auto* table = view->findChild<QTableWidget*>(QStringLiteral("Statistics"));
        QVERIFY(table->isVisible());
        for (int c = 0; c < 4; ++c) {
            double lo = 1e9, hi = -1e9, sum = 0, squares = 0;
            int n = 0;
            for (int k = 40; k <= 80; ++k) {
                if (!whole(k))
                    continue;
                const double v = taken.counts(k)[std::size_t(c)] * factor;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                sum += v;
                squares += v * v;
                ++n;
            }
            QVERIFY(n > 30);
            const double mean = sum / n;
            const double deviation = std::sqrt(std::max(0.0, (squares - n * mean * mean) / (n - 1)));
            const QStringList want{Number(lo, 3, sep) + " V", Number(hi, 3, sep) + " V",
                                   Number(mean, 3, sep) + " V", Number(deviation, 3, sep) + " V"};
            QStringList got;
            for (int col = 0; col < 4; ++col)
                got << table->item(c, col)->text();
            QCOMPARE(got, want);
        }
        QTest::keyClick(view->plot(), Qt::Key_Escape);
        QCOMPARE(view->fixedRecord(), -1);
        QVERIFY(table->isHidden());

        // The menu item opens the run afresh in place of the open view.
        QPointer<RunViewWindow> first = view;
        w.ui().viewRun();
        QVERIFY(w.form->runView() && w.form->runView() != first);
        QVERIFY(RunUntil([&] { return first.isNull(); }, 2000));

        // Every record knows when its command was sent, on the run's own
        // clock: never before its planned time, in order, and a record
        // without a time is one whose period sent no command.
        const ViewedRun& run = w.form->runView()->run();
        QCOMPARE(run.measuredUs.size(), std::size_t(120));
        const auto sentUs = [&run](int record) { return run.measuredUs[std::size_t(record - 1)]; };
        qint64 before = -1;
        for (int k = 1; k <= 120; ++k) {
            const qint64 us = sentUs(k);
            if (us == NoSentTime) {
                QVERIFY(!run.whole[std::size_t(k - 1)]);
                continue;
            }
            QVERIFY2(us >= k * 10000 && us < k * 10000 + 5000000, qPrintable(QString::number(k)));
            QVERIFY(us > before);
            before = us;
        }
        // The time axis as measured, chosen with the keyboard.
        RunViewWindow* fresh = w.form->runView();
        QVERIFY(QTest::qWaitForWindowExposed(fresh));
        auto* axis = fresh->findChild<QComboBox*>(QStringLiteral("TimeAxis"));
        QVERIFY(axis->isEnabled());
        QTest::keyClick(fresh, Qt::Key_Z, Qt::AltModifier);
        QVERIFY(axis->hasFocus());
        QTest::keyClick(axis, Qt::Key_Down);
        QCOMPARE(axis->currentText(), QStringLiteral("gemessen"));
        QVERIFY(fresh->timeAxis() == TimeAxis::Measured);
        fresh->plot()->replot();
        const int measuredRecord = sentUs(60) != NoSentTime ? 60 : 61;
        MoveOverRecord(*fresh, measuredRecord);
        QCOMPARE(fresh->cursorRecord(), measuredRecord - 1);
        QVERIFY2(fresh->findChild<QLabel*>(QStringLiteral("Readout"))
                     ->text()
                     .startsWith(QStringLiteral("Datensatz %1   t = ").arg(measuredRecord)
                                 + Number(double(sentUs(measuredRecord)) / 1e6, 3, sep) + QStringLiteral(" s")),
                 qPrintable(fresh->findChild<QLabel*>(QStringLiteral("Readout"))->text()));

        // SAVE leaves the run on screen, and so it can still be looked at;
        // MONITOR takes it off the screen.
        w.save(w.folder.filePath(QStringLiteral("run.txt")));
        QVERIFY(w.ui().isViewRunEnabled());
        w.form->runView()->close();
        w.ui().monitor();
        QVERIFY(!w.ui().isViewRunEnabled());
    }

    void aViewOpenedDuringARunGrowsWithIt()
    {
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.chooseCom1();
        QVERIFY(w.waitForLink(QStringLiteral(" OK ")));
        w.setIntervalMs(10);
        w.setRecordCount(500);
        w.rec();
        QVERIFY(w.ui().isViewRunEnabled());  // the run recording
        w.ui().viewRun();
        RunViewWindow* view = w.form->runView();
        QVERIFY(view);

        // After each display tick the view holds what the window took, and
        // draws the newest record where its time is.
        int ticks = 0, mismatches = 0, lastSeen = 0;
        bool grew = true;
        const QMetaObject::Connection watch = w.ui().onTick(view, [&] {
            if (!w.ui().isChecked(Part::Rec))
                return;
            ++ticks;
            const int n = w.ui().runStatusCount();  // what the window took, as its status line says
            grew = grew && n >= lastSeen;
            lastSeen = n;
            const auto data = view->plot()->graph(0)->data();
            const bool drawn = n == 0 || (!data->isEmpty() && std::abs((data->constEnd() - 1)->key - n * 0.01) < 1e-9);
            if (view->run().count() != n || !drawn || view->shownTo() < (n - 1) * 0.01)
                ++mismatches;
        });
        QVERIFY(w.waitFinished(20000));
        QObject::disconnect(watch);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));  // a 5 s run: about 15 ticks
        QCOMPARE(mismatches, 0);
        QVERIFY(grew);

        // The whole run, record by record, as the board gave it.
        QVERIFY(RunUntil([&] { return view->run().count() == 500; }, 2000));
        QCOMPARE(view->shownTo(), 5.0);
        QCOMPARE(view->plot()->graph(0)->data()->size(), 500);
        const ViewedRun followed = view->run();
        const WindowDriver::SavedFile file = w.ui().saveAndRead(w.folder.filePath(QStringLiteral("followed.txt")));
        QVERIFY2(file.ok(), qPrintable(file.why));
        QCOMPARE(file.count(), 500);
        for (int i = 0; i < 500; ++i)
            QVERIFY2(Channels(followed.records[std::size_t(i)]) == file.counts(i + 1), qPrintable(QString::number(i + 1)));
        // Its marks as a view opened on the run now has them.
        QVERIFY(w.ui().isViewRunEnabled());
        w.ui().viewRun();
        QVERIFY(w.form->runView());
        QCOMPARE(followed.whole, w.form->runView()->run().whole);
    }

    void theLiveViewShowsTheBoardsReadings()
    {
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(QStringLiteral(" OK ")));
        QVERIFY(w.ui().isLiveViewEnabled());
        w.ui().openLiveView();
        RunViewWindow* live = w.form->liveView();
        QVERIFY(live);
        // After each tick the newest reading is the board's live reading, one
        // sample command after the one before (channel 1 counts them).
        int ticks = 0, wrong = 0;
        const QMetaObject::Connection watch = w.ui().onTick(live, [&] {
            ++ticks;
            const ViewedRun& readings = live->run();
            const int shown = w.ui().readoutCount(1, 0.01965);  // the built-in factor
            const SampleRecord& newest = readings.records.back();
            if (newest.Ch1 != shown || newest.Ch2 != 200 || newest.Ch4 != 7)
                ++wrong;
            if (readings.count() >= 2 && std::uint8_t(newest.Ch1 - readings.records[readings.records.size() - 2].Ch1) != 1)
                ++wrong;
        });
        QVERIFY(RunUntil([&] { return live->run().count() >= 5; }, 10000));
        QObject::disconnect(watch);
        QVERIFY(ticks >= 4);
        QCOMPARE(wrong, 0);
        QVERIFY(live->following());
        QCOMPARE(live->shownTo(), double(live->run().measuredUs.back()) / 1e6);
    }
};

QTEST_MAIN(AppViewTest)
#include "tst_app_view.moc"
