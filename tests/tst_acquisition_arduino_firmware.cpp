// The board's firmware on the emulated ATmega328P, byte by byte on the line:
// what it answers to each command, in which order, and what it ignores; the
// single shot's pace; a command during the single shot; the restart after
// the line is opened; the plain build.
#include "avrboard_process.h"
#include "monotonic_clock.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// The line as a program on the host opens it: 19200 baud 8N1, every byte
// with the time it was read.
class ByteLine {
public:
    bool open(const QString& device)
    {
        port_.setPortName(device);
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        port_.setBaudRate(19200);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        openedNs_ = MonotonicNs();
        return true;
    }

    void send(const QByteArray& bytes)
    {
        port_.write(bytes);
        port_.waitForBytesWritten(100);
        sentNs_ = MonotonicNs();
    }

    // Reads until `count` bytes came or no byte came for gapMs.
    QByteArray read(int count, int gapMs = 100)
    {
        QByteArray got;
        while (got.size() < count) {
            if (port_.bytesAvailable() == 0 && !port_.waitForReadyRead(gapMs))
                break;
            const QByteArray chunk = port_.read(count - got.size());
            const qint64 now = MonotonicNs();
            for (int i = 0; i < chunk.size(); ++i)
                arrivals_ << now;
            got += chunk;
        }
        return got;
    }

    // One command, its reply of `count` bytes.
    QByteArray exchange(std::uint8_t command, int count)
    {
        send(QByteArray(1, char(command)));
        return read(count);
    }

    qint64 openedNs() const { return openedNs_; }
    qint64 sentNs() const { return sentNs_; }
    // When each byte read so far came, oldest first.
    const QList<qint64>& arrivals() const { return arrivals_; }
    void forgetArrivals() { arrivals_.clear(); }

private:
    QSerialPort port_;
    qint64 openedNs_ = 0;
    qint64 sentNs_ = 0;
    QList<qint64> arrivals_;
};

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A0..A3 as constants in millivolts.
QStringList Constants(int a0, int a1, int a2, int a3)
{
    QStringList args;
    const int mv[] = {a0, a1, a2, a3};
    for (int pin = 0; pin < 4; ++pin)
        args << QStringLiteral("--a%1").arg(pin) << QStringLiteral("const:%1").arg(mv[pin]);
    return args;
}

const QByteArray SampleOf1000_2500_20_5000 = Bytes({51, 127, 1, 255});

}  // namespace

class ArduinoFirmwareTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    // A board on its line that opening does not restart, identify answered.
    bool startBoard(AvrBoard& board, ByteLine& line, const QStringList& args,
                    AvrBoard::Firmware which = AvrBoard::Firmware::SingleShot)
    {
        if (!board.start(args + QStringList{QStringLiteral("--no-reset")}, which))
            return false;
        if (!line.open(board.link()))
            return false;
        const std::uint8_t expected = which == AvrBoard::Firmware::Plain ? 222 : 1;
        return line.exchange(111, 1) == QByteArray(1, char(expected));
    }

