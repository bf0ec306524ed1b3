// Fits and comparisons on runs the simulated board gave over the real serial
// line: a linear fit over the board's ramp on the measured time axis gives
// the ramp's slope in V/s, and two runs laid over each other give a
// difference whose statistics between the cursors are those of the records.
// The runs are taken here, each period sending the sample command and
// reading the reply, so that the view is tested on the board's own signals
// without the main window.
#include "pty_line_fixture.h"
#include "run_view_window.h"
#include "view_mouse.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include <qcustomplot.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using namespace lumetra;
using namespace pty_line_fixture;

namespace {

constexpr double Factor = 0.01965;
constexpr int Records = 600;
constexpr int IntervalMs = 10;
// Channel 1 climbs from 0 to 255 codes in 30 s of the board's clock.
constexpr double RampPeriodMs = 30000;
constexpr double RampSlope = 255.0 / RampPeriodMs * 1000.0 * Factor;  // V/s
const QStringList RampSignals{QStringLiteral("--ch1"), QStringLiteral("ramp:30000:0:255"),
                              QStringLiteral("--ch2"), QStringLiteral("const:100"),
                              QStringLiteral("--ch3"), QStringLiteral("sine:500:60:128"),
                              QStringLiteral("--ch4"), QStringLiteral("const:7")};

// A run taken from the board: each period (absolute deadlines) drops what
// the line holds, sends the sample command and reads four bytes, keeping
// when the command was sent. A reply that is not whole is marked so.
Run TakeRun(QtSerialLine& line)
{
    using Clock = std::chrono::steady_clock;
    RunStart start;
    start.plannedCount = Records;
    start.intervalMs = IntervalMs;
    start.calFactor = Factor;
    start.startedMsUtc = QDateTime::currentMSecsSinceEpoch();
    Run run;
    run.begin(start, SampleRecord{});
    line.purge();
    const Clock::time_point zero = Clock::now();
    for (int k = 1; k <= Records; ++k) {
        std::this_thread::sleep_until(zero + std::chrono::milliseconds(k * IntervalMs));
        line.discardHeldInput();
        const auto sent = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - zero).count();
        line.sendByte(SampleCommand);
        std::uint8_t reply[SampleReplySize] = {};
        const int got = line.receiveBuffer(reply, SampleReplySize, 50);
        run.store(k, SampleRecord{reply[0], reply[1], reply[2], reply[3]}, got == SampleReplySize, sent);
    }
    run.finish(RunStanding::Ended, Records);
    return run;
}

int WholeReplies(const Run& run)
{
    return run.count() - run.recordsWithoutWholeReply();
}

std::unique_ptr<RunViewWindow> OpenView(const Run& run, ViewSeams seams = {})
{
    auto view = std::make_unique<RunViewWindow>(ViewedRunOf(run), QLatin1Char(','), std::move(seams));
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    view->resize(1100, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    view->plot()->replot();
    return view;
}

}  // namespace

class TestViewBoard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(links_.valid()); }
    void init()
    {
        REQUIRE_BOARD();
        links_.next();
        board_ = links_.startBoard(RampSignals);
        QVERIFY(board_);
        line_ = std::make_unique<QtSerialLine>();
        OpenAsProgramDoes(*line_);
        QVERIFY(line_->isOpen());
    }
    void cleanup()
    {
        line_.reset();
        board_.reset();
        BoardLinks::forgetComNames();
    }

    void linearFitGivesTheRampsSlope();
    void twoRunsAndTheirDifference();

private:
    BoardLinks links_;
    std::unique_ptr<BoardSim> board_;
    std::unique_ptr<QtSerialLine> line_;
};

