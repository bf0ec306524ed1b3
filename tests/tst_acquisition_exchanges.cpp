// The four converter exchanges against a scripted line: what they send, how
// long they pause and wait, and what they keep when bytes are missing, late
// or left over.

#include "exchanges.h"
#include "fake_serial_line.h"
#include "recording.h"

#include <QtTest>

#include <memory>

using namespace lumetra;
using Op = FakeSerialLine::Op;
using Call = FakeSerialLine::Call;

namespace {

// The scripted line also keeps the time-outs of block receives.
class RecordingLine : public FakeSerialLine {
public:
    // The call list keeps the byte count as the value of a block receive, so the time-out has to
    // be noted separately.
    std::vector<int> bufferTimeouts;
    int receiveBuffer(std::uint8_t* buffer, int count, int timeoutMs) override
    {
        bufferTimeouts.push_back(timeoutMs);
        // The base call still has to run: it logs the receive and hands out the scripted bytes.
        return FakeSerialLine::receiveBuffer(buffer, count, timeoutMs);
    }
};

// Taking int allows values above 127, such as 254, in a braced list, where a char list would be
// rejected as narrowing. The cast keeps the low eight bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// A board that answers the single-shot command with `count` readings k % 251.
std::function<QByteArray(std::uint8_t)> BurstBoard(int count)
{
    // Readings run from 1 to 251 and start over: k = 250 gives 251, k = 251 gives 1. None is 0, so
    // a stored 0 can only mean a byte that did not come. Other commands get an empty reply.
    return [count](std::uint8_t cmd) {
        QByteArray out;
        if (cmd == SingleShotCommand)
            for (int k = 0; k < count; ++k)
                out.append(static_cast<char>(k % 251 + 1));
        return out;
    };
}

// Reduces the log to pairs, so that one comparison covers the order, the number and the arguments
// of the calls.
std::vector<std::pair<Op, int>> Sequence(const FakeSerialLine& line)
{
    std::vector<std::pair<Op, int>> out;
    for (const Call& c : line.calls)
        out.emplace_back(c.op, c.value);
    return out;
}

std::array<int, 4> Channels(const SampleRecord& r)
{
    return {r.Ch1, r.Ch2, r.Ch3, r.Ch4};
}

std::array<int, 4> Reply(const ReplyBuffer& r)
{
    return {r[0], r[1], r[2], r[3]};
}

}  // namespace

// Each test scripts a line, runs one exchange and then checks the logged calls, the stored values
// or the bytes still held. Qt Test runs the private slots, and a slot ending in _data supplies the
// rows for its namesake.
class TestExchanges : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init before every test and every data row, so no records carry over from
        // one to the next.
        state = std::make_unique<ModuleState>();
        // A run sample leaves bytes that did not arrive untouched, so leftovers in this buffer
        // could pass for received ones.
        reply = ReplyBuffer{};
    }

    void boardBytes();

    void testLinkAnswers_data();
    void testLinkAnswers();
    void testLinkSequence();
    void testLinkFlushTakesFourStaleBytes_data();
    void testLinkFlushTakesFourStaleBytes();
    void testLinkRecoversLostLineOnce();

    void liveSampleSequenceAndStore();
    void liveSampleWithoutBoardStoresZeros_data();
    void liveSampleWithoutBoardStoresZeros();
    void liveSampleMissingByteIsZero();

    void runSampleSequence();
    void runSampleKeepsPreviousBytes();
    void runSampleLeavesWhatFollowsTheReplyHeld();
    void runSampleWithoutBoardKeepsBuffer();

    void singleShotSequence();
    void singleShotStoresChannelOne_data();
    void singleShotStoresChannelOne();
    void singleShotDiscardsSurplus();

private:
    std::unique_ptr<ModuleState> state;
    ReplyBuffer reply{};
};

// The one place where the board's bytes are written out as numbers: the
// simulated board and the scripted lines read the same header as the program,
// so a changed value would pass every other test and lose every real board.
void TestExchanges::boardBytes()
{
    QCOMPARE(int(IdentifyCommand), 111);
    QCOMPARE(int(SampleCommand), 0);
    QCOMPARE(int(SingleShotCommand), 1);
    QCOMPARE(int(StandardBoardReply), 222);
    QCOMPARE(int(SingleShotBoardReply), 1);
    QCOMPARE(IdentifyReplySize, 1);
    QCOMPARE(SampleReplySize, 4);
    QCOMPARE(SingleShotCount, 1000);
}

