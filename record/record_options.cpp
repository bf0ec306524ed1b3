#include "record_options.h"

#include "com_table.h"
#include "record_setup.h"
#include "start_time.h"
#include "sample_record.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace lumetra {

namespace {

constexpr int MinIntervalMs = 10;
constexpr int MaxIntervalMs = 990;
constexpr int IntervalMsStep = 10;
constexpr int MaxIntervalSeconds = 59 * 60 + 59;
constexpr int MinRecordCount = 10;
constexpr int RecordCountStep = 10;

const char* const Description =
    "Records one run without a window: no display is needed, so it runs over\n"
    "SSH or as a service. The same engine as the window takes the run; it is\n"
    "journaled and kept as a window run is and listed in the window's\n"
    "\"Letzte Messungen\".\n"
    "\n"
    "Progress goes to standard error: a bar on a terminal, otherwise one line\n"
    "per 10 %. SIGINT (Ctrl+C) or SIGTERM stops the run as STOP does: what was\n"
    "taken is kept and written.";

const char* const Epilogue =
    "\n"
    "Interval: 10ms to 990ms in steps of 10 ms, or whole seconds from 1s to\n"
    "59min59s (\"2s\", \"1min\", \"1min30s\").\n"
    "\n"
    "Trigger: --trigger CHn>LEVEL starts the run when channel n rises above\n"
    "LEVEL, CHn<LEVEL when it falls below it; LEVEL in the channel's unit\n"
    "(channels 1 and 2 in degrees Celsius with --unit 50C or 100C), with a\n"
    "decimal point or comma. Quote it for the shell: --trigger 'CH1>2.5'.\n"
    "\n"
    "COM numbers: --com N opens what COMn opens in the window: the device the\n"
    "variable LUMETRA_COMn names, else the next serial port the system\n"
    "reports (USB and ACM adapters first, then the built-in ports).\n"
    "\n"
    "Setup: --setup FILE.lumetra takes the interval, the record count, the unit,\n"
    "the trigger and the port from a setup the window saved (Datei >\n"
    "Einstellungen speichern); each option given as well wins over the file.\n"
    "\n"
    "Start time: --start-at 22:00 (today) or 2027-01-05T22:00 opens the port at\n"
    "once, watches the board and takes the first record at that moment. A\n"
    "signal before then ends the program with no run (exit code 3).\n"
    "\n"
    "Exit codes:\n"
    "  0  complete: every record taken, none marked, the files written\n"
    "  1  wrong command line (nothing was opened)\n"
    "  2  the port cannot be opened, or no board answers on it\n"
    "  3  stopped early by SIGINT or SIGTERM (what was taken is written)\n"
    "  4  finished with records marked as without a whole reply\n"
    "  5  a file could not be written (the run stays among the kept runs)\n"
    "Where more than one holds, 5 goes before 3 and 3 before 4.\n";

QString WithProgramName(QString help, const QString& program)
{
    const qsizetype end = help.indexOf(u'\n');
    if (help.startsWith(QLatin1String("Usage: ")) && end > 0)
        help.replace(0, end,
                     QStringLiteral("Usage: %1 record (--port DEVICE | --com N) --interval TIME --count N [options]")
                         .arg(program));
    return help;
}

std::optional<int> WholeNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

}  // namespace

