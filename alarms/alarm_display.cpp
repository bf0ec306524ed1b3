/*
 * Compares channel 1's calibrated volts with the HI and LO limits and words both the limits and
 * the result for the window. The marks are worked out afresh from each reading and keep no state,
 * and both mark texts are built from them. The limits are held in volts and converted to the shown
 * unit only when their text is made.
 */
#include "alarm_display.h"

#include "number_format.h"

#include <QCoreApplication>

namespace lumetra {

namespace {

// A limit in volts as channel 1's readout shows a value of that size.
QString LimitText(double volts, Unit unit, QChar sep)
{
    // Volts get two decimals; any other unit is converted and shown in °C with one.
    if (unit == Unit::Volt)
        return FormatFixed(volts, 2, sep) + QStringLiteral(" V");
    return FormatFixed(InUnit(volts, unit), 1, sep) + QStringLiteral("°C");
}

}  // namespace

AlarmMarks CurrentAlarmMarks(const Alarms& alarms, const Calibration& calibration, int rawCh1)
{
    AlarmMarks marks;
    if (!alarms.AlarmMode)
        return marks;
    const double volts = rawCh1 * calibration.CalFactor;
    // Both comparisons are strict, so a reading equal to a limit trips nothing. With a factor of
    // 0.02, raw 151 gives 3.02 V and is over a HI limit of 3.00 V.
    marks.overHi = volts > alarms.AlarmHi;
    marks.underLo = volts < alarms.AlarmLo;
    return marks;
}

QString AlarmLimitsText(const Alarms& alarms, Unit unit, QChar sep)
{
    if (!alarms.AlarmMode)
        return QString();
    return QStringLiteral("HI %1 \u00B7 LO %2").arg(LimitText(alarms.AlarmHi, unit, sep),
                                                    LimitText(alarms.AlarmLo, unit, sep));
}

QString AlarmMarkText(const AlarmMarks& marks)
{
    // Both marks can appear together when LO is set above HI: with HI 1 V and LO 3 V, a reading of
    // 2 V is beyond both.
    QStringList parts;
    if (marks.overHi)
        parts << QStringLiteral("\u25B2 HI");
    if (marks.underLo)
        parts << QStringLiteral("\u25BC LO");
    return parts.join(QStringLiteral("  "));
}

QString AlarmMarkDescription(const AlarmMarks& marks)
{
    if (marks.overHi && marks.underLo)
        return QCoreApplication::translate("AlarmDisplay", "Kanal 1 über HI und unter LO");
    if (marks.overHi)
        return QCoreApplication::translate("AlarmDisplay", "Kanal 1 über HI");
    if (marks.underLo)
        return QCoreApplication::translate("AlarmDisplay", "Kanal 1 unter LO");
    return QString();
}

QString AlarmLimitsDescription(const Alarms& alarms, Unit unit, QChar sep)
{
    if (!alarms.AlarmMode)
        return QString();
    return QCoreApplication::translate("AlarmDisplay", "Alarmgrenzen von Kanal 1: HI %1, LO %2")
        .arg(LimitText(alarms.AlarmHi, unit, sep), LimitText(alarms.AlarmLo, unit, sep));
}

}  // namespace lumetra