void TestExchanges::testLinkAnswers_data()
{
    QTest::addColumn<int>("identify");  // 0: the board sends nothing
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("singleShot");

    QTest::newRow("standard board") << int(StandardBoardReply) << true << false;
    QTest::newRow("single-shot board") << int(SingleShotBoardReply) << true << true;
    QTest::newRow("no reply") << 0 << false << false;
    // The neighbours 221, 223 and 2 show that the reply must match exactly and is not tested as a
    // range.
    QTest::newRow("one below standard") << StandardBoardReply - 1 << false << false;
    QTest::newRow("one above standard") << StandardBoardReply + 1 << false << false;
    QTest::newRow("one above single-shot") << SingleShotBoardReply + 1 << false << false;
    QTest::newRow("echo of the identify command") << int(IdentifyCommand) << false << false;
    QTest::newRow("255") << 255 << false << false;
}

void TestExchanges::testLinkAnswers()
{
    QFETCH(int, identify);
    QFETCH(bool, answered);
    QFETCH(bool, singleShot);

    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    line.setBoard(static_cast<std::uint8_t>(identify), Bytes({1, 2, 3, 4}));

    const LinkTestResult result = TestLink(line);
    // The byte is reported even when it is not recognised: 223 gives answer 223 with answered
    // false, and silence gives 0.
    QCOMPARE(result.answer, static_cast<std::uint8_t>(identify));
    QCOMPARE(result.answered, answered);
    QCOMPARE(result.singleShotBoard, singleShot);
}

void TestExchanges::testLinkSequence()
{
    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    line.setBoard(StandardBoardReply, {});
    line.calls.clear();

    TestLink(line);

    // Four reads of 2 ms empty the input before the command goes out. The answer then has 1 + 7 =
    // 8 ms to come. Recover's value is the interval asked for; 0 means no waiting since the last
    // attempt.
    const std::vector<std::pair<Op, int>> expected{
        {Op::Recover, 0},     {Op::ReceiveByte, 2},         {Op::ReceiveByte, 2}, {Op::ReceiveByte, 2},
        {Op::ReceiveByte, 2}, {Op::Send, IdentifyCommand}, {Op::Pause, 1},       {Op::ReceiveByte, 7},
        {Op::Pause, 20},
    };
    QCOMPARE(Sequence(line), expected);
}

void TestExchanges::testLinkFlushTakesFourStaleBytes_data()
{
    QTest::addColumn<QByteArray>("stale");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("answer");

    QTest::newRow("none") << QByteArray() << true << int(StandardBoardReply);
    QTest::newRow("one") << Bytes({7}) << true << int(StandardBoardReply);
    // Four is the limit, one byte for each read before the command.
    QTest::newRow("four") << Bytes({7, 8, 9, 10}) << true << int(StandardBoardReply);
    // The fifth stale byte is read as the answer.
    QTest::newRow("five") << Bytes({7, 8, 9, 10, 11}) << false << 11;
}

void TestExchanges::testLinkFlushTakesFourStaleBytes()
{
    QFETCH(QByteArray, stale);
    QFETCH(bool, answered);
    QFETCH(int, answer);

    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    line.setBoard(StandardBoardReply, {});
    // These bytes are held before the command is sent. With five, the early reads take 7 to 10 and
    // the single read after the command gets 11 instead of 222.
    line.held = stale;

    const LinkTestResult result = TestLink(line);
    QCOMPARE(result.answered, answered);
    QCOMPARE(int(result.answer), answer);
}

void TestExchanges::testLinkRecoversLostLineOnce()
{
    FakeSerialLine line;
    line.open(QStringLiteral("COM4"));
    line.setBoard(StandardBoardReply, {});
    line.opened = false;  // the device went away
    line.calls.clear();

    const LinkTestResult result = TestLink(line);
    QCOMPARE(line.count(Op::Recover), 1);
    // Recover is logged on an open line too, as testLinkSequence shows, so this counter is needed
    // to prove that a reopen was really tried.
    QCOMPARE(line.recoverAttempts, 1);
    QCOMPARE(line.calls.front().op, Op::Recover);
    QVERIFY(result.answered);

    // Still gone: one attempt per test, and the label says so.
    FakeSerialLine gone;
    gone.openSucceeds = false;
    gone.open(QStringLiteral("COM4"));
    // The board would answer, so a failed test here comes from the closed line and not from a
    // silent board.
    gone.setBoard(StandardBoardReply, {});
    QVERIFY(!TestLink(gone).answered);
    QCOMPARE(gone.count(Op::Recover), 1);
}

