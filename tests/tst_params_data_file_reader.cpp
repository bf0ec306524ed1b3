// The data file read back: every file SAVE writes (either separator, every
// unit, CR LF or LF) gives a run that SAVE writes again line for line, and a
// file that is not one is refused with the line and what is wrong in it.
#include "data_file.h"
#include "data_file_reader.h"
#include "folders.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumetra;

// The unit column and QFETCH carry this enum through Qt's metatype system; the macro has to stand
// at global scope, outside both namespaces.
Q_DECLARE_METATYPE(lumetra::Unit)

namespace {

// The seed fixes every draw, so the same arguments give the same run and a failing row fails again
// with the same readings. The four draws of a record sit in braces, which C++ evaluates left to
// right, so each channel gets its draw in a fixed order.
Run RandomRun(int count, int intervalMs, double factor, Unit unit, quint32 seed)
{
    QRandomGenerator random(seed);
    Run run;
    // bounded(256) gives 0 to 255, the full range of a channel byte.
    const auto any = [&random] { return std::uint8_t(random.bounded(256)); };
    run.begin(RunStart{RunKind::Timed, count, intervalMs, 0, factor, unit, 0}, SampleRecord{any(), any(), any(), any()});
    for (int i = 1; i <= count; ++i)
        run.store(i, SampleRecord{any(), any(), any(), any()}, true);
    // The extremes of the converter in every channel.
    run.store(1, SampleRecord{0, 0, 0, 0}, true);
    // With count 1 both of these stores go to record 1, so that run has no separate record for
    // each extreme.
    run.store(count, SampleRecord{255, 255, 255, 255}, true);
    run.finish(RunStanding::Ended, count);
    return run;
}

// Gives the bytes SAVE writes, or an empty array when writing fails. The callers check against
// non-empty bytes, so a failed write fails the test instead of passing as equal.
QByteArray Saved(const Run& run, QChar sep)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.txt"));
    if (!WriteDataFile(path, run, run.record(0), sep).ok())
        return {};
    // The result is read before dir goes out of scope, which removes the folder and the file in
    // it.
    return ReadAll(path);
}

// The values are whole converter steps times the factor, rounded to two decimals: 255 × 0.01965 =
// 5.01 in channels 2 to 4, and ten times as much in channel 1, where 255 gives 50.11 and 200 gives
// 39.30. The refusal rows each damage one spot of this text, so a change here can shift their line
// numbers or undo their damage.
const QByteArray GoodFile = "Anzahl: 3 Intervall [ms]: 200 Kalibrierfaktor: 0,01965\r\n"
                            "   0; 2,36; 0,39; 0,59; 0,79\r\n"
                            "   1; 39,30; 1,00; 0,00; 5,01\r\n"
                            "   2; 0,20; 0,04; 0,06; 0,08\r\n"
                            "   3; 50,11; 5,01; 5,01; 5,01\r\n";

}  // namespace

