// The real serial line against the simulated board on a pseudo-terminal
// ($LUMETRA_BOARDSIM). The COM names behind it: tst_acquisition_com_names;
// a device that is missing, goes or is closed: tst_acquisition_line_loss.
//
// This machine is shared: the board may now and then answer a few
// milliseconds late. Exchanges with short time-outs therefore get a few
// tries; what they must show (order, values, counts) is checked exactly.

#include "low_latency.h"
#include "pty_line_fixture.h"
#include "recording.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <memory>

using namespace lumetra;
using namespace pty_line_fixture;

namespace {

// The link test alone, retried until it gives the answer wanted.
bool LinkTestSees(QtSerialLine& line, bool answered, LinkTestResult* last = nullptr)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const LinkTestResult link = TestLink(line);
        if (last)
            *last = link;
        if (link.answered == answered)
            return true;
    }
    return false;
}

std::array<int, 4> Reply(const ReplyBuffer& r)
{
    return {r[0], r[1], r[2], r[3]};
}

}  // namespace

class TestSerialLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void monitorTickRoundTrip();
    void runSamplesArriveInOrder();
    void heldInputServedFirstAndKeptBeyondCount();
    void purgeDiscardsHeldInput();
    void waitForInputTakesNothing();
    void openDiscardsEarlierInput();
    void openIsExclusive();
    void singleShotBoard();
    void lowLatencyAskedAtEveryOpen();
    void lowLatencyRefusedByAPseudoTerminal();
    void runSampleFaults_data();
    void runSampleFaults();

private:
    std::unique_ptr<BoardSim> startBoard(const QStringList& args) { return links_.startBoard(args); }

    BoardLinks links_;
    std::unique_ptr<ModuleState> state_;
    ReplyBuffer reply_{};
};

void TestSerialLine::initTestCase()
{
    QVERIFY(links_.valid());
}

void TestSerialLine::init()
{
    links_.next();
    state_ = std::make_unique<ModuleState>();
}

void TestSerialLine::cleanup()
{
    BoardLinks::forgetComNames();
}

void TestSerialLine::monitorTickRoundTrip()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    QVERIFY(line.isOpen());

    LinkTestResult link;
    QVERIFY(MonitorTickSees(line, state_->Samples[0], true, {10, 20, 30, 40}, &link));
    QCOMPARE(int(link.answer), int(StandardBoardReply));
    QVERIFY(!link.singleShotBoard);
    QCOMPARE(line.lostCount(), 0);
}

void TestSerialLine::runSamplesArriveInOrder()
{
    REQUIRE_BOARD();
    auto board = startBoard({"--ch1", "seq", "--ch2", "const:2", "--ch3", "seq", "--ch4", "const:254"});
    QVERIFY(board);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    for (int i = 0; i < 30; ++i) {
        ReadRunSample(line, reply_);
        QCOMPARE(Reply(reply_), (std::array<int, 4>{i, 2, i, 254}));
    }
}

void TestSerialLine::heldInputServedFirstAndKeptBeyondCount()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    line.sendByte(SampleCommand);
    line.pause(100);  // the whole reply is held now

    std::uint8_t buffer[4] = {1, 2, 3, 4};
    QCOMPARE(line.receiveBuffer(buffer, 2, 18), 2);
    QCOMPARE((std::array<int, 4>{buffer[0], buffer[1], buffer[2], buffer[3]}),
             (std::array<int, 4>{10, 20, 3, 4}));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(int(line.receiveByte(1000)), 30);
    QCOMPARE(int(line.receiveByte(1000)), 40);
    QVERIFY2(clock.elapsed() < AtOnceMs, "held bytes must not wait");

    // Nothing left: a block receive stops at its first empty wait.
    clock.restart();
    QCOMPARE(line.receiveBuffer(buffer, 4, 50), 0);
    QVERIFY(clock.elapsed() >= 40);
    QCOMPARE(int(buffer[0]), 10);
}

