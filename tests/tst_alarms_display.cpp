/*
 * Tests how channel 1's alarms are shown on screen: the marks for a reading beyond a limit, their
 * German texts, and the line that states the limits. The marks are worked out afresh from the
 * alarm settings, the calibration and the raw count, and their texts depend on the two flags
 * alone. The limit texts come from the settings, the unit and the decimal separator. AlarmMode
 * gates both the marks and the limit texts, so a test has to switch it on before it can expect
 * either.
 */
#include "alarm_display.h"

#include <QtTest>

#include <memory>

using namespace lumetra;

class TestAlarmsDisplay : public QObject {
    Q_OBJECT
private slots:
    void init() { state = std::make_unique<ModuleState>(); }

    // The mark follows the reading with the alarm checks' own comparison
    // (calibrated volts against the limit, strictly beyond), and is not
    // latched: it goes when the reading comes back.
    void marks_data()
    {
        QTest::addColumn<bool>("alarmMode");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("lo");
        QTest::addColumn<int>("raw");
        QTest::addColumn<bool>("overHi");
        QTest::addColumn<bool>("underLo");
        // 0.01965 V a count: 152 counts are 2.987 V, 153 are 3.006 V.
        QTest::newRow("below HI") << true << 3.0 << 0.0 << 152 << false << false;
        QTest::newRow("over HI") << true << 3.0 << 0.0 << 153 << true << false;
        QTest::newRow("back in range") << true << 3.0 << 1.0 << 100 << false << false;
        QTest::newRow("under LO") << true << 5.0 << 1.0 << 50 << false << true;
        // The limit is computed by the same multiplication as the reading, so both doubles are
        // equal to the last bit and the strict comparison gives false.
        QTest::newRow("at LO is not under") << true << 5.0 << 50 * 0.01965 << 50 << false << false;
        // 100 counts are 1.965 V, above a HI of 1.0 and below a LO of 3.0. The two comparisons are
        // independent, so both marks show at once.
        QTest::newRow("both: HI below LO") << true << 1.0 << 3.0 << 100 << true << true;
        // 250 counts are 4.9125 V, well over HI; only the mode keeps the mark away.
        QTest::newRow("alarms off") << false << 3.0 << 1.0 << 250 << false << false;
    }
    void marks()
    {
        QFETCH(bool, alarmMode);
        QFETCH(double, hi);
        QFETCH(double, lo);
        QFETCH(int, raw);
        QFETCH(bool, overHi);
        QFETCH(bool, underLo);
        state->alarms.AlarmMode = alarmMode;
        state->alarms.AlarmHi = hi;
        state->alarms.AlarmLo = lo;
        const AlarmMarks marks = CurrentAlarmMarks(state->alarms, state->calibration, raw);
        QCOMPARE(marks.overHi, overHi);
        QCOMPARE(marks.underLo, underLo);
        QCOMPARE(marks.any(), overHi || underLo);
    }

    void markTexts_data()
    {
        QTest::addColumn<bool>("overHi");
        QTest::addColumn<bool>("underLo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::newRow("none") << false << false << QString() << QString();
        QTest::newRow("HI") << true << false << QStringLiteral("▲ HI") << QStringLiteral("Kanal 1 über HI");
        QTest::newRow("LO") << false << true << QStringLiteral("▼ LO") << QStringLiteral("Kanal 1 unter LO");
        // With both marks the short text joins them with two spaces, while the description names
        // the channel once and links the limits with "und".
        QTest::newRow("both") << true << true << QStringLiteral("▲ HI  ▼ LO")
                              << QStringLiteral("Kanal 1 über HI und unter LO");
    }
    void markTexts()
    {
        QFETCH(bool, overHi);
        QFETCH(bool, underLo);
        QFETCH(QString, text);
        QFETCH(QString, description);
        AlarmMarks marks;
        marks.overHi = overHi;
        marks.underLo = underLo;
        QCOMPARE(AlarmMarkText(marks), text);
        QCOMPARE(AlarmMarkDescription(marks), description);
    }

    // The limits in channel 1's unit as its readout shows values: volts with
    // two decimals, degrees with one, the separator given.
    void limits_data()
    {
        QTest::addColumn<int>("unit");
        // Kept as a string so that rows can use plain literals. The test passes its first
        // character on, so a row must not leave it empty.
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("text");
        QTest::newRow("volts, comma") << int(Unit::Volt) << "," << QStringLiteral("HI 3,00 V · LO 1,25 V");
        QTest::newRow("volts, point") << int(Unit::Volt) << "." << QStringLiteral("HI 3.00 V · LO 1.25 V");
        // Limits are stored in volts whatever the unit. Here a volt stands for 10 degrees, so 3.0
        // and 1.25 become 30,0 and 12,5; in the next row it stands for 20, giving 60,0 and 25,0.
        QTest::newRow("50 °C") << int(Unit::Celsius50) << "," << QStringLiteral("HI 30,0°C · LO 12,5°C");
        QTest::newRow("100 °C") << int(Unit::Celsius100) << "," << QStringLiteral("HI 60,0°C · LO 25,0°C");
    }
    void limits()
    {
        QFETCH(int, unit);
        QFETCH(QString, sep);
        QFETCH(QString, text);
        state->alarms.AlarmMode = true;
        state->alarms.AlarmHi = 3.0;
        state->alarms.AlarmLo = 1.25;
        QCOMPARE(AlarmLimitsText(state->alarms, Unit(unit), sep.at(0)), text);
        const QString description = AlarmLimitsDescription(state->alarms, Unit(unit), sep.at(0));
        // Only the opening of the description is fixed, so the wording after it can change without
        // failing this test.
        QVERIFY2(description.startsWith(QStringLiteral("Alarmgrenzen von Kanal 1: HI ")), qPrintable(description));
    }

    void noLimitsWhileAlarmsAreOff()
    {
        // A new state has the alarms off, so a limit that is set must still give empty texts.
        state->alarms.AlarmHi = 3.0;  // kept by "NO Alarm", but not in force
        QCOMPARE(AlarmLimitsText(state->alarms, Unit::Volt, QLatin1Char(',')), QString());
        QCOMPARE(AlarmLimitsDescription(state->alarms, Unit::Volt, QLatin1Char(',')), QString());
    }

private:
    std::unique_ptr<ModuleState> state;
};

QTEST_MAIN(TestAlarmsDisplay)
#include "tst_alarms_display.moc"