// No state passes between the slots: each row builds its own run or parses its own bytes.
class TestDataFileReader : public QObject {
    Q_OBJECT

private slots:
    void savedFilesReadBackAndSaveTheSame_data()
    {
        QTest::addColumn<QChar>("sep");
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("comma, volts") << QChar(',') << Unit::Volt << 0.01965 << 300 << 200;
        QTest::newRow("point, volts") << QChar('.') << Unit::Volt << 0.01965 << 300 << 10;
        QTest::newRow("comma, 50 °C") << QChar(',') << Unit::Celsius50 << 0.01965 << 1000 << 200;
        QTest::newRow("point, 100 °C") << QChar('.') << Unit::Celsius100 << 0.02035 << 50 << 0;
        // 59 × 60000 is 3540000 ms, 59 minutes, still under the 59 min 59 s that the reader
        // accepts.
        QTest::newRow("trimmed factor") << QChar(',') << Unit::Volt << 0.01745 << 20 << 59 * 60000;
        QTest::newRow("one record") << QChar('.') << Unit::Volt << 0.01965 << 1 << 200;
        QTest::newRow("32000 records") << QChar(',') << Unit::Celsius50 << 0.01965 << MaxRecordCount << 10;
    }
    void savedFilesReadBackAndSaveTheSame()
    {
        QFETCH(QChar, sep);
        QFETCH(Unit, unit);
        QFETCH(double, factor);
        QFETCH(int, count);
        QFETCH(int, intervalMs);
        // The count doubles as the seed, so rows of different length also differ in their
        // readings.
        const Run run = RandomRun(count, intervalMs, factor, unit, quint32(count));
        const QByteArray first = Saved(run, sep);
        QVERIFY(!first.isEmpty());

        for (bool lf : {false, true}) {
            // A fresh copy for each pass: first keeps its CR LF and is what the run saved again is
            // compared with, even after the LF pass.
            QByteArray bytes = first;
            if (lf)
                bytes.replace("\r\n", "\n");
            const Parsed<DataFileContents> reading = ReadDataFile(bytes, QStringLiteral("/x/messung.txt"), 42);
            QVERIFY2(reading, qPrintable(QStringLiteral("line %1: %2").arg(reading.line()).arg(reading.why())));
            QCOMPARE(reading.value().separator, sep);
            const Run& back = reading.value().run;
            QCOMPARE(back.count(), count);
            QCOMPARE(back.intervalMs(), intervalMs);
            // Path and start time are the arguments handed to ReadDataFile; the header holds just
            // count, interval and factor.
            QCOMPARE(back.savedPath(), QStringLiteral("/x/messung.txt"));
            QCOMPARE(back.startedMsUtc(), qint64(42));
            // Channels 2 to 4 are the readings themselves.
            for (int i : {0, 1, count / 2, count})
                QCOMPARE(back.record(i).Ch3, run.record(i).Ch3);
            // Comparing the whole text also covers what is not checked singly above: channel 1 in
            // its unit, the factor and record 0.
            QCOMPARE(Saved(back, sep), first);
        }
    }

    // Readings whose values are the same in every unit (channel 1 all zero)
    // are taken as volts; what is saved again is the same either way.
    void aFileThatFitsEveryUnitIsTakenAsVolts()
    {
        QByteArray bytes = "Anzahl: 1 Intervall [ms]: 200 Kalibrierfaktor: 0.01965\r\n"
                           "   0; 0.00; 0.00; 0.00; 0.00\r\n"
                           "   1; 0.00; 5.01; 0.02; 0.00\r\n";
        const Parsed<DataFileContents> reading = ReadDataFile(bytes);
        QVERIFY(reading);
        QCOMPARE(reading.value().run.unit(), Unit::Volt);
        // 255 × 0.01965 = 5.01075, written as 5.01; a single step, 0.01965, is written as 0.02.
        QCOMPARE(int(reading.value().run.record(1).Ch2), 255);
        QCOMPARE(int(reading.value().run.record(1).Ch3), 1);
        QCOMPARE(Saved(reading.value().run, QChar('.')), bytes);
    }

    void malformedFilesAreRefusedWithTheirLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("problem");  // a part of the problem's text