void TestSerialLine::waitForInputTakesNothing()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);
    QtSerialLine line;
    OpenAsProgramDoes(line);
    QVERIFY(line.isOpen());

    // A quiet line: false once the time is up.
    QElapsedTimer quiet;
    quiet.start();
    QVERIFY(!line.waitForInput(30));
    QVERIFY2(quiet.elapsed() >= 25, qPrintable(QString::number(quiet.elapsed())));

    // A reply on its way ends the wait; it is still there to be received, and
    // held input ends the next wait at once.
    line.sendByte(SampleCommand);
    QVERIFY(line.waitForInput(2000));
    QVERIFY(line.waitForInput(0));
    QCOMPARE(line.silentForMs(), 0);  // input is held
    std::uint8_t reply[4] = {};
    QCOMPARE(line.receiveBuffer(reply, 4, 50), 4);

    // The silence counts from the last byte taken in or sent.
    QVERIFY2(line.silentForMs() < 20, qPrintable(QString::number(line.silentForMs())));
    QThread::msleep(30);
    QVERIFY2(line.silentForMs() >= 25, qPrintable(QString::number(line.silentForMs())));
    line.sendByte(IdentifyCommand);
    QVERIFY2(line.silentForMs() < 20, qPrintable(QString::number(line.silentForMs())));
    QVERIFY(line.waitForInput(2000));
    QCOMPARE(line.discardHeldInput(), 1);

    // A closed line has nothing to wait for.
    line.close();
    QVERIFY(!line.waitForInput(10));
}

void TestSerialLine::purgeDiscardsHeldInput()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    line.sendByte(SampleCommand);
    line.pause(100);
    QCOMPARE(int(line.receiveByte(0)), 10);  // taken into the port's own buffer
    line.sendByte(SampleCommand);
    line.pause(100);                         // and four more waiting in the driver

    line.purge();
    QCOMPARE(int(line.receiveByte(50)), 0);
    QVERIFY(line.isOpen());
}

void TestSerialLine::openDiscardsEarlierInput()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    // Someone else asks for a sample and goes; the reply waits in the driver.
    {
        QSerialPort other(links_.current());
        QVERIFY(other.open(QIODevice::ReadWrite));
        const char command = static_cast<char>(SampleCommand);
        other.write(&command, 1);
        QVERIFY(other.waitForBytesWritten(1000));
        other.close();
    }
    QTest::qWait(100);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    QVERIFY(line.isOpen());
    QCOMPARE(int(line.receiveByte(50)), 0);
}

void TestSerialLine::openIsExclusive()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    auto first = std::make_unique<QtSerialLine>();
    OpenAsProgramDoes(*first);
    QVERIFY(first->isOpen());
    QtSerialLine second;
    OpenAsProgramDoes(second);
    QVERIFY(!second.isOpen());
    QCOMPARE(second.openFailure().systemError, EBUSY);  // in use, though this user may use the device
    QCOMPARE(second.openFailure().device, links_.current());
    QVERIFY(!first->openFailure().failed());
    QVERIFY(LinkTestSees(*first, true));

    first.reset();  // destroying a line releases its device
    OpenAsProgramDoes(second);
    QVERIFY(second.isOpen());
    QVERIFY(!second.openFailure().failed());
    QVERIFY(LinkTestSees(second, true));
}

void TestSerialLine::singleShotBoard()
{
    REQUIRE_BOARD();
    auto board = startBoard({"--answer", QString::number(SingleShotBoardReply), "--ch1", "seq", "--ch2", "const:99"});
    QVERIFY(board);

    QtSerialLine line;
    OpenAsProgramDoes(line);
    LinkTestResult link;
    QVERIFY(LinkTestSees(line, true, &link));
    QCOMPARE(int(link.answer), int(SingleShotBoardReply));
    QVERIFY(link.singleShotBoard);

    ClearRecords(*state_, 0, SingleShotCount);
    QElapsedTimer clock;
    clock.start();
    StoreSingleShot(*state_, ReadSingleShot(line));
    const qint64 took = clock.elapsed();
    QVERIFY2(took >= 900, "1000 readings at one per millisecond");

    // The burst counts 0, 1, 2, ... A byte the host missed because the board
    // was held up for more than 5 ms reads as 0 and shifts the rest by one;
    // allow a few of those.
    int expected = 0;
    int misses = 0;
    for (int k = 1; k <= SingleShotCount; ++k) {
        const int v = state_->Samples[static_cast<std::size_t>(k)].Ch1;
        if (v == expected % 256) {
            ++expected;
        } else {
            QVERIFY2(v == 0, qPrintable(QStringLiteral("record %1 holds %2, expected %3")
                                            .arg(k).arg(v).arg(expected % 256)));
            ++misses;
        }
        QCOMPARE(int(state_->Samples[static_cast<std::size_t>(k)].Ch2), 0);
    }
    QVERIFY2(misses <= 10, qPrintable(QStringLiteral("%1 readings missed").arg(misses)));
    // Purged after the loop: nothing of the burst is left for the next exchange
    // (after a miss the last readings come after the purge, as they would from
    // a real board).
    if (misses == 0)
        QCOMPARE(int(line.receiveByte(30)), 0);
}

