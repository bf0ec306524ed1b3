/*
 * Reads a setup from JSON bytes and writes one back. ReadSetupFile limits the size and hands the
 * bytes to ParseSetup, which stops at once on broken JSON, a wrong format or an unfit version;
 * after that it lets every group reader run and collects their problems in one FieldReader. The
 * setup is handed over only when no problem was found, so a caller gets all of it or none.
 * SetupJson goes the other way and leaves out the optional parts that are not set, which read back
 * as absent. Reader and writer share the name tables, whose order carries the enum values.
 */
#include "setup_file.h"

#include "setup_channels.h"
#include "setup_fields.h"
#include "whole_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>

namespace lumetra {

using namespace setup_fields;

namespace {

// The most a file may ask for, and also what the trigger is measured against when the file gives
// no record count.
constexpr int MaxRecords = 32000;
constexpr int MaxHysteresis = 20;
constexpr double MaxDelaySeconds = 3600.0;

// In these three tables the position is the enum value: reading casts the index to the enum,
// writing uses the enum as the index. A new name therefore needs the same place in both, and
// reordering would change what existing values are written as.
const char* const UnitNames[] = {"V", "50C", "100C"};
const char* const TimeAxisNames[] = {"planned", "measured"};
const char* const FitModelNames[] = {"linear", "proportional", "quadratic", "exponential", "sine"};

// An interval is either milliseconds, 10 to 990 in tens, or minutes and seconds. So
// {"milliseconds": 250} and {"minutes": 1, "seconds": 30} are taken, {"seconds": 1,
// "milliseconds": 500} is refused as a mixture, and an empty group is refused as 0 ms.
std::optional<SetupInterval> ReadInterval(FieldReader& r, const QJsonObject& root)
{
    const std::optional<QJsonObject> o = r.object(root, QStringLiteral("interval"), QStringLiteral("interval"));
    if (!o)
        return std::nullopt;
    const int before = int(r.problems.size());
    SetupInterval i;
    i.minutes = r.whole(*o, QStringLiteral("minutes"), QStringLiteral("interval.minutes"), 0, 59).value_or(0);
    i.seconds = r.whole(*o, QStringLiteral("seconds"), QStringLiteral("interval.seconds"), 0, 59).value_or(0);
    const std::optional<int> ms =
        r.whole(*o, QStringLiteral("milliseconds"), QStringLiteral("interval.milliseconds"), 0, 990, 10);
    i.milliseconds = ms.value_or(0);
    // Leaves before the checks across fields, since refused fields stand at 0 here: "seconds": 75
    // would otherwise be reported a second time, as an interval of 0 ms that is too short.
    if (r.problems.size() > before)
        return std::nullopt;
    const bool whole = i.minutes > 0 || i.seconds > 0;
    if (whole && i.milliseconds > 0) {
        r.refuse(QStringLiteral("interval"),
                 Texts::tr("nimmt entweder Millisekunden oder Minuten und Sekunden, nicht beides"),
                 QStringLiteral("takes either milliseconds or minutes and seconds, not both"));
        return std::nullopt;
    }
    // Steps of 10 are already ensured, so the only value caught here is 0, with minutes and
    // seconds at 0 as well.
    if (!whole && i.milliseconds < 10) {
        r.refuse(QStringLiteral("interval"),
                 Texts::tr("%1 ms ist zu kurz: 10 ms bis 990 ms, oder ganze Sekunden bis 59 min 59 s")
                     .arg(i.milliseconds),
                 QStringLiteral("%1 ms is too short: 10 ms to 990 ms, or whole seconds up to 59 min 59 s")
                     .arg(i.milliseconds));
        return std::nullopt;
    }
    return i;
}

// `recordCount` must be at least 1, as the pre-trigger records may go up to one less. ParseSetup
// passes the file's own count, which is 10 or more, or MaxRecords. Fields left out take the
// fallbacks given here, so an empty group reads as a trigger that is off, on channel 1, rising
// through level 0 with 2 hysteresis steps.
std::optional<SetupTrigger> ReadTrigger(FieldReader& r, const QJsonObject& root, int recordCount)
{
    const std::optional<QJsonObject> o = r.object(root, QStringLiteral("trigger"), QStringLiteral("trigger"));
    if (!o)
        return std::nullopt;
    const int before = int(r.problems.size());
    SetupTrigger t;
    t.on = r.boolean(*o, QStringLiteral("on"), QStringLiteral("trigger.on")).value_or(false);
    t.channel = r.whole(*o, QStringLiteral("channel"), QStringLiteral("trigger.channel"), 1, 4).value_or(1);
    static const char* const conditions[] = {"rises", "falls"};
    // Index 0 is "rises", which is also the fallback for a missing condition. TriggerJson spells
    // out the same two words, so both places have to agree.
    t.rises = r.choice(*o, QStringLiteral("condition"), QStringLiteral("trigger.condition"), conditions).value_or(0) == 0;
    t.level = r.number(*o, QStringLiteral("level"), QStringLiteral("trigger.level")).value_or(0.0);
    t.hysteresisSteps = r.whole(*o, QStringLiteral("hysteresisSteps"), QStringLiteral("trigger.hysteresisSteps"), 0,
                                MaxHysteresis)
                            .value_or(2);
    // At least one record has to remain outside the pre-trigger part: with 500 records, 0 to 499
    // are taken and 500 is refused.
    t.preTriggerRecords = r.whole(*o, QStringLiteral("preTriggerRecords"), QStringLiteral("trigger.preTriggerRecords"),
                                  0, recordCount - 1)
                              .value_or(0);
    // number() knows no range, so it is checked here. Both ends are allowed: 0 and 3600 pass,
    // 3600.5 is refused. The refusal does not return by itself; the count below drops the trigger.
    const std::optional<double> delay = r.number(*o, QStringLiteral("delaySeconds"), QStringLiteral("trigger.delaySeconds"));
    if (delay && (*delay < 0.0 || *delay > MaxDelaySeconds))
        r.refuse(QStringLiteral("trigger.delaySeconds"),
                 Texts::tr("%1 s liegt nicht zwischen 0 und %2 s").arg(FieldReader::NumberText(*delay)).arg(MaxDelaySeconds),
                 QStringLiteral("%1 s is not from 0 to %2 s").arg(FieldReader::NumberText(*delay)).arg(MaxDelaySeconds));
    t.delaySeconds = delay.value_or(0.0);
    if (r.problems.size() > before)
        return std::nullopt;
    return t;
}

// A field left out takes its fallback, 5.0 for "hi" and 0.0 for "lo", while one of the wrong type
// drops the whole group.
std::optional<SetupAlarms> ReadAlarms(FieldReader& r, const QJsonObject& root)
{
    const std::optional<QJsonObject> o = r.object(root, QStringLiteral("alarms"), QStringLiteral("alarms"));
    if (!o)
        return std::nullopt;
    const int before = int(r.problems.size());
    SetupAlarms a;
    a.on = r.boolean(*o, QStringLiteral("on"), QStringLiteral("alarms.on")).value_or(false);
    a.hiVolts = r.number(*o, QStringLiteral("hi"), QStringLiteral("alarms.hi")).value_or(5.0);
    a.loVolts = r.number(*o, QStringLiteral("lo"), QStringLiteral("alarms.lo")).value_or(0.0);
    if (r.problems.size() > before)
        return std::nullopt;
    return a;
}

// Unlike its neighbours it does not count problems: a mistyped "device" leaves that text empty and
// may still return a port. ParseSetup sees the recorded problem and withholds the whole setup
// anyway.
std::optional<SetupPort> ReadPort(FieldReader& r, const QJsonObject& root)
{
    const std::optional<QJsonObject> o = r.object(root, QStringLiteral("port"), QStringLiteral("port"));
    if (!o)
        return std::nullopt;
    SetupPort p;
    p.com = r.text(*o, QStringLiteral("com"), QStringLiteral("port.com")).value_or(QString());
    p.device = r.text(*o, QStringLiteral("device"), QStringLiteral("port.device")).value_or(QString());
    // Static, so the pattern is compiled on the first call only. The match is exact: COM8 passes,
    // COM9 and com1 do not.
    static const QRegularExpression comName(QStringLiteral("^COM[1-8]$"));
    if (!p.com.isEmpty() && !comName.match(p.com).hasMatch()) {
        r.refuse(QStringLiteral("port.com"), Texts::tr("„%1“ ist keiner von COM1 bis COM8").arg(p.com),
                 QStringLiteral("'%1' is none of COM1 to COM8").arg(p.com));
        return std::nullopt;
    }
    // A group that names neither a port nor a device counts as no group and is no problem, which
    // is also how an empty "port" from SetupJson reads back.
    if (p.com.isEmpty() && p.device.isEmpty())
        return std::nullopt;
    return p;
}

std::optional<SetupView> ReadView(FieldReader& r, const QJsonObject& root)
{
    const std::optional<QJsonObject> o = r.object(root, QStringLiteral("view"), QStringLiteral("view"));
    if (!o)
        return std::nullopt;
    const int before = int(r.problems.size());
    SetupView v;
    // The index from choice() becomes the enum value. A missing name gives index 0, here "planned"
    // and for the fit below "linear".
    v.timeAxis = SetupTimeAxis(r.choice(*o, QStringLiteral("timeAxis"), QStringLiteral("view.timeAxis"), TimeAxisNames).value_or(0));
    v.xChannel = r.whole(*o, QStringLiteral("xChannel"), QStringLiteral("view.xChannel"), 0, SetupChannelCount).value_or(0);
    v.xCalculated = r.whole(*o, QStringLiteral("xCalculated"), QStringLiteral("view.xCalculated"), 0, MaxCalculatedChannels)
                        .value_or(0);
    // For both fields 0 is the same as leaving it out, so {"xChannel": 2, "xCalculated": 0}
    // passes, while 2 and 1 together are refused.
    if (v.xChannel != 0 && v.xCalculated != 0)
        r.refuse(QStringLiteral("view"), Texts::tr("nimmt entweder xChannel oder xCalculated, nicht beides"),
                 QStringLiteral("takes either xChannel or xCalculated, not both"));
    v.fitModel = SetupFitModel(r.choice(*o, QStringLiteral("fitModel"), QStringLiteral("view.fitModel"), FitModelNames).value_or(0));
    if (r.problems.size() > before)
        return std::nullopt;
    return v;
}

QJsonObject TriggerJson(const SetupTrigger& t)
{
    return QJsonObject{{QStringLiteral("on"), t.on},
                       {QStringLiteral("channel"), t.channel},
                       {QStringLiteral("condition"), t.rises ? QStringLiteral("rises") : QStringLiteral("falls")},
                       {QStringLiteral("level"), t.level},
                       {QStringLiteral("hysteresisSteps"), t.hysteresisSteps},
                       {QStringLiteral("preTriggerRecords"), t.preTriggerRecords},
                       {QStringLiteral("delaySeconds"), t.delaySeconds}};
}

// Builds the heading and one line per problem, for example "- trigger.level: must be a number". A
// problem of the file as a whole has an empty field and shows its reason alone.
QString Refusal(const QString& head, const QList<SetupProblem>& problems, bool german)
{
    QStringList lines{head};
    for (const SetupProblem& p : problems)
        lines << (p.field.isEmpty() ? QStringLiteral("- %1").arg(german ? p.german : p.english)
                                    : QStringLiteral("- %1: %2").arg(p.field, german ? p.german : p.english));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// `unit` must be one of the values UnitNames has an entry for, since it is used as the index
// unchecked.
QString SetupUnitName(SetupUnit unit)
{
    return QLatin1String(UnitNames[int(unit)]);
}

QString SetupRefusalGerman(const QString& path, const QList<SetupProblem>& problems)
{
    return Refusal(Texts::tr("Die Einstellungen %1 werden nicht übernommen, nichts davon:")
                       .arg(QDir::toNativeSeparators(path)),
                   problems, true);
}

QString SetupRefusalEnglish(const QString& path, const QList<SetupProblem>& problems)
{
    return Refusal(QStringLiteral("The setup %1 is refused, none of it is used:").arg(QDir::toNativeSeparators(path)),
                   problems, false);
}

// Checks go from the outside in: JSON, format, version, then the fields. The first three return at
// once, because field problems would mean little for a file that is no setup or that follows newer
// rules. From the fields on, nothing returns early, so the user sees their problems together.
SetupRead ParseSetup(const QByteArray& bytes)
{
    SetupRead read;
    FieldReader r;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Text such as [1, 2] is valid JSON but has no object at its root. The parser reports no error
    // for it, so the reason is supplied here.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        const QString why = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("no { ... }");
        r.refuse(QString(),
                 Texts::tr("Die Datei ist kein JSON-Text einer Lumetra-Einstellung (%1, bei Zeichen %2)")
                     .arg(why)
                     .arg(error.offset),
                 QStringLiteral("The file is no JSON text of a Lumetra setup (%1, at character %2)").arg(why).arg(error.offset));
        read.problems = r.problems;
        return read;
    }
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != SetupFormatName) {
        r.refuse(QStringLiteral("format"),
                 Texts::tr("fehlt oder ist nicht „%1“: die Datei ist keine Lumetra-Einstellung").arg(SetupFormatName),
                 QStringLiteral("is missing or not '%1': the file is no Lumetra setup").arg(SetupFormatName));
        read.problems = r.problems;
        return read;
    }
    const QJsonValue version = root.value(QStringLiteral("version"));
    // A missing or non-numeric version becomes -1 and is refused below, as is 1.5. The value stays
    // a double, so a huge number needs no conversion to int and is still reported as newer.
    const double v = version.toDouble(-1);
    if (!version.isDouble() || v != std::floor(v) || v < 1) {
        r.refuse(QStringLiteral("version"), Texts::tr("fehlt oder ist keine Versionsnummer ab 1"),
                 QStringLiteral("is missing or no version number from 1"));
        read.problems = r.problems;
        return read;
    }
    // The readers pass over keys they do not ask for without a word. A newer file would otherwise
    // be taken with its added fields silently lost.
    if (v > SetupFormatVersion) {
        r.refuse(QStringLiteral("version"),
                 Texts::tr("%1 ist neuer als diese Lumetra-Version (sie liest bis Version %2); "
                           "öffnen Sie die Datei mit einer neueren Lumetra-Version")
                     .arg(FieldReader::NumberText(v))
                     .arg(SetupFormatVersion),
                 QStringLiteral("%1 is newer than this Lumetra reads (up to version %2); open the file with a "
                                "newer Lumetra")
                     .arg(FieldReader::NumberText(v))
                     .arg(SetupFormatVersion));
        read.problems = r.problems;
        return read;
    }

