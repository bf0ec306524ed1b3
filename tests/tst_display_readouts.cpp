/*
 * Checks the texts for measured values and times by comparing complete strings, including
 * separators, spaces and padding. Raw readings from 0 to 255 become volts through a factor, and a
 * temperature unit scales those volts further. Of the two clock functions, ClockText takes a
 * duration in seconds and lets the hours grow, while TimeOfDayText takes days and shows the time
 * within the day. The last test compares NowInDays with the system clock.
 */
#include "clock_text.h"
#include "readouts.h"

#include <QTime>
#include <QtTest>

#include <cmath>

using namespace lumetra;

class TestDisplayReadouts : public QObject {
    Q_OBJECT

private slots:
    void voltText_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QChar>("sep");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full scale, comma") << 255 << 0.01965 << QChar(',') << QStringLiteral("5,01 V");
        QTest::newRow("full scale, point") << 255 << 0.01965 << QChar('.') << QStringLiteral("5.01 V");
        // 128 * 0.01965 = 2.5152, so two decimals must be rounded and not cut off, which would
        // give 2,51. The separator is an argument, so the result does not depend on the system's
        // locale here.
        QTest::newRow("2.5152 rounds up") << 128 << 0.01965 << QChar(',') << QStringLiteral("2,52 V");
        QTest::newRow("zero") << 0 << 0.01965 << QChar(',') << QStringLiteral("0,00 V");
        QTest::newRow("other factor") << 200 << 0.02 << QChar('.') << QStringLiteral("4.00 V");
    }
    void voltText()
    {
        QFETCH(int, raw);
        QFETCH(double, factor);
        QFETCH(QChar, sep);
        QFETCH(QString, expected);
        QCOMPARE(VoltText(raw, factor, sep), expected);
    }

    void temperatureText_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QChar>("sep");
        QTest::addColumn<QString>("expected");
        // A volt counts as 10 degrees on the 50 degree scale and 20 on the 100 degree one: 255 *
        // 0.01965 = 5.01075 V becomes 50,1 or 100,2. There is one decimal and no space before the
        // unit, unlike the volt text.
        QTest::newRow("255 on 50 C") << 255 << int(Unit::Celsius50) << QChar(',') << QStringLiteral("50,1°C");
        QTest::newRow("255 on 100 C") << 255 << int(Unit::Celsius100) << QChar(',') << QStringLiteral("100,2°C");
        QTest::newRow("128 on 50 C") << 128 << int(Unit::Celsius50) << QChar(',') << QStringLiteral("25,2°C");
        QTest::newRow("128 on 100 C") << 128 << int(Unit::Celsius100) << QChar(',') << QStringLiteral("50,3°C");
        QTest::newRow("0 on 50 C") << 0 << int(Unit::Celsius50) << QChar(',') << QStringLiteral("0,0°C");
        QTest::newRow("0 on 100 C") << 0 << int(Unit::Celsius100) << QChar(',') << QStringLiteral("0,0°C");
        QTest::newRow("point") << 128 << int(Unit::Celsius50) << QChar('.') << QStringLiteral("25.2°C");
    }
    void temperatureText()
    {
        QFETCH(int, raw);
        QFETCH(int, unit);
        QFETCH(QChar, sep);
        QFETCH(QString, expected);
        QCOMPARE(TemperatureText(raw, 0.01965, Unit(unit), sep), expected);
    }

    void readouts_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QChar>("sep");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("title");
        // Record: 128, 51, 255, 0.
        QTest::newRow("volt, comma") << int(Unit::Volt) << QChar(',')
            << QStringList{"2,52 V", "1,00 V", "5,01 V", "0,00 V"}
            << QStringLiteral("    2,52 V    1,00 V");
        QTest::newRow("volt, point") << int(Unit::Volt) << QChar('.')
            << QStringList{"2.52 V", "1.00 V", "5.01 V", "0.00 V"}
            << QStringLiteral("    2.52 V    1.00 V");
        // The unit affects channels 1 and 2 alone. Raw 51 is 1.00215 V and so reads 10,0°C, while
        // channels 3 and 4 keep their volts. The title repeats the first two labels, with four
        // spaces in front of each.
        QTest::newRow("50 C: channels 3 and 4 stay volts") << int(Unit::Celsius50) << QChar(',')
            << QStringList{"25,2°C", "10,0°C", "5,01 V", "0,00 V"}
            << QStringLiteral("    25,2°C    10,0°C");
        QTest::newRow("100 C: channels 3 and 4 stay volts") << int(Unit::Celsius100) << QChar(',')
            << QStringList{"50,3°C", "20,0°C", "5,01 V", "0,00 V"}
            << QStringLiteral("    50,3°C    20,0°C");
    }
    void readouts()
    {
        QFETCH(int, unit);
        QFETCH(QChar, sep);
        QFETCH(QStringList, labels);
        QFETCH(QString, title);
        SampleRecord record;
        record.Ch1 = 128;
        record.Ch2 = 51;
        record.Ch3 = 255;
        record.Ch4 = 0;
        const ReadoutTexts texts = MakeReadouts(record, Unit(unit), 0.01965, sep);
        QCOMPARE(QStringList(texts.labels.begin(), texts.labels.end()), labels);
        QCOMPARE(texts.applicationTitle, title);
    }

    void clockText_data()
    {
        QTest::addColumn<qlonglong>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0LL << QStringLiteral("00:00:00");
        QTest::newRow("65 s") << 65LL << QStringLiteral("00:01:05");
        QTest::newRow("last second of an hour") << 3599LL << QStringLiteral("00:59:59");
        QTest::newRow("10 h") << 36000LL << QStringLiteral("10:00:00");
        QTest::newRow("a whole day") << 86400LL << QStringLiteral("24:00:00");
        // 32000 * 3599 = 115168000 s, which is 31991 full hours and 400 s, or 6:40. Hours neither
        // wrap at 24 nor stop at two digits.
        QTest::newRow("32000 records of 59:59") << 32000LL * 3599 << QStringLiteral("31991:06:40");
        // A duration below zero shows as zero instead of carrying a minus sign.
        QTest::newRow("negative") << -5LL << QStringLiteral("00:00:00");
    }
    void clockText()
    {
        QFETCH(qlonglong, seconds);
        QFETCH(QString, expected);
        QCOMPARE(ClockText(seconds), expected);
    }

    void timeOfDayText_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << QStringLiteral("00:00:00");
        QTest::newRow("65 s") << 65.0 / 86400 << QStringLiteral("00:01:05");
        QTest::newRow("noon") << 0.5 << QStringLiteral("12:00:00");
        QTest::newRow("completed seconds") << 1.9 / 86400 << QStringLiteral("00:00:01");
        // Seconds are cut off, as 1.9 s showing 00:00:01 demonstrates, yet 0.4 ms short of the
        // hour already counts as the hour. This tolerance absorbs the small errors of day
        // fractions without turning 59.75 s into a minute.
        QTest::newRow("a hair below the hour") << (3600 - 0.0004) / 86400 << QStringLiteral("01:00:00");
        QTest::newRow("remaining 59.75 s") << (60 - 0.25) / 86400 << QStringLiteral("00:00:59");
        QTest::newRow("whole days drop out") << 1.25 << QStringLiteral("06:00:00");
        QTest::newRow("a date") << 20000.75 << QStringLiteral("18:00:00");
        // The same tolerance reaches 24 hours here, and the result has to wrap to 00:00:00 rather
        // than show 24:00:00, unlike ClockText for a whole day.
        QTest::newRow("just before midnight") << 1.0 - 0.0001 / 86400 << QStringLiteral("00:00:00");
        QTest::newRow("negative") << -0.001 << QStringLiteral("00:00:00");
    }
    void timeOfDayText()
    {
        QFETCH(double, days);
        QFETCH(QString, expected);
        QCOMPARE(TimeOfDayText(days), expected);
    }

    void nowInDaysIsLocalTimeOfDay()
    {
        // The clock is read on both sides of the call, so the result has to fall between the two
        // readings however slowly the test runs.
        const int before = QTime::currentTime().msecsSinceStartOfDay();
        const double now = NowInDays();
        const int after = QTime::currentTime().msecsSinceStartOfDay();
        // A smaller second reading means the time of day restarted at midnight, which leaves no
        // valid range to compare with.
        if (after < before)
            QSKIP("midnight passed during the test");
        // Dropping the whole days leaves the fraction of the current day, and 86400000 is the
        // number of milliseconds in a day.
        const double ms = (now - std::floor(now)) * 86400000.0;
        QVERIFY2(ms >= before - 2 && ms <= after + 2, qPrintable(QString::number(ms)));
        QVERIFY(now > 19000.0);  // days since 1970: some date after 2022
    }
};

// These tests compare strings and numbers without drawing, so an application object without GUI
// support is enough.
QTEST_GUILESS_MAIN(TestDisplayReadouts)
#include "tst_display_readouts.moc"