private slots:
    void init()
    {
        if (!AvrBoard::available())
            QSKIP("LUMETRA_AVRBOARD or the firmware in LUMETRA_FIRMWARE_DIR is missing");
    }

    // 0 gives A0..A3 in this order, each 10 bits against AVcc shifted right by 2.
    void sampleGivesTheFourInputsInOrder_data()
    {
        QTest::addColumn<QList<int>>("millivolts");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("1 V, 2.5 V, a step, 5 V") << QList<int>{1000, 2500, 20, 5000} << SampleOf1000_2500_20_5000;
        // 19 mV is 3 of 1023 (reads 0), 4985 mV 1019 (254), 4990 mV 1020 (255).
        QTest::newRow("ends of the range") << QList<int>{0, 19, 4985, 4990} << Bytes({0, 0, 254, 255});
        QTest::newRow("every input differs") << QList<int>{3000, 1500, 4000, 500} << Bytes({153, 76, 204, 25});
    }

    void sampleGivesTheFourInputsInOrder()
    {
        QFETCH(QList<int>, millivolts);
        QFETCH(QByteArray, reply);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(CodeOf(millivolts[i]), int(std::uint8_t(reply[i])));
        AvrBoard board(folder_.filePath(QStringLiteral("sample")));
        ByteLine line;
        QVERIFY(startBoard(board, line, Constants(millivolts[0], millivolts[1], millivolts[2], millivolts[3])));
        for (int repeat = 0; repeat < 3; ++repeat)
            QCOMPARE(line.exchange(0, 4), reply);
    }

    // Bytes that are no command get no answer: the reply to the next command
    // is the first thing on the line, and nothing follows it.
    void strayBytesAreIgnored()
    {
        AvrBoard board(folder_.filePath(QStringLiteral("stray")));
        ByteLine line;
        QVERIFY(startBoard(board, line, Constants(1000, 2500, 20, 5000)));
        line.send(Bytes({2, 3, 110, 112, 222, 255, 128, 65}));
        QCOMPARE(line.exchange(0, 4), SampleOf1000_2500_20_5000);
        line.send(Bytes({7, 200}));
        QCOMPARE(line.exchange(111, 1), Bytes({1}));
        QCOMPARE(line.exchange(0, 4), SampleOf1000_2500_20_5000);
    }

    // Several commands at once are answered in their order.
    void commandsInARowAreAnsweredInOrder()
    {
        AvrBoard board(folder_.filePath(QStringLiteral("row")));
        ByteLine line;
        QVERIFY(startBoard(board, line, Constants(1000, 2500, 20, 5000)));
        line.send(Bytes({0, 111, 0, 111}));
        QCOMPARE(line.read(10), SampleOf1000_2500_20_5000 + Bytes({1}) + SampleOf1000_2500_20_5000 + Bytes({1}));
    }

    // 1 gives 1000 readings of A0, one per millisecond: on a rising ramp
    // each reading is the input at its own millisecond.
    void singleShotTakesAThousandReadingsAMillisecondApart()
    {
        AvrBoard board(folder_.filePath(QStringLiteral("shot")));
        ByteLine line;
        // 0 to 5 V in 1000 ms: a quarter of a reading's step per millisecond.
        QVERIFY(startBoard(board, line,
                           {QStringLiteral("--a0"), QStringLiteral("ramp:1000:0:5000"), QStringLiteral("--a1"),
                            QStringLiteral("const:2500")}));
        line.forgetArrivals();
        const QByteArray shot = line.exchange(1, 1000);
        QCOMPARE(shot.size(), 1000);
        const QList<qint64> at = line.arrivals();
        const double spanMs = double(at.last() - at.first()) / 1e6;
        QVERIFY2(spanMs > 900 && spanMs < 1200, qPrintable(QString::number(spanMs)));

        // The ramp rises by 255 readings in 1000 ms and wraps once at most:
        // at the line's own pace (0.52 ms a byte) it would cover half of that.
        int wraps = 0;
        for (int i = 1; i < shot.size(); ++i) {
            const int step = int(std::uint8_t(shot[i])) - int(std::uint8_t(shot[i - 1]));
            if (step < -200)
                ++wraps;
            else
                QVERIFY2(step >= 0 && step <= 2, qPrintable(QStringLiteral("reading %1 steps by %2").arg(i).arg(step)));
        }
        QVERIFY(wraps <= 1);
        int rise = 0;
        for (int i = 1; i < shot.size(); ++i)
            rise += std::max(0, int(std::uint8_t(shot[i])) - int(std::uint8_t(shot[i - 1])));
        QVERIFY2(rise >= 240, qPrintable(QString::number(rise)));

        // The single shot is over: the next command's answer comes next.
        QCOMPARE(line.exchange(111, 1), Bytes({1}));
    }

    // A command during the single shot ends it: after at most the readings
    // already on their way, its reply is all that comes.
    void commandDuringTheSingleShotEndsIt()
    {
        AvrBoard board(folder_.filePath(QStringLiteral("during")));
        ByteLine line;
        QVERIFY(startBoard(board, line, Constants(1000, 2500, 20, 5000)));
        line.send(Bytes({1}));
        const QByteArray begun = line.read(100);
        QCOMPARE(begun, QByteArray(100, char(51)));
        line.send(Bytes({0}));
        QByteArray after = line.read(8);  // the readings under way, then the reply
        QVERIFY2(after.endsWith(SampleOf1000_2500_20_5000), qPrintable(after.toHex(' ')));
        const QByteArray before = after.left(after.size() - 4);
        QVERIFY2(before.size() <= 3 && before.count(char(51)) == before.size(), qPrintable(after.toHex(' ')));
        QCOMPARE(line.exchange(111, 1), Bytes({1}));
        QCOMPARE(line.exchange(0, 4), SampleOf1000_2500_20_5000);
    }

    // The answer leaves within a fraction of a millisecond: command and reply
    // together take little more than their time on the line (about 1.1 ms),
    // far less than the 8 ms the program waits. The median of 21 leaves a
    // busy machine's stalls aside.
    void identifyIsAnsweredAtOnce()
    {
        AvrBoard board(folder_.filePath(QStringLiteral("fast")));
        ByteLine line;
        QVERIFY(startBoard(board, line, Constants(1000, 2500, 20, 5000)));
        QList<double> ms;
        for (int i = 0; i < 21; ++i) {
            line.forgetArrivals();
            QCOMPARE(line.exchange(111, 1), Bytes({1}));
            ms << double(line.arrivals().first() - line.sentNs()) / 1e6;
        }
        std::sort(ms.begin(), ms.end());
        QVERIFY2(ms[10] < 4, qPrintable(QString::number(ms[10])));
    }

    // Opening the line restarts the board: it answers only after its start
    // time, and what it was sent meanwhile is lost, not answered late.
    void openingTheLineRestartsTheBoard()
    {
        AvrBoard board(folder_.filePath(QStringLiteral("reset")), folder_.filePath(QStringLiteral("reset.log")));
        QVERIFY(board.start(Constants(1000, 2500, 20, 5000) + QStringList{"--reset-ms", "300"}));
        for (int opening = 0; opening < 2; ++opening) {
            ByteLine line;
            QVERIFY(line.open(board.link()));
            int unanswered = 0;
            QByteArray answer;
            while (answer.isEmpty() && unanswered < 200) {
                line.send(Bytes({111}));
                answer = line.read(1, 10);
                unanswered += answer.isEmpty() ? 1 : 0;
            }
            QCOMPARE(answer, Bytes({1}));
            const double afterOpenMs = double(line.arrivals().first() - line.openedNs()) / 1e6;
            QVERIFY2(afterOpenMs >= 290, qPrintable(QString::number(afterOpenMs)));
            QVERIFY2(unanswered >= 5, qPrintable(QString::number(unanswered)));
            QCOMPARE(line.exchange(0, 4), SampleOf1000_2500_20_5000);
            QVERIFY(board.startedNs() >= line.openedNs());
        }
    }

    // The plain board: 111 gives 222 and 1 is ignored like any other byte.
    void plainBoardHasNoSingleShot()
    {
        AvrBoard board(folder_.filePath(QStringLiteral("plain")));
        ByteLine line;
        QVERIFY(startBoard(board, line, Constants(1000, 2500, 20, 5000), AvrBoard::Firmware::Plain));
        line.send(Bytes({1}));
        QCOMPARE(line.exchange(0, 4), SampleOf1000_2500_20_5000);
        QCOMPARE(line.exchange(111, 1), Bytes({222}));
    }
};

QTEST_MAIN(ArduinoFirmwareTest)
#include "tst_acquisition_arduino_firmware.moc"