    Setup s;
    s.title = r.text(root, QStringLiteral("title"), QStringLiteral("title")).value_or(QString());
    s.note = r.text(root, QStringLiteral("note"), QStringLiteral("note")).value_or(QString());
    s.interval = ReadInterval(r, root);
    // Stays unset both when missing and when refused. It has to be read before the trigger, whose
    // pre-trigger limit depends on it.
    s.recordCount = r.whole(root, QStringLiteral("recordCount"), QStringLiteral("recordCount"), 10, MaxRecords, 10);
    if (const std::optional<int> u = r.choice(root, QStringLiteral("unit"), QStringLiteral("unit"), UnitNames))
        s.unit = SetupUnit(*u);
    // With a count of 100 in the file the pre-trigger limit is 99; without one it is 31999, since
    // the real count is not known here.
    s.trigger = ReadTrigger(r, root, s.recordCount.value_or(MaxRecords));
    s.alarms = ReadAlarms(r, root);
    s.speakChannel1 = r.boolean(root, QStringLiteral("speakChannel1"), QStringLiteral("speakChannel1"));
    s.port = ReadPort(r, root);
    s.channels = ReadChannels(r, root);
    s.calculated = ReadCalculated(r, root);
    s.constants = ReadConstants(r, root);
    // The check that follows needs both groups. With three calculated channels in the file,
    // xCalculated 3 passes and 4 is refused. If "calculated" was itself refused the list is unset,
    // and no second problem is added for it.
    s.view = ReadView(r, root);
    // Without its calculated channels the file means those already there.
    if (s.view && s.calculated && s.view->xCalculated > int(s.calculated->size()))
        r.refuse(QStringLiteral("view.xCalculated"),
                 Texts::tr("%1 nennt keinen der berechneten Kanäle der Datei").arg(s.view->xCalculated),
                 QStringLiteral("%1 names none of the file's calculated channels").arg(s.view->xCalculated));
    // The problems are always handed over, the setup only without any, so a caller cannot apply a
    // part of a refused file.
    read.problems = r.problems;
    if (read.problems.isEmpty())
        read.setup = s;
    return read;
}

// Failures to open the file and files that are too large come back in the same form as field
// problems, with an empty field because they concern the whole file.
SetupRead ReadSetupFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetupRead read;
        read.problems.append(SetupProblem{
            QString(), Texts::tr("Die Datei kann nicht gelesen werden: %1").arg(file.errorString()),
            QStringLiteral("The file cannot be read: %1").arg(file.errorString())});
        return read;
    }
    // A setup is a page of text; anything far larger is no setup.
    constexpr qint64 MostBytes = 1 << 20;
    // Asks for one byte more than allowed: 1048576 bytes are still taken, and a 1048577th shows
    // that the file is too large without loading the rest of it.
    const QByteArray bytes = file.read(MostBytes + 1);
    if (bytes.size() > MostBytes) {
        SetupRead read;
        read.problems.append(SetupProblem{QString(), Texts::tr("Die Datei ist größer als 1 MiB und keine Einstellung"),
                                          QStringLiteral("The file is larger than 1 MiB and no setup")});
        return read;
    }
    return ParseSetup(bytes);
}

