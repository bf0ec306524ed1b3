// The real serial line when its device is missing, goes away while in use
// or idle, comes back, or is closed on purpose, against the simulated board on
// a pseudo-terminal ($LUMETRA_BOARDSIM): a lost line never waits out its
// time-outs, is counted lost once, and is opened again only when asked.

#include "event_waits.h"
#include "module_state.h"
#include "pty_line_fixture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cerrno>
#include <memory>

using namespace lumetra;
using namespace pty_line_fixture;

class TestLineLoss : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(links_.valid()); }
    void init()
    {
        links_.next();
        state_ = std::make_unique<ModuleState>();
    }
    void cleanup() { BoardLinks::forgetComNames(); }

    void missingDeviceActsAsFailedOpen();
    void deviceGoneDuringReceive();
    void deviceGoneWhileIdle();
    void reopensWhenBoardComesBack();
    void recoverWaitsForInterval();
    void closedOnPurposeStaysClosed();

private:
    std::unique_ptr<BoardSim> startBoard(const QStringList& args) { return links_.startBoard(args); }

    BoardLinks links_;
    std::unique_ptr<ModuleState> state_;
};

void TestLineLoss::missingDeviceActsAsFailedOpen()
{
    QtSerialLine line;
    OpenAsProgramDoes(line);  // LUMETRA_COM1 names a path where nothing is
    QVERIFY(!line.isOpen());
    QCOMPARE(line.openFailure().device, links_.current());
    QCOMPARE(line.openFailure().systemError, ENOENT);

    QElapsedTimer clock;
    clock.start();
    line.sendByte(IdentifyCommand);
    QCOMPARE(int(line.receiveByte(1000)), 0);
    std::uint8_t buffer[SampleReplySize] = {5, 6, 7, 8};
    QCOMPARE(line.receiveBuffer(buffer, SampleReplySize, 1000), 0);
    line.purge();
    QVERIFY2(clock.elapsed() < AtOnceMs, "a closed line must not wait");
    QCOMPARE((std::array<int, 4>{buffer[0], buffer[1], buffer[2], buffer[3]}),
             (std::array<int, 4>{5, 6, 7, 8}));

    // A monitor tick on a closed line takes its pauses (26 ms) but no time-outs.
    clock.restart();
    const LinkTestResult link = TestLink(line);
    state_->Samples[0] = ReadLiveSample(line);
    QVERIFY(clock.elapsed() < 200);
    QVERIFY(!link.answered);
    QCOMPARE(int(state_->Samples[0].Ch1), 0);
    QCOMPARE(line.lostCount(), 0);
}

void TestLineLoss::deviceGoneDuringReceive()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    QVERIFY(MonitorTickSees(line, state_->Samples[0], true, {10, 20, 30, 40}));

    board->stop();
    line.sendByte(SampleCommand);
    QCOMPARE(int(line.receiveByte(200)), 0);
    QVERIFY(!line.isOpen());
    QCOMPARE(line.lostCount(), 1);

    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 20; ++i) {
        line.sendByte(SampleCommand);
        QCOMPARE(int(line.receiveByte(1000)), 0);
    }
    QVERIFY2(clock.elapsed() < AtOnceMs, "a lost line must not wait");
    QVERIFY(RunEventLoopPasses(20));  // a second loss would be seen in the first of them
    QCOMPARE(line.lostCount(), 1);
}

void TestLineLoss::deviceGoneWhileIdle()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    QVERIFY(line.isOpen());

    // The event loop sees the device go; the line closes itself there, once.
    board->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!line.isOpen(), 2000);
    QVERIFY(RunEventLoopPasses(20));
    QCOMPARE(line.lostCount(), 1);
    QCOMPARE(int(line.receiveByte(1000)), 0);
}

void TestLineLoss::reopensWhenBoardComesBack()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    QVERIFY(MonitorTickSees(line, state_->Samples[0], true, {10, 20, 30, 40}));

    board->stop();
    QVERIFY(!TestLink(line).answered);  // its reopen finds nothing
    QCOMPARE(line.lostCount(), 1);
    QVERIFY(!line.isOpen());

    board = startBoard({"--ch1", "const:11", "--ch2", "const:22", "--ch3", "const:33", "--ch4", "const:44"});
    QVERIFY(board);
    QVERIFY(MonitorTickSees(line, state_->Samples[0], true, {11, 22, 33, 44}));
    QVERIFY(line.isOpen());
    QCOMPARE(line.lostCount(), 1);
}

void TestLineLoss::recoverWaitsForInterval()
{
    REQUIRE_BOARD();
    QtSerialLine line;
    QVERIFY(!line.recover(0));  // never given a name

    OpenAsProgramDoes(line);  // nothing there yet
    QVERIFY(!line.isOpen());

    auto board = startBoard(ConstChannels);
    QVERIFY(board);
    QVERIFY(!line.recover(60000));  // the last attempt was just now
    QVERIFY(!line.isOpen());
    QVERIFY(line.recover(0));
    QVERIFY(line.isOpen());
    QVERIFY(line.recover(60000));  // open already
    QVERIFY(MonitorTickSees(line, state_->Samples[0], true, {10, 20, 30, 40}));
    QCOMPARE(line.lostCount(), 0);
}

void TestLineLoss::closedOnPurposeStaysClosed()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    QVERIFY(line.isOpen());
    line.close();
    QVERIFY(!line.isOpen());
    QVERIFY(!line.recover(0));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(int(line.receiveByte(1000)), 0);
    QVERIFY(clock.elapsed() < AtOnceMs);
    QCOMPARE(line.lostCount(), 0);

    // Closing released the device: it opens again at once.
    OpenAsProgramDoes(line);
    QVERIFY(line.isOpen());
}

QTEST_GUILESS_MAIN(TestLineLoss)
#include "tst_acquisition_line_loss.moc"
