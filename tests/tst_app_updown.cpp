// The up-downs of "MESSINTERVALL,  DATENSÄTZE" held and keyed: the steps
// speed up after about 2 s and 5 s, Home and End go to the ends, Page Up and
// Page Down ten increments; every step runs the handler, so the numbers and
// the duration shown follow.
#include "event_waits.h"
#include "form_fixture.h"
#include "hold_acceleration.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cmath>

using Part = WindowDriver::Part;
using namespace lumetra;

namespace {

struct ParameterWindow : FormFixture {
    ParameterWindow()
    {
        ui().chooseCom(1);
        ui().tick();
    }
    int shownCount() { return ui().text(Part::RecordCount).toInt(); }
};

// The duration shown for `records` at 200 ms.
QString DurationAt200Ms(int records)
{
    const int t = int(std::lround(0.2 * records));
    return QStringLiteral("MESSDAUER: %1:%2:%3")
        .arg(t / 3600, 2, 10, QLatin1Char('0'))
        .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(t % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

class AppUpDownTest : public QObject {
    Q_OBJECT

private slots:
    void incrementsPerStep_data()
    {
        QTest::addColumn<qint64>("heldMs");
        QTest::addColumn<int>("increments");
        QTest::newRow("at the press") << qint64(0) << 1;
        QTest::newRow("just under 2 s") << qint64(1999) << 1;
        QTest::newRow("2 s") << qint64(2000) << 5;
        QTest::newRow("just under 5 s") << qint64(4999) << 5;
        QTest::newRow("5 s") << qint64(5000) << 20;
        QTest::newRow("a minute") << qint64(60000) << 20;
    }

    void incrementsPerStep()
    {
        QFETCH(qint64, heldMs);
        QFETCH(int, increments);
        HoldAcceleration hold;
        hold.pressed(1000);
        QCOMPARE(hold.incrementsPerStep(1000 + heldMs), increments);
        hold.pressed(1000 + heldMs);  // a new press starts over
        QCOMPARE(hold.incrementsPerStep(1000 + heldMs), 1);
        hold.released();  // let go: a click is one step, however long ago the press was
        QCOMPARE(hold.incrementsPerStep(1000 + heldMs + 60000), 1);
    }

    // Held on the real clock, the arrow's own auto-repeat: 2000 records come
    // in about six seconds (one increment a step would need some seventeen).
    void heldSixSecondsReachesTwoThousandRecords()
    {
        ParameterWindow w;
        QCOMPARE(w.shownCount(), 300);
        QElapsedTimer held;
        held.start();
        w.ui().pressArrow(Part::RecordCountUpDown, true);
        const bool reached = RunUntil([&] { return w.shownCount() >= 2000; }, 40000);
        const qint64 ms = held.elapsed();
        w.ui().releaseArrow(Part::RecordCountUpDown, true);
        QVERIFY2(reached, qPrintable(QStringLiteral("%1 records after %2 ms").arg(w.shownCount()).arg(ms)));
        QVERIFY2(ms < 12000, qPrintable(QString::number(ms)));
        // Each step ran the handler: the up-down, the count and the duration the engine worked out agree.
        QVERIFY(RunEventLoopPasses(2));
        QCOMPARE(w.ui().position(Part::RecordCountUpDown), w.shownCount());
        QCOMPARE(w.ui().text(Part::Duration), DurationAt200Ms(w.shownCount()));
    }

    // On a clock of the test's own: the step grows from 10 to 50 to 200 records.
    void stepsGrowWithTheHoldTime()
    {
        ParameterWindow w;
        qint64 now = 0;
        w.ui().setHoldClock(Part::RecordCountUpDown, [&now] { return now; });
        w.ui().pressArrow(Part::RecordCountUpDown, true);
        QList<int> steps;
        for (const qint64 at : {qint64(500), qint64(2100), qint64(5100)}) {
            now = at;
            const int before = w.shownCount();
            QVERIFY(RunUntil([&] { return w.shownCount() != before; }, 5000));
            steps << w.shownCount() - before;
        }
        w.ui().releaseArrow(Part::RecordCountUpDown, true);
        QCOMPARE(steps, (QList<int>{10, 50, 200}));
        QCOMPARE(w.ui().text(Part::Duration), DurationAt200Ms(w.shownCount()));
    }

    void aHeldKeySpeedsUpToo()
    {
        ParameterWindow w;
        qint64 now = 0;
        w.ui().setHoldClock(Part::RecordCountUpDown, [&now] { return now; });
        w.ui().pressKey(Part::RecordCountUpDown, Qt::Key_Up);
        QCOMPARE(w.shownCount(), 310);
        now = 2500;
        w.ui().pressKey(Part::RecordCountUpDown, Qt::Key_Up, true);
        QCOMPARE(w.shownCount(), 360);
        now = 6000;
        w.ui().pressKey(Part::RecordCountUpDown, Qt::Key_Down, true);
        QCOMPARE(w.shownCount(), 160);
        // Let go and press again: one increment.
        w.ui().pressKey(Part::RecordCountUpDown, Qt::Key_Up);
        QCOMPARE(w.shownCount(), 170);
    }

    // A click after a long hold, on the button or through the driver: one
    // increment, whatever the hold clock says.
    void aClickAfterAHoldIsOneStep()
    {
        ParameterWindow w;
        qint64 now = 0;
        w.ui().setHoldClock(Part::RecordCountUpDown, [&now] { return now; });
        w.ui().pressArrow(Part::RecordCountUpDown, true);
        now = 6000;
        QVERIFY(RunUntil([&] { return w.shownCount() >= 500; }, 5000));
        w.ui().releaseArrow(Part::RecordCountUpDown, true);
        QVERIFY(RunEventLoopPasses(2));
        const int afterHold = w.shownCount();
        now = 60000;
        w.ui().stepRecordCount(true);
        QCOMPARE(w.shownCount(), afterHold + 10);
        w.ui().setRecordCount(1000);
        QCOMPARE(w.shownCount(), 1000);
    }

    void homeEndAndPageKeys()
    {
        ParameterWindow w;
        w.ui().pressKey(Part::RecordCountUpDown, Qt::Key_End);
        QCOMPARE(w.ui().text(Part::RecordCount), QStringLiteral("32000"));
        QCOMPARE(w.ui().text(Part::Duration), QStringLiteral("MESSDAUER: 01:46:40"));
        w.ui().pressKey(Part::RecordCountUpDown, Qt::Key_Home);
        QCOMPARE(w.ui().text(Part::RecordCount), QStringLiteral("10"));
        QCOMPARE(w.ui().text(Part::Duration), QStringLiteral("MESSDAUER: 00:00:02"));
        w.ui().pressKey(Part::RecordCountUpDown, Qt::Key_PageUp);
        QCOMPARE(w.ui().text(Part::RecordCount), QStringLiteral("110"));
        w.ui().pressKey(Part::RecordCountUpDown, Qt::Key_PageDown);
        w.ui().pressKey(Part::RecordCountUpDown, Qt::Key_PageDown);
        QCOMPARE(w.ui().text(Part::RecordCount), QStringLiteral("10"));

        w.ui().pressKey(Part::MillisecondsUpDown, Qt::Key_Home);
        QCOMPARE(w.ui().text(Part::Milliseconds), QStringLiteral("10"));
        w.ui().pressKey(Part::MillisecondsUpDown, Qt::Key_End);
        QCOMPARE(w.ui().text(Part::Milliseconds), QStringLiteral("990"));  // the engine's interval view

        // The minutes' End: 59 minutes, and the milliseconds give way as a click would make them.
        w.ui().pressKey(Part::MinutesUpDown, Qt::Key_End);
        QCOMPARE(w.ui().text(Part::Minutes), QStringLiteral("59"));
        QCOMPARE(w.ui().text(Part::Milliseconds), QStringLiteral("000"));
        QVERIFY(!w.ui().isEnabled(Part::MillisecondsUpDown));  // whole seconds: the slow timing (tst_params_duration)
    }
};

QTEST_MAIN(AppUpDownTest)
#include "tst_app_updown.moc"