// Writes the values as they are, without the checks ParseSetup makes, so a setup outside those
// ranges, such as an interval of 0 ms, is refused when read back. Title and note are always
// written, even when empty; the other parts only when `s` holds them, which keeps "not given"
// apart from a given 0 or false.
QByteArray SetupJson(const Setup& s)
{
    QJsonObject root{{QStringLiteral("format"), SetupFormatName}, {QStringLiteral("version"), SetupFormatVersion}};
    root.insert(QStringLiteral("title"), s.title);
    root.insert(QStringLiteral("note"), s.note);
    if (s.interval)
        root.insert(QStringLiteral("interval"), QJsonObject{{QStringLiteral("minutes"), s.interval->minutes},
                                                            {QStringLiteral("seconds"), s.interval->seconds},
                                                            {QStringLiteral("milliseconds"), s.interval->milliseconds}});
    if (s.recordCount)
        root.insert(QStringLiteral("recordCount"), *s.recordCount);
    if (s.unit)
        root.insert(QStringLiteral("unit"), SetupUnitName(*s.unit));
    if (s.trigger)
        root.insert(QStringLiteral("trigger"), TriggerJson(*s.trigger));
    if (s.alarms)
        root.insert(QStringLiteral("alarms"), QJsonObject{{QStringLiteral("on"), s.alarms->on},
                                                          {QStringLiteral("hi"), s.alarms->hiVolts},
                                                          {QStringLiteral("lo"), s.alarms->loVolts}});
    if (s.speakChannel1)
        root.insert(QStringLiteral("speakChannel1"), *s.speakChannel1);
    if (s.port) {
        QJsonObject port;
        if (!s.port->com.isEmpty())
            port.insert(QStringLiteral("com"), s.port->com);
        if (!s.port->device.isEmpty())
            port.insert(QStringLiteral("device"), s.port->device);
        root.insert(QStringLiteral("port"), port);
    }
    InsertChannelGroups(root, s);
    if (s.view) {
        QJsonObject view{{QStringLiteral("timeAxis"), QLatin1String(TimeAxisNames[int(s.view->timeAxis)])},
                         {QStringLiteral("xChannel"), s.view->xChannel},
                         {QStringLiteral("fitModel"), QLatin1String(FitModelNames[int(s.view->fitModel)])}};
        // Left out at 0, which ReadView assumes for a missing key, so nothing is lost on reading
        // back.
        if (s.view->xCalculated != 0)
            view.insert(QStringLiteral("xCalculated"), s.view->xCalculated);
        root.insert(QStringLiteral("view"), view);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Outcome WriteSetupFile(const QString& path, const Setup& setup)
{
    const QByteArray bytes = SetupJson(setup);
    // Reports success only if every byte was accepted; a short write or the -1 of a failed one
    // differs from bytes.size(). `bytes` is captured by reference, so the function must run before
    // this one returns.
    return WriteWholeFile(path, [&bytes](QSaveFile& file) { return file.write(bytes) == bytes.size(); });
}

}  // namespace lumetra