void TestViewBoard::linearFitGivesTheRampsSlope()
{
    const Run run = TakeRun(*line_);
    QVERIFY2(WholeReplies(run) > Records * 9 / 10, qPrintable(QString::number(WholeReplies(run))));
    auto view = OpenView(run);
    QVERIFY(view);

    // The measured axis (when each command was sent), then "&Anpassen…".
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::AltModifier);
    QTest::keyClick(view->findChild<QComboBox*>(QStringLiteral("TimeAxis")), Qt::Key_Down);
    QVERIFY(view->timeAxis() == TimeAxis::Measured);
    QTest::keyClick(view.get(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(view->fitResult().count > 0);
    const FitResult& fit = view->fitResult();
    QCOMPARE(fit.model, FitModel::Linear);
    QVERIFY2(fit.ok(), qPrintable(view->fitText()));
    // Every whole reply, but the first ones while the ramp still sat at code 0.
    int usable = 0;
    int atZero = 0;
    for (int k = 1; k <= Records; ++k) {
        if (!run.wholeReply(k))
            continue;
        const bool clipped = run.record(k).Ch1 == 0 || run.record(k).Ch1 == 255;
        usable += clipped ? 0 : 1;
        atZero += clipped ? 1 : 0;
    }
    QCOMPARE(fit.count, usable);
    QCOMPARE(view->fitText().contains(QStringLiteral("am Ende des Wandlerbereichs (Code 0 oder 255)")), atZero > 0);
    const double slope = fit.parameters[0].value;
    QVERIFY2(std::abs(slope - RampSlope) < 0.01 * RampSlope,
             qPrintable(QStringLiteral("%1 V/s, the board's ramp %2 V/s").arg(slope).arg(RampSlope)));
    // The slope is within a few of its standard errors of the ramp's.
    QVERIFY2(std::abs(slope - RampSlope) < 5 * fit.parameters[0].error + 1e-4 * RampSlope,
             qPrintable(view->fitText()));
    QVERIFY(view->fitText().contains(QStringLiteral("(Zeitachse gemessen)\na = 0,1")));
    QVERIFY(view->fitText().contains(QStringLiteral(" V/s\nb = ")));
}

void TestViewBoard::twoRunsAndTheirDifference()
{
    // The ramp goes on: the second run is some 50 codes higher.
    const Run first = TakeRun(*line_);
    const Run second = TakeRun(*line_);
    QVERIFY(WholeReplies(first) > Records * 9 / 10 && WholeReplies(second) > Records * 9 / 10);

    ViewSeams seams;
    seams.keptRuns = [&] {
        KeptRun kept;
        kept.path = QStringLiteral("second");
        kept.summary.known = true;
        kept.summary.begin = second.start();
        kept.summary.recordCount = second.count();
        return QList<KeptRun>{kept};
    };
    seams.openKept = [&](const QString&) { return Parsed<Run>::of(second); };
    auto view = OpenView(first, seams);
    QVERIFY(view);
    emit view->compareMenu()->aboutToShow();
    view->compareMenu()->actions().first()->trigger();
    QCOMPARE(view->runCount(), 2);

    // "&Differenz:" CH1, 2 − 1; the fixed cursor on record 100, the moving one on 500.
    QTest::keyClick(view.get(), Qt::Key_D, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ClickRecord(*view, 100);
    MoveOverRecord(*view, 500);
    QCOMPARE(view->fixedRecord(), 99);
    QCOMPARE(view->cursorRecord(), 499);

    // From the records: both runs at the same planned times, so B − A record by record.
    std::vector<double> d;
    double largest = 0.0;
    for (int k = 100; k <= 500; ++k) {
        if (!first.wholeReply(k) || !second.wholeReply(k))
            continue;
        d.push_back((second.record(k).Ch1 - first.record(k).Ch1) * Factor);
        if (std::abs(d.back()) > std::abs(largest))
            largest = d.back();
    }
    double mean = 0.0;
    for (double x : d)
        mean += x;
    mean /= double(d.size());
    double squares = 0.0;
    for (double x : d)
        squares += (x - mean) * (x - mean);
    const double deviation = std::sqrt(squares / double(d.size() - 1));

    const DifferenceStats& s = view->differenceStats();
    QCOMPARE(s.count, int(d.size()));
    QVERIFY(std::abs(s.mean - mean) < 1e-9);
    QVERIFY(s.deviation && std::abs(*s.deviation - deviation) < 1e-9);
    QVERIFY(std::abs(s.largest - largest) < 1e-9);
    QVERIFY2(mean > 20 * Factor, qPrintable(QString::number(mean / Factor)));  // the ramp went on between them
    auto number = [](double v) { return QString::number(v, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')); };
    QCOMPARE(view->findChild<QLabel*>(QStringLiteral("DifferenceStats"))->text().section(QStringLiteral(" bei "), 0, 0),
             QStringLiteral("ΔCH1 = Messung 2 − Messung 1 zwischen den Cursorn:   Mittelwert = %1 V   "
                            "Standardabweichung = %2 V   größtes |Δ| = %3 V")
                 .arg(number(mean), number(deviation), number(largest)));

    // The readout at the cursor shows the second run's record 500 there.
    const QString readout = view->findChild<QLabel*>(QStringLiteral("CompareReadout"))->text();
    if (second.wholeReply(500)) {
        QVERIFY2(readout.startsWith(QStringLiteral("Am Cursor, t = 5,00 s:   Messung 2:   CH1 = ")
                                    + QString::number(second.record(500).Ch1 * Factor, 'f', 2).replace('.', ',')
                                    + QStringLiteral(" V")),
                 qPrintable(readout));
    }
}

QTEST_MAIN(TestViewBoard)
#include "tst_view_board.moc"