IntervalParse ParseRecordInterval(const QString& text)
{
    IntervalParse parse;
    static const QRegularExpression pattern(
        QStringLiteral("^(?:([0-9]{1,6})ms|(?:([0-9]{1,4})min)?(?:([0-9]{1,6})s)?)$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    const QString unitWords = QStringLiteral("write it as 10ms, 2s, 1min or 1min30s");
    if (!m.hasMatch() || text.trimmed().isEmpty()) {
        parse.why = QStringLiteral("The interval '%1' is not understood: %2.").arg(text, unitWords);
        return parse;
    }
    RecordInterval interval;
    if (!m.captured(1).isEmpty()) {
        const int ms = m.captured(1).toInt();
        if (ms >= 1000 && ms % 1000 == 0 && ms / 1000 <= MaxIntervalSeconds) {
            interval.minutes = ms / 1000 / 60;
            interval.seconds = ms / 1000 % 60;
        } else if (ms < MinIntervalMs || ms > MaxIntervalMs || ms % IntervalMsStep != 0) {
            parse.why = QStringLiteral("The interval %1 ms cannot be taken: from 10 ms to 990 ms in steps of 10 ms, "
                                       "or whole seconds from 1 s to 59 min 59 s.")
                            .arg(ms);
            return parse;
        } else {
            interval.milliseconds = ms;
        }
    } else {
        const long long total = m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
        if (total < 1 || total > MaxIntervalSeconds) {
            parse.why = QStringLiteral("The interval '%1' cannot be taken: whole seconds from 1 s to 59 min 59 s, "
                                       "or 10 ms to 990 ms.")
                            .arg(text);
            return parse;
        }
        interval.minutes = int(total / 60);
        interval.seconds = int(total % 60);
    }
    parse.interval = interval;
    return parse;
}

TriggerParse ParseTriggerCondition(const QString& text)
{
    TriggerParse parse;
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*CH([1-4])\\s*([<>])\\s*([-+]?[0-9]+(?:[.,][0-9]+)?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        parse.why = QStringLiteral("The trigger '%1' is not understood: write CHn>LEVEL (rises above) or CHn<LEVEL "
                                   "(falls below), n from 1 to 4, for example 'CH1>2.5'.")
                        .arg(text);
        return parse;
    }
    TriggerSetting setting;
    setting.on = true;
    setting.channel = m.captured(1).toInt();
    setting.condition = m.captured(2) == QLatin1String(">") ? TriggerCondition::RisesAbove
                                                            : TriggerCondition::FallsBelow;
    setting.level = QLocale::c().toDouble(QString(m.captured(3)).replace(QLatin1Char(','), QLatin1Char('.')));
    parse.setting = setting;
    return parse;
}

QChar CsvDecimalSeparator(CsvConvention style)
{
    // Semicolons go with a decimal comma (a German spreadsheet), commas with a point.
    return style == CsvConvention::CommaPoint ? QLatin1Char('.') : QLatin1Char(',');
}

QString RecordRefusal(const QString& program, const QString& why)
{
    return QStringLiteral("%1 record: %2\nTry '%1 record --help'.\n").arg(program, why);
}

RecordCommandLine ParseRecordOptions(const QStringList& arguments)
{
    const QString program = arguments.isEmpty() ? QStringLiteral("lumetra") : QFileInfo(arguments.first()).fileName();
    RecordCommandLine line;
    auto refuse = [&](const QString& why) {
        line.exitNow = true;
        line.exitCode = ExitCode(RecordExit::Usage);
        line.standardError = RecordRefusal(program, why);
        return line;
    };

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The serial device the board is on."),
                                  QStringLiteral("DEVICE"));
    const QCommandLineOption com(QStringLiteral("com"),
                                 QStringLiteral("COMn (1 to 8) instead of --port, as the window's COM menu has it."),
                                 QStringLiteral("N"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("The time between two records: 10ms .. 990ms, 1s .. 59min59s."),
                                      QStringLiteral("TIME"));
    const QCommandLineOption count(QStringLiteral("count"),
                                   QStringLiteral("The number of records: 10 to 32000 in steps of 10."),
                                   QStringLiteral("N"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("Write the data file as SAVE in the window writes it."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write the run view's CSV export (UTF-8, CR LF)."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption csvStyle(
        QStringLiteral("csv-style"),
        QStringLiteral("semicolon (decimal comma, the default) or comma (decimal point), whatever the locale."),
        QStringLiteral("STYLE"));
    const QCommandLineOption unit(QStringLiteral("unit"),
                                  QStringLiteral("V (the default), 50C or 100C: the scale of channel 1."),
                                  QStringLiteral("UNIT"));
    const QCommandLineOption calibration(
        QStringLiteral("calibration"),
        QStringLiteral("The calibration file (default: REROR.cal in the working folder, as the window)."),
        QStringLiteral("FILE"));
    const QCommandLineOption trigger(QStringLiteral("trigger"),
                                     QStringLiteral("Start on a trigger: CHn>LEVEL or CHn<LEVEL (see below)."),
                                     QStringLiteral("CONDITION"));
    const QCommandLineOption pretrigger(QStringLiteral("pretrigger"),
                                        QStringLiteral("Records from before the trigger that open the run (0)."),
                                        QStringLiteral("N"));
    const QCommandLineOption hysteresis(
        QStringLiteral("hysteresis"),
        QStringLiteral("Converter steps beyond the level before a crossing counts (0 to 20, default 2)."),
        QStringLiteral("STEPS"));
    const QCommandLineOption delay(QStringLiteral("trigger-delay"),
                                   QStringLiteral("The trigger record is the sample this long after the crossing."),
                                   QStringLiteral("SECONDS"));
    const QCommandLineOption setup(QStringLiteral("setup"),
                                   QStringLiteral("Take the settings of a setup file (see below)."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption startAt(QStringLiteral("start-at"),
                                     QStringLiteral("Begin the run at this time: 22:00 or 2027-01-05T22:00."),
                                     QStringLiteral("TIME"));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Print no progress (problems are still said)."));
    for (const QCommandLineOption& o : {help, port, com, interval, count, output, csv, csvStyle, unit, calibration,
                                        trigger, pretrigger, hysteresis, delay, setup, startAt, quiet})
        parser.addOption(o);

    QStringList rest = arguments;
    if (rest.size() >= 2)
        rest.removeAt(1);  // "record"
    if (rest.isEmpty())
        rest << program;
    if (!parser.parse(rest))
        return refuse(parser.errorText() + QLatin1Char('.'));
    if (parser.isSet(help)) {
        line.exitNow = true;
        line.standardOutput = WithProgramName(parser.helpText(), program) + QString::fromLatin1(Epilogue);
        return line;
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    for (const QCommandLineOption* once : {&port, &com, &interval, &count, &output, &csv, &csvStyle, &unit,
                                           &calibration, &trigger, &pretrigger, &hysteresis, &delay, &setup, &startAt})
        if (parser.values(*once).size() > 1)
            return refuse(QStringLiteral("--%1 is given more than once.").arg(once->names().first()));

    RecordOptions& o = line.options;
    // A setup's settings come first; what the command line names wins.
    RecordSetupDefaults fromSetup;
    if (parser.isSet(setup)) {
        if (parser.value(setup).isEmpty())
            return refuse(QStringLiteral("--setup needs a file name."));
        o.setupFile = QFileInfo(parser.value(setup)).absoluteFilePath();
        const RecordSetupRead read = ReadRecordSetup(o.setupFile);
        if (!read.defaults)
            return refuse(read.why);
        fromSetup = *read.defaults;
        o.setupTitle = fromSetup.title;
    }
    if (parser.isSet(port) && parser.isSet(com))
        return refuse(QStringLiteral("Name the board's port with either --port DEVICE or --com N."));
    if (!parser.isSet(port) && !parser.isSet(com)) {
        if (fromSetup.port.isEmpty() && fromSetup.com == 0)
            return refuse(QStringLiteral("Name the board's port with either --port DEVICE or --com N."));
        o.port = fromSetup.port;
        o.com = fromSetup.com;
    } else if (parser.isSet(port)) {
        o.port = parser.value(port);
        if (o.port.isEmpty())
            return refuse(QStringLiteral("--port needs a device."));
    } else {
        const std::optional<int> n = WholeNumber(parser.value(com));
        if (!n || *n < 1 || *n > ComCount)
            return refuse(QStringLiteral("--com takes a number from 1 to %1, not '%2'.").arg(ComCount).arg(parser.value(com)));
        o.com = *n;
    }

    if (parser.isSet(interval)) {
        const IntervalParse parsedInterval = ParseRecordInterval(parser.value(interval));
        if (!parsedInterval.interval)
            return refuse(parsedInterval.why);
        o.interval = *parsedInterval.interval;
    } else if (fromSetup.interval) {
        o.interval = *fromSetup.interval;
    } else {
        return refuse(QStringLiteral("--interval is needed, for example --interval 10ms."));
    }

    if (parser.isSet(count)) {
        const std::optional<int> n = WholeNumber(parser.value(count));
        if (!n || *n < MinRecordCount || *n > MaxRecordCount || *n % RecordCountStep != 0)
            return refuse(QStringLiteral("--count takes 10 to %1 records in steps of 10, not '%2'.")
                              .arg(MaxRecordCount)
                              .arg(parser.value(count)));
        o.count = *n;
    } else if (fromSetup.count) {
        o.count = *fromSetup.count;
    } else {
        return refuse(QStringLiteral("--count is needed, for example --count 1000."));
    }
    o.unit = fromSetup.unit.value_or(Unit::Volt);
    if (fromSetup.trigger)
        o.trigger = *fromSetup.trigger;

    o.output = parser.value(output);
    o.csv = parser.value(csv);
    for (const QCommandLineOption* file : {&output, &csv, &calibration})
        if (parser.isSet(*file) && parser.value(*file).isEmpty())
            return refuse(QStringLiteral("--%1 needs a file name.").arg(file->names().first()));
    if (!o.output.isEmpty() && !o.csv.isEmpty() && QFileInfo(o.output).absoluteFilePath() == QFileInfo(o.csv).absoluteFilePath())
        return refuse(QStringLiteral("--output and --csv name the same file."));
    if (parser.isSet(csvStyle)) {
        const QString style = parser.value(csvStyle);
        if (style == QLatin1String("semicolon"))
            o.csvStyle = CsvConvention::SemicolonRegional;
        else if (style == QLatin1String("comma"))
            o.csvStyle = CsvConvention::CommaPoint;
        else
            return refuse(QStringLiteral("--csv-style takes semicolon or comma, not '%1'.").arg(style));
        if (o.csv.isEmpty())
            return refuse(QStringLiteral("--csv-style needs --csv FILE."));
    }
    if (parser.isSet(unit)) {
        const QString u = parser.value(unit).toUpper();
        if (u == QLatin1String("V"))
            o.unit = Unit::Volt;
        else if (u == QLatin1String("50C"))
            o.unit = Unit::Celsius50;
        else if (u == QLatin1String("100C"))
            o.unit = Unit::Celsius100;
        else
            return refuse(QStringLiteral("--unit takes V, 50C or 100C, not '%1'.").arg(parser.value(unit)));
    }
    o.calibration = parser.value(calibration);

    if (parser.isSet(trigger)) {
        const TriggerParse parsedTrigger = ParseTriggerCondition(parser.value(trigger));
        if (!parsedTrigger.setting)
            return refuse(parsedTrigger.why);
        // The condition is the command line's; the setup's hysteresis, records
        // before the trigger and delay stay unless named too.
        o.trigger.on = true;
        o.trigger.channel = parsedTrigger.setting->channel;
        o.trigger.condition = parsedTrigger.setting->condition;
        o.trigger.level = parsedTrigger.setting->level;
    } else if (!o.trigger.on) {
        for (const QCommandLineOption* part : {&pretrigger, &hysteresis, &delay})
            if (parser.isSet(*part))
                return refuse(QStringLiteral("--%1 needs --trigger.").arg(part->names().first()));
    }
    // The ranges are the trigger's own checks, made with the engine's context.
    if (parser.isSet(pretrigger)) {
        const std::optional<int> records = WholeNumber(parser.value(pretrigger));
        if (!records)
            return refuse(QStringLiteral("--pretrigger takes a number of records, not '%1'.").arg(parser.value(pretrigger)));
        o.trigger.preTriggerRecords = *records;
    }
    if (parser.isSet(hysteresis)) {
        const std::optional<int> steps = WholeNumber(parser.value(hysteresis));
        if (!steps)
            return refuse(QStringLiteral("--hysteresis takes a number of steps, not '%1'.").arg(parser.value(hysteresis)));
        o.trigger.hysteresisSteps = *steps;
    }
    if (parser.isSet(delay)) {
        bool ok = false;
        const double seconds =
            QLocale::c().toDouble(QString(parser.value(delay)).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
        if (!ok)
            return refuse(QStringLiteral("--trigger-delay takes seconds, not '%1'.").arg(parser.value(delay)));
        o.trigger.delaySeconds = seconds;
    }
    if (parser.isSet(startAt)) {
        const StartTimeParse when = ParseStartTime(parser.value(startAt), QDateTime::currentDateTime());
        if (!when.when)
            return refuse(when.why);
        o.startAt = *when.when;
    }
    o.quiet = parser.isSet(quiet);
    return line;
}

}  // namespace lumetra