        // Replaces every occurrence, so the text looked for must occur once in GoodFile. If it
        // does not occur at all, the file stays sound and the row fails because nothing is
        // refused.
        auto replaced = [](const QByteArray& from, const QByteArray& to) {
            QByteArray b = GoodFile;
            b.replace(from, to);
            return b;
        };
        QTest::newRow("empty") << QByteArray() << 1 << QStringLiteral("leer");
        QTest::newRow("some other text") << QByteArray("hello\r\n") << 1 << QStringLiteral("nicht der Kopf");
        QTest::newRow("header cut") << QByteArray("Anzahl: 3 Intervall [ms]: 200\r\n") << 1
                                    << QStringLiteral("nicht der Kopf");
        QTest::newRow("count 0") << replaced("Anzahl: 3", "Anzahl: 0") << 1 << QStringLiteral("nicht zwischen 1 und 32000");
        QTest::newRow("count too big") << replaced("Anzahl: 3", "Anzahl: 32001") << 1
                                       << QStringLiteral("nicht zwischen 1 und 32000");
        // 3600000 ms is a full hour, one second over the limit of 3599000 ms.
        QTest::newRow("interval too long") << replaced("[ms]: 200", "[ms]: 3600000") << 1
                                           << QStringLiteral("länger als 59 min 59 s");
        QTest::newRow("fewer records than the header") << GoodFile.left(GoodFile.lastIndexOf("   3;")) << 5
                                                        << QStringLiteral("endet nach Datensatz 2");
        QTest::newRow("more records than the header") << GoodFile + "   4; 0,00; 0,00; 0,00; 0,00\r\n" << 6
                                                       << QStringLiteral("mehr Datensätze");
        QTest::newRow("records out of order") << replaced("   2; ", "   7; ") << 4 << QStringLiteral("hier wurde Datensatz 2 erwartet");
        QTest::newRow("a value missing") << replaced("; 0,04; 0,06; 0,08", "; 0,04; 0,06") << 4
                                          << QStringLiteral("vier Werte");
        // The factor in the header is written with a comma, so a point in a later value makes it
        // no number.
        QTest::newRow("the other separator in a value") << replaced("1,00", "1.00") << 3
                                                         << QStringLiteral("Wert 2 ist keine Zahl");
        QTest::newRow("one decimal") << replaced("0,59", "0,5") << 2 << QStringLiteral("Wert 3 ist keine Zahl");
        // 20 steps give 0.393, written 0.39, and 21 give 0.41265, written 0.41; 0.40 lies between
        // two neighbouring readings.
        QTest::newRow("a value no reading gives") << replaced("0,39", "0,40") << 2
                                                   << QStringLiteral("Wert 2 kann mit dem Faktor 0,01965 nicht gemessen");
        // 5.03 would be step 256 (5.0304), one past the largest byte.
        QTest::newRow("beyond the converter") << replaced("   3; 50,11; 5,01; 5,01; 5,01", "   3; 50,11; 5,03; 5,01; 5,01")
                                              << 5 << QStringLiteral("Wert 2 kann mit dem Faktor 0,01965 nicht gemessen");
        // Channel 1 moves in steps of 0.1965 here: 200 steps are 39.30 and 201 are 39.50, so 39.31
        // falls between them, and in volts it is far above 5.01.
        QTest::newRow("channel 1 in no unit") << replaced("39,30", "39,31") << 3
                                              << QStringLiteral("Wert 1 kann mit dem Faktor 0,01965 weder in Volt noch in Grad");
    }
    void malformedFilesAreRefusedWithTheirLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, problem);
        const Parsed<DataFileContents> reading = ReadDataFile(bytes);
        QVERIFY(!reading);
        QCOMPARE(reading.line(), line);
        QVERIFY2(reading.why().contains(problem), qPrintable(reading.why()));
    }

    // Guards the table of refusals: were GoodFile itself refused, its rows could be refused for a
    // reason other than the damage they make.
    void theGoodFileOfTheTableIsRead()
    {
        const Parsed<DataFileContents> reading = ReadDataFile(GoodFile);
        QVERIFY2(reading, qPrintable(reading.why()));
        // 39.30 and 50.11 in channel 1 are beyond the 5.01 that volts can reach, so the unit is
        // found from the values alone.
        QCOMPARE(reading.value().run.unit(), Unit::Celsius50);
        QCOMPARE(Saved(reading.value().run, QChar(',')), GoodFile);
    }
};

QTEST_GUILESS_MAIN(TestDataFileReader)
#include "tst_params_data_file_reader.moc"