void TestExchanges::liveSampleSequenceAndStore()
{
    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    // 254 is above 127 and would turn negative if a byte were read as signed.
    line.setBoard(StandardBoardReply, Bytes({10, 20, 254, 40}));
    line.calls.clear();
    // A non-zero index and a filled record 1 make it visible that the live sample resets the
    // index, goes to record 0 and leaves its neighbour alone.
    state->SampleIndex = 17;
    state->Samples[1] = {5, 6, 7, 8};

    TakeLiveRecord(*state, ReadLiveSample(line));

    // Each byte has its own 2 ms time-out, so a silent board costs at most 5 + 4 * 2 = 13 ms.
    const std::vector<std::pair<Op, int>> expected{
        {Op::Send, SampleCommand}, {Op::Pause, 5},       {Op::ReceiveByte, 2},
        {Op::ReceiveByte, 2},      {Op::ReceiveByte, 2}, {Op::ReceiveByte, 2},
    };
    QCOMPARE(Sequence(line), expected);
    QCOMPARE(state->SampleIndex, 0);
    QCOMPARE(Channels(state->Samples[0]), (std::array<int, 4>{10, 20, 254, 40}));
    QCOMPARE(Channels(state->Samples[1]), (std::array<int, 4>{5, 6, 7, 8}));
}

void TestExchanges::liveSampleWithoutBoardStoresZeros_data()
{
    QTest::addColumn<bool>("portOpens");
    QTest::newRow("board silent") << true;
    QTest::newRow("port failed to open") << false;
}

void TestExchanges::liveSampleWithoutBoardStoresZeros()
{
    QFETCH(bool, portOpens);

    FakeSerialLine line;
    line.openSucceeds = portOpens;
    line.open(QStringLiteral("COM2"));
    line.setBoard(0, {});
    // The nines prove that the zeros are written and not just left over from a fresh state.
    state->Samples[0] = {9, 9, 9, 9};

    // The sample is read although the link test failed, and the zeros replace the old reading.
    const LinkTestResult link = TestLink(line);
    TakeLiveRecord(*state, ReadLiveSample(line));

    QVERIFY(!link.answered);
    QCOMPARE(Channels(state->Samples[0]), (std::array<int, 4>{0, 0, 0, 0}));
}

void TestExchanges::liveSampleMissingByteIsZero()
{
    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    // Only three bytes come. The fourth read times out and yields 0, whereas a run sample would
    // keep the previous byte.
    line.setBoard(StandardBoardReply, Bytes({10, 20, 30}));
    state->Samples[0] = {9, 9, 9, 9};

    TakeLiveRecord(*state, ReadLiveSample(line));
    QCOMPARE(Channels(state->Samples[0]), (std::array<int, 4>{10, 20, 30, 0}));
}

void TestExchanges::runSampleSequence()
{
    RecordingLine line;
    line.open(QStringLiteral("COM1"));
    line.setBoard(StandardBoardReply, Bytes({1, 2, 3, 4}));
    line.calls.clear();

    const int received = ReadRunSample(line, reply);

    // The count is the value of a block receive; clearing the line before is
    // the capture step's part.
    const std::vector<std::pair<Op, int>> expected{
        {Op::Send, SampleCommand}, {Op::Pause, 2}, {Op::ReceiveBuffer, SampleReplySize}};
    QCOMPARE(Sequence(line), expected);
    QCOMPARE(received, SampleReplySize);
    // A single entry also shows that the reply is fetched in one block. Pause and time-out
    // together limit the wait to 2 + 18 = 20 ms.
    QCOMPARE(line.bufferTimeouts, std::vector<int>{18});
    QCOMPARE(Reply(reply), (std::array<int, 4>{1, 2, 3, 4}));
}

void TestExchanges::runSampleKeepsPreviousBytes()
{
    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    line.setBoard(StandardBoardReply, Bytes({11, 22, 33, 44}));
    ReadRunSample(line, reply);

    line.setBoard(StandardBoardReply, Bytes({55, 66}));
    // The returned count is how the caller learns that the last two bytes still belong to the
    // earlier reply.
    QCOMPARE(ReadRunSample(line, reply), 2);
    QCOMPARE(Reply(reply), (std::array<int, 4>{55, 66, 33, 44}));
}