// The driver is asked for low latency at the first open and at each
// reopening; a device that refuses is used as before.
void TestSerialLine::lowLatencyAskedAtEveryOpen()
{
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    QtSerialLine line;
    QList<qintptr> asked;
    line.setLowLatencyRequest([&asked](qintptr handle) {
        asked << handle;
        return false;
    });
    OpenAsProgramDoes(line);
    QVERIFY(line.isOpen());
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0] >= 0);
    QVERIFY(!line.lowLatency());
    QVERIFY(MonitorTickSees(line, state_->Samples[0], true, {10, 20, 30, 40}));

    board->stop();
    QVERIFY(!TestLink(line).answered);  // lost; its reopen finds nothing and asks nothing
    QCOMPARE(asked.size(), 1);
    board = startBoard(ConstChannels);
    QVERIFY(board);
    QVERIFY(MonitorTickSees(line, state_->Samples[0], true, {10, 20, 30, 40}));
    QCOMPARE(asked.size(), 2);

    // A driver that takes it: the line says so, and works the same.
    line.setLowLatencyRequest([](qintptr) { return true; });
    OpenAsProgramDoes(line);
    QVERIFY(line.lowLatency());
    QVERIFY(MonitorTickSees(line, state_->Samples[0], true, {10, 20, 30, 40}));
}

void TestSerialLine::lowLatencyRefusedByAPseudoTerminal()
{
    QVERIFY(!RequestLowLatency(-1));
    REQUIRE_BOARD();
    auto board = startBoard(ConstChannels);
    QVERIFY(board);

    // The request itself, on the terminal: refused, and the terminal works on.
    QSerialPort port(links_.current());
    QVERIFY(port.open(QIODevice::ReadWrite));
    QVERIFY(!RequestLowLatency(port.handle()));
    port.close();

    QtSerialLine line;  // asks the real driver
    OpenAsProgramDoes(line);
    QVERIFY(line.isOpen());
    QVERIFY(!line.lowLatency());
    QVERIFY(MonitorTickSees(line, state_->Samples[0], true, {10, 20, 30, 40}));
}

void TestSerialLine::runSampleFaults_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<int>("gapMs");  // between the two reads
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("second");
    QTest::addColumn<int>("strayBeforeSecond");  // what clearing the line before the second finds
    QTest::addColumn<int>("receivedBySecond");

    // The buffer holds 1 2 3 4 before the first read.
    QTest::newRow("complete") << QStringList{} << 20 << QList<int>{10, 20, 30, 40}
                              << QList<int>{10, 20, 30, 40} << 0 << 4;
    QTest::newRow("byte 1 dropped keeps old Ch4")
        << QStringList{"--drop", "1"} << 20 << QList<int>{10, 30, 40, 4} << QList<int>{10, 30, 40, 4} << 0 << 3;
    QTest::newRow("late last byte is dropped before the next command")
        << QStringList{"--late", "60"} << 100 << QList<int>{10, 20, 30, 4} << QList<int>{10, 20, 30, 4} << 1 << 3;
    QTest::newRow("extra byte is dropped before the next command")
        << QStringList{"--extra"} << 20 << QList<int>{10, 20, 30, 40} << QList<int>{10, 20, 30, 40} << 1 << 4;
    QTest::newRow("no reply keeps everything")
        << QStringList{"--no-reply"} << 20 << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3, 4} << 0 << 0;
}

void TestSerialLine::runSampleFaults()
{
    REQUIRE_BOARD();
    QFETCH(QStringList, fault);
    QFETCH(int, gapMs);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);
    QFETCH(int, strayBeforeSecond);
    QFETCH(int, receivedBySecond);

    auto board = startBoard(ConstChannels + fault);
    QVERIFY(board);
    QtSerialLine line;
    OpenAsProgramDoes(line);
    QVERIFY(line.isOpen());

    reply_ = {1, 2, 3, 4};
    ReadRunSample(line, reply_);
    const std::array<int, 4> a = Reply(reply_);
    QCOMPARE(QList<int>(a.begin(), a.end()), first);
    line.pause(gapMs);
    // The capture step clears the line before each command.
    QCOMPARE(line.discardHeldInput(), strayBeforeSecond);
    const int received = ReadRunSample(line, reply_);
    const std::array<int, 4> b = Reply(reply_);
    QCOMPARE(QList<int>(b.begin(), b.end()), second);
    QCOMPARE(received, receivedBySecond);
}

QTEST_GUILESS_MAIN(TestSerialLine)
#include "tst_acquisition_serial_line.moc"
