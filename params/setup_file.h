#pragma once
// A setup file (.lumetra): an experiment's settings, prepared once and handed
// to a class, for the window and for "lumetra record". JSON with a version
// field. Each group is optional: a file holds what it sets, and what it lacks
// stays as it is. Reading checks every field (type and range) and refuses the
// whole file, field by field, with the reason in German for the window and in
// English for the recorder. Fields it does not know are passed over: fields
// added later (calculated[].derivativePoints, constants, view.xCalculated)
// leave a file readable by a Lumetra from before them. What only the engine can judge (a trigger level
// against the calibration) it judges when the setup is applied.
// Widget-free, Qt Core only.

#include "outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <tuple>

namespace lumetra {

// The version this Lumetra writes; files of a later one are refused.
constexpr int SetupFormatVersion = 1;
// What the file says it is, beside the version.
inline const QString SetupFormatName = QStringLiteral("lumetra-setup");
// The file name ending of a setup.
inline const QString SetupSuffix = QStringLiteral("lumetra");

// The interval as the up-downs hold it: milliseconds (10..990, step 10) with
// minutes and seconds 0, or whole minutes and seconds with milliseconds 0.
struct SetupInterval {
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 200;
    auto tied() const { return std::tie(minutes, seconds, milliseconds); }
};

enum class SetupUnit { Volt, Celsius50, Celsius100 };

struct SetupTrigger {
    bool on = false;
    int channel = 1;      // 1..4
    bool rises = true;    // rises above, else falls below
    double level = 0.0;   // in the channel's shown unit
    int hysteresisSteps = 2;
    int preTriggerRecords = 0;
    double delaySeconds = 0.0;
    auto tied() const { return std::tie(on, channel, rises, level, hysteresisSteps, preTriggerRecords, delaySeconds); }
};

struct SetupAlarms {
    bool on = false;
    double hiVolts = 5.0;
    double loVolts = 0.0;
    auto tied() const { return std::tie(on, hiVolts, loVolts); }
};

struct SetupPort {
    QString com;     // "COM1".."COM8"
    QString device;  // the adapter's stable name (/dev/serial/by-id/...), where known
    auto tied() const { return std::tie(com, device); }
};

// A channel's name, unit and linear conversion (value = factor · U + offset,
// U as the readouts show it: volts, or °C on CH1 and CH2 in a temperature unit).
struct SetupChannel {
    QString name;
    QString unit;
    double factor = 1.0;
    double offset = 0.0;
    auto tied() const { return std::tie(name, unit, factor, offset); }
};

// A channel calculated from the others by a formula.
struct SetupCalculated {
    QString name;
    QString unit;
    QString formula;
    int derivativePoints = 5;  // the records ableitung() is smoothed over: odd, 3..51
    auto tied() const { return std::tie(name, unit, formula, derivativePoints); }
};

// A name the formulas use for a number ("R" = 100).
struct SetupConstant {
    QString name;
    double value = 0.0;
    auto tied() const { return std::tie(name, value); }
};

enum class SetupTimeAxis { Planned, Measured };
enum class SetupFitModel { Linear, Proportional, Quadratic, Exponential, Sine };

struct SetupView {
    SetupTimeAxis timeAxis = SetupTimeAxis::Planned;
    int xChannel = 0;  // 0: time, 1..4: that channel
    SetupFitModel fitModel = SetupFitModel::Linear;
    // 1..: that calculated channel on the x axis (xChannel is then 0, so that
    // a Lumetra that knows no xCalculated shows time).
    int xCalculated = 0;
    auto tied() const { return std::tie(timeAxis, xChannel, fitModel, xCalculated); }
};

constexpr int SetupChannelCount = 4;
constexpr int MaxCalculatedChannels = 8;
constexpr int MaxSetupConstants = 16;

struct Setup {
    QString title;
    QString note;
    std::optional<SetupInterval> interval;
    std::optional<int> recordCount;
    std::optional<SetupUnit> unit;
    std::optional<SetupTrigger> trigger;
    std::optional<SetupAlarms> alarms;
    std::optional<bool> speakChannel1;
    std::optional<SetupPort> port;
    std::optional<QList<SetupChannel>> channels;  // SetupChannelCount of them
    std::optional<QList<SetupCalculated>> calculated;
    std::optional<QList<SetupConstant>> constants;
    std::optional<SetupView> view;
    auto tied() const
    {
        return std::tie(title, note, interval, recordCount, unit, trigger, alarms, speakChannel1, port, channels,
                        calculated, constants, view);
    }
};

template <typename T, typename = decltype(std::declval<const T&>().tied())>
bool operator==(const T& a, const T& b)
{
    return a.tied() == b.tied();
}

// One field a file got wrong: where ("interval.milliseconds") and why.
struct SetupProblem {
    QString field;
    QString german;
    QString english;
};

struct SetupRead {
    std::optional<Setup> setup;   // nothing when refused
    QList<SetupProblem> problems;  // every field refused, in the file's order
};

// The whole refusal as one text for the window (German) or the recorder (English).
QString SetupRefusalGerman(const QString& path, const QList<SetupProblem>& problems);
QString SetupRefusalEnglish(const QString& path, const QList<SetupProblem>& problems);

SetupRead ParseSetup(const QByteArray& bytes);
// Reads `path`; a file that cannot be read is one problem with the system's reason.
SetupRead ReadSetupFile(const QString& path);

QByteArray SetupJson(const Setup& setup);
// Writes `setup` whole to `path` (a failure leaves any earlier file as it was).
Outcome WriteSetupFile(const QString& path, const Setup& setup);

// The names the file uses for a unit: "V", "50C", "100C".
QString SetupUnitName(SetupUnit unit);

}  // namespace lumetra