void TestExchanges::runSampleLeavesWhatFollowsTheReplyHeld()
{
    // A fifth byte stays on the line for the capture step to find.
    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    line.setBoard(StandardBoardReply, Bytes({1, 2, 3, 4, 5}));

    QCOMPARE(ReadRunSample(line, reply), 4);
    QCOMPARE(Reply(reply), (std::array<int, 4>{1, 2, 3, 4}));
    QCOMPARE(line.held, Bytes({5}));
}

void TestExchanges::runSampleWithoutBoardKeepsBuffer()
{
    FakeSerialLine line;
    line.openSucceeds = false;
    line.open(QStringLiteral("COM1"));
    // Distinct non-zero values reveal a buffer that was cleared or shifted.
    reply = {7, 8, 9, 10};

    ReadRunSample(line, reply);
    QCOMPARE(Reply(reply), (std::array<int, 4>{7, 8, 9, 10}));
}

void TestExchanges::singleShotSequence()
{
    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    line.calls.clear();

    StoreSingleShot(*state, ReadSingleShot(line));

    const auto seq = Sequence(line);
    // The size is checked first because a failed QCOMPARE leaves the function, which protects the
    // indexing below. All 1000 reads are made even if nothing arrives, so a silent board takes up
    // to 3 + 1000 * 5 = 5003 ms.
    QCOMPARE(int(seq.size()), 2 + SingleShotCount + 1);
    QCOMPARE(seq[0], std::make_pair(Op::Send, int(SingleShotCommand)));
    QCOMPARE(seq[1], std::make_pair(Op::Pause, 3));
    for (int k = 0; k < SingleShotCount; ++k)
        QCOMPARE(seq[static_cast<std::size_t>(2 + k)], std::make_pair(Op::ReceiveByte, 5));
    QCOMPARE(seq.back().first, Op::Purge);
}

void TestExchanges::singleShotStoresChannelOne_data()
{
    QTest::addColumn<int>("arriving");
    QTest::newRow("full burst") << 1000;
    QTest::newRow("burst breaks off") << 600;
    QTest::newRow("no board") << 0;
}

void TestExchanges::singleShotStoresChannelOne()
{
    QFETCH(int, arriving);

    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    line.board = BurstBoard(arriving);
    // Fills one record on either side of 1 to 1000, so that a write off by one shows.
    for (int k = 0; k <= 1001; ++k)
        state->Samples[static_cast<std::size_t>(k)] = {200, 201, 202, 203};

    StoreSingleShot(*state, ReadSingleShot(line));

    // A burst that breaks off does not end the reading early; the remaining reads time out and
    // store 0.
    QCOMPARE(line.count(Op::ReceiveByte), SingleShotCount);
    for (int k = 1; k <= SingleShotCount; ++k) {
        const SampleRecord& r = state->Samples[static_cast<std::size_t>(k)];
        // Record k holds reading k - 1. With 600 arriving, record 600 holds 599 % 251 + 1 = 98 and
        // record 601 holds 0.
        const int expected = k <= arriving ? (k - 1) % 251 + 1 : 0;
        QCOMPARE(int(r.Ch1), expected);
        QCOMPARE(int(r.Ch2), 201);  // only channel 1 is written
    }
    QCOMPARE(Channels(state->Samples[0]), (std::array<int, 4>{200, 201, 202, 203}));
    QCOMPARE(Channels(state->Samples[1001]), (std::array<int, 4>{200, 201, 202, 203}));
}

void TestExchanges::singleShotDiscardsSurplus()
{
    FakeSerialLine line;
    line.open(QStringLiteral("COM1"));
    line.board = BurstBoard(1003);

    StoreSingleShot(*state, ReadSingleShot(line));
    // The closing purge drops the three extra bytes, which the next exchange would otherwise read
    // as its own reply.
    QVERIFY(line.held.isEmpty());
    // The last record keeps the thousandth reading, 999 % 251 + 1 = 247, and none of the surplus.
    QCOMPARE(int(state->Samples[1000].Ch1), 999 % 251 + 1);
}

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestExchanges)
#include "tst_acquisition_exchanges.moc"
