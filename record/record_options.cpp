/*
 * Turns the arguments of "lumetra record" into RecordOptions, or into a text and an exit code.
 * Qt's parser splits the arguments, then a row of steps each reads its own options and returns
 * either nothing or a sentence saying why not. The setup file is read first, because the later
 * steps fall back on its values where the command line is silent. The first refusal ends the
 * reading, and nothing here opens the port or writes a file.
 */
#include "record_options.h"

#include "record_label_options.h"

#include "com_table.h"
#include "record_setup.h"
#include "start_time.h"
#include "sample_record.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <vector>

namespace lumetra {

namespace {

constexpr int MinIntervalMs = 10;
constexpr int MaxIntervalMs = 990;
constexpr int IntervalMsStep = 10;
// 3599 s, the longest time that minutes and seconds of at most 59 each can hold.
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
    "each time another 10 % of the records are in. SIGINT (Ctrl+C) or SIGTERM\n"
    "stops the run: what was taken is kept and written. The closing line names\n"
    "the files written and where the run is kept.\n"
    "\n"
    "Files: a file --output or --csv names that exists already is refused before\n"
    "the port opens, unless --overwrite is given. The calibration file is read,\n"
    "never written.";

// Printed after Qt's list of options. The exit codes repeat RecordExit and have to change together
// with it.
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
    "  1  wrong command line, or a file to write that exists without --overwrite\n"
    "     (nothing was opened)\n"
    "  2  the port cannot be opened, or no board answers on it\n"
    "  3  stopped early by SIGINT or SIGTERM (what was taken is written)\n"
    "  4  finished with records marked as without a whole reply\n"
    "  5  a file could not be written (the run stays among the kept runs)\n"
    "Where more than one holds, 5 goes before 3 and 3 before 4.\n"
    "\n"
    "Markers: SIGUSR1, or a line on standard input, marks the newest record\n"
    "taken; the line is the marker's text. The journal keeps markers at once.\n";

// Puts our own usage line in place of the first line of Qt's help, which would show neither
// "record" nor the options that are needed. Help that does not begin with "Usage: ", as when Qt's
// texts are translated, is returned unchanged.
QString WithProgramName(QString help, const QString& program)
{
    const qsizetype end = help.indexOf(u'\n');
    if (help.startsWith(QLatin1String("Usage: ")) && end > 0)
        help.replace(0, end,
                     QStringLiteral("Usage: %1 record (--port DEVICE | --com N) --interval TIME --count N [options]")
                         .arg(program));
    return help;
}

// Reads digits alone, so a sign, a decimal point or an empty text gives nothing. Nine digits at
// most keep the value within an int: 999999999 is below 2147483647.
std::optional<int> WholeNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

}  // namespace

// Reads either milliseconds or minutes and seconds; the two cannot be mixed. The result holds an
// interval or the reason against it, never both.
IntervalParse ParseRecordInterval(const QString& text)
{
    IntervalParse parse;
    static const QRegularExpression pattern(
        QStringLiteral("^(?:([0-9]{1,6})ms|(?:([0-9]{1,4})min)?(?:([0-9]{1,6})s)?)$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    const QString unitWords = QStringLiteral("write it as 10ms, 2s, 1min or 1min30s");
    // Minutes and seconds are both optional in the pattern, so an empty text matches it and has to
    // be refused here.
    if (!m.hasMatch() || text.trimmed().isEmpty()) {
        parse.why = QStringLiteral("The interval '%1' is not understood: %2.").arg(text, unitWords);
        return parse;
    }
    RecordInterval interval;
    // Group 1 is filled only by the milliseconds form.
    if (!m.captured(1).isEmpty()) {
        const int ms = m.captured(1).toInt();
        // Whole seconds written in milliseconds are accepted too: 90000ms is 90 s, stored as 1 min
        // 30 s. 1500ms is no whole second and above 990, so the next branch refuses it, as it does
        // 15ms for not being a step of 10.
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
        // A part left out converts to 0, so "1min30s" gives 60 + 30 = 90, "2s" gives 2, and "0min"
        // gives 0 and is refused.
        const long long total = m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
        if (total < 1 || total > MaxIntervalSeconds) {
            parse.why = QStringLiteral("The interval '%1' cannot be taken: whole seconds from 1 s to 59 min 59 s, "
                                       "or 10 ms to 990 ms.")
                            .arg(text);
            return parse;
        }
        // Split anew from the total, so "90s" and "1min30s" end up as the same 1 minute and 30
        // seconds.
        interval.minutes = int(total / 60);
        interval.seconds = int(total % 60);
    }
    parse.interval = interval;
    return parse;
}

// Reads a condition such as "ch1 > 2,5" as channel 1, rises above, 2.5. Only the form is checked:
// whether the channel can reach the level is not asked here.
TriggerParse ParseTriggerCondition(const QString& text)
{
    TriggerParse parse;
    // Spaces and lower case are allowed. A decimal separator needs digits on both sides, so ".5"
    // and "2." are not understood.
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
    // The comma becomes a point and the C locale reads the number, so the same command line means
    // the same level whatever the system's locale.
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
    // Both texts go in with one arg() call, so a "%1" the user typed and `why` quotes is not
    // itself replaced.
    return QStringLiteral("%1 record: %2\nTry '%1 record --help'.\n").arg(program, why);
}

namespace {

// One option of the command line: its names, its help, and the name of its
// value (empty for a flag). Taken at most once unless it is a flag.
struct OptionRow {
    // The long name stands last, because the check for repeated options asks for names.last() and
    // prints it after "--".
    QStringList names;
    const char* help;
    // Must not be null: the check for repeated options reads its first character to tell a flag
    // from an option with a value.
    const char* valueName;
};

// The one list behind the parser's options, the help and the check for repeats, so a new row is
// covered by all three. It is built on the first call and kept.
const std::vector<OptionRow>& OptionTable()
{
    static const std::vector<OptionRow> table{
        {{"h", "help"}, "Show this help and exit.", ""},
        {{"port"}, "The serial device the board is on.", "DEVICE"},
        {{"com"}, "COMn (1 to 8) instead of --port, as the window's COM menu has it.", "N"},
        {{"interval"}, "The time between two records: 10ms .. 990ms, 1s .. 59min59s.", "TIME"},
        {{"count"}, "The number of records: 10 to 32000 in steps of 10.", "N"},
        {{"output"}, "Write the data file as SAVE in the window writes it. A file that exists is refused "
                     "unless --overwrite is given.", "FILE"},
        {{"csv"}, "Write the run view's CSV export (UTF-8, CR LF). A file that exists is refused unless "
                  "--overwrite is given.", "FILE"},
        {{"csv-style"}, "semicolon (decimal comma, the default) or comma (decimal point), whatever the locale.",
         "STYLE"},
        {{"overwrite"}, "Replace the files --output and --csv name when they exist.", ""},
        {{"unit"}, "V (the default), 50C or 100C: the scale of channel 1.", "UNIT"},
        {{"calibration"}, "The calibration file to read (default: REROR.cal in the working folder, as the "
                          "window). It is never written.", "FILE"},
        {{"trigger"}, "Start on a trigger: CHn>LEVEL or CHn<LEVEL (see below).", "CONDITION"},
        {{"pretrigger"}, "Records from before the trigger that open the run (0).", "N"},
        {{"hysteresis"}, "Converter steps beyond the level before a crossing counts (0 to 20, default 2).", "STEPS"},
        {{"trigger-delay"}, "The trigger record is the sample this long after the crossing.", "SECONDS"},
        {{"setup"}, "Take the settings of a setup file (see below).", "FILE"},
        {{"start-at"}, "Begin the run at this time: 22:00 or 2027-01-05T22:00.", "TIME"},
        {{"q", "quiet"}, "Print no progress and no closing line (problems are still said).", ""},
    };
    return table;
}

// What the parser took; each step reads its options from here.
struct Given {
    // Only a reference: a Given must not outlive the parser it was made from.
    const QCommandLineParser& parser;
    bool isSet(const char* name) const { return parser.isSet(QString::fromLatin1(name)); }
    QString value(const char* name) const { return parser.value(QString::fromLatin1(name)); }
};

// A step of reading the command line: nothing when its options are right,
// else why not, as a sentence.
using Refusal = std::optional<QString>;

// Runs before the other steps and fills `fromSetup`, which they fall back on. Without --setup it
// leaves the defaults empty, and each step then decides whether its option is required.
Refusal TakeSetup(const Given& given, RecordOptions& o, RecordSetupDefaults& fromSetup)
{
    if (!given.isSet("setup"))
        return std::nullopt;
    if (given.value("setup").isEmpty())
        return QStringLiteral("--setup needs a file name.");
    // Made absolute, so the stored path does not depend on the working folder later on.
    o.setupFile = QFileInfo(given.value("setup")).absoluteFilePath();
    const RecordSetupRead read = ReadRecordSetup(o.setupFile);
    if (!read.defaults)
        return read.why;
    fromSetup = *read.defaults;
    o.setupTitle = fromSetup.title;
    return std::nullopt;
}

// Naming both --port and --com is refused, and naming one of them overrides the setup. With
// neither, the setup has to supply a port or a COM number.
Refusal TakePort(const Given& given, const RecordSetupDefaults& fromSetup, RecordOptions& o)
{
    if (given.isSet("port") && given.isSet("com"))
        return QStringLiteral("Name the board's port with either --port DEVICE or --com N.");
    if (!given.isSet("port") && !given.isSet("com")) {
        if (fromSetup.port.isEmpty() && fromSetup.com == 0)
            return QStringLiteral("Name the board's port with either --port DEVICE or --com N.");
        // Both are copied as the setup gave them. RecordMain looks at `com` first and uses the
        // device name only when `com` is not above 0.
        o.port = fromSetup.port;
        o.com = fromSetup.com;
        return std::nullopt;
    }
    if (given.isSet("port")) {
        o.port = given.value("port");
        if (o.port.isEmpty())
            return QStringLiteral("--port needs a device.");
        return std::nullopt;
    }
    // "0", "9x" and "-1" all end in the refusal below: the first is out of range, the others are
    // not whole numbers.
    const std::optional<int> n = WholeNumber(given.value("com"));
    if (!n || *n < 1 || *n > ComCount)
        return QStringLiteral("--com takes a number from 1 to %1, not '%2'.").arg(ComCount).arg(given.value("com"));
    o.com = *n;
    return std::nullopt;
}

// For the interval and the count alike, the command line goes first, then the setup, and with
// neither the run is refused. The interval comes first, so when both are missing the message names
// --interval.
Refusal TakeTiming(const Given& given, const RecordSetupDefaults& fromSetup, RecordOptions& o)
{
    if (given.isSet("interval")) {
        const IntervalParse parsedInterval = ParseRecordInterval(given.value("interval"));
        if (!parsedInterval.interval)
            return parsedInterval.why;
        o.interval = *parsedInterval.interval;
    } else if (fromSetup.interval) {
        o.interval = *fromSetup.interval;
    } else {
        return QStringLiteral("--interval is needed, for example --interval 10ms.");
    }

    if (!given.isSet("count")) {
        if (!fromSetup.count)
            return QStringLiteral("--count is needed, for example --count 1000.");
        o.count = *fromSetup.count;
        return std::nullopt;
    }
    const std::optional<int> n = WholeNumber(given.value("count"));
    // `!n` has to stand first, since the other tests read the number. 1000 passes; 5 is too few,
    // and 1005 leaves 5 when divided by 10.
    if (!n || *n < MinRecordCount || *n > MaxRecordCount || *n % RecordCountStep != 0)
        return QStringLiteral("--count takes 10 to %1 records in steps of 10, not '%2'.")
            .arg(MaxRecordCount)
            .arg(given.value("count"));
    o.count = *n;
    return std::nullopt;
}

// Takes the defaults without using them, so that its signature fits the row of steps in
// ParseRecordOptions.
Refusal TakeFiles(const Given& given, const RecordSetupDefaults&, RecordOptions& o)
{
    // Once this has passed, an empty string in the options can only mean that the option was not
    // given, which the tests below rely on.
    for (const char* file : {"output", "csv", "calibration"})
        if (given.isSet(file) && given.value(file).isEmpty())
            return QStringLiteral("--%1 needs a file name.").arg(QLatin1String(file));
    o.output = given.value("output");
    o.csv = given.value("csv");
    o.calibration = given.value("calibration");
    o.overwrite = given.isSet("overwrite");
    // Compared as absolute paths, so "run.csv" and "/data/run.csv" count as the same file when the
    // working folder is /data. Otherwise the two outputs would be written to one place.
    if (!o.output.isEmpty() && !o.csv.isEmpty()
        && QFileInfo(o.output).absoluteFilePath() == QFileInfo(o.csv).absoluteFilePath())
        return QStringLiteral("--output and --csv name the same file.");
    // With no file to replace, --overwrite would have no effect, so it is refused rather than
    // passed over.
    if (o.overwrite && o.output.isEmpty() && o.csv.isEmpty())
        return QStringLiteral("--overwrite needs --output FILE or --csv FILE.");
    if (given.isSet("csv-style")) {
        const QString style = given.value("csv-style");
        if (style == QLatin1String("semicolon"))
            o.csvStyle = CsvConvention::SemicolonRegional;
        else if (style == QLatin1String("comma"))
            o.csvStyle = CsvConvention::CommaPoint;
        else
            return QStringLiteral("--csv-style takes semicolon or comma, not '%1'.").arg(style);
        // The style only shapes the CSV export, so giving it without --csv is refused; a misspelt
        // style is reported before that.
        if (o.csv.isEmpty())
            return QStringLiteral("--csv-style needs --csv FILE.");
    }
    return std::nullopt;
}

Refusal TakeUnit(const Given& given, const RecordSetupDefaults& fromSetup, RecordOptions& o)
{
    // The setup's unit, or volts without one; --unit below then replaces it.
    o.unit = fromSetup.unit.value_or(Unit::Volt);
    if (!given.isSet("unit"))
        return std::nullopt;
    // Upper case for the comparison, so "50c" works, while the refusal quotes the text as it was
    // typed.
    const QString u = given.value("unit").toUpper();
    if (u == QLatin1String("V"))
        o.unit = Unit::Volt;
    else if (u == QLatin1String("50C"))
        o.unit = Unit::Celsius50;
    else if (u == QLatin1String("100C"))
        o.unit = Unit::Celsius100;
    else
        return QStringLiteral("--unit takes V, 50C or 100C, not '%1'.").arg(given.value("unit"));
    return std::nullopt;
}

// The ranges are the trigger's own checks, made with the engine's context.
Refusal TakeTrigger(const Given& given, const RecordSetupDefaults& fromSetup, RecordOptions& o)
{
    // The setup's trigger is the base, and the options below change single fields of it.
    if (fromSetup.trigger)
        o.trigger = *fromSetup.trigger;
    if (given.isSet("trigger")) {
        const TriggerParse parsedTrigger = ParseTriggerCondition(given.value("trigger"));
        if (!parsedTrigger.setting)
            return parsedTrigger.why;
        // The condition is the command line's; the setup's hysteresis, records
        // before the trigger and delay stay unless named too.
        o.trigger.on = true;
        // Copied field by field: taking the whole parsed setting would replace the setup's
        // hysteresis, pre-trigger records and delay with the parser's defaults.
        o.trigger.channel = parsedTrigger.setting->channel;
        o.trigger.condition = parsedTrigger.setting->condition;
        o.trigger.level = parsedTrigger.setting->level;
    } else if (!o.trigger.on) {
        // These options refine a trigger, so without one they are refused. With a setup whose
        // trigger is on, --hysteresis 3 alone is allowed and changes only the steps.
        for (const char* part : {"pretrigger", "hysteresis", "trigger-delay"})
            if (given.isSet(part))
                return QStringLiteral("--%1 needs --trigger.").arg(QLatin1String(part));
        return std::nullopt;
    }
    if (given.isSet("pretrigger")) {
        // WholeNumber takes no sign, so a negative count already fails here.
        const std::optional<int> records = WholeNumber(given.value("pretrigger"));
        if (!records)
            return QStringLiteral("--pretrigger takes a number of records, not '%1'.").arg(given.value("pretrigger"));
        o.trigger.preTriggerRecords = *records;
    }
    if (given.isSet("hysteresis")) {
        const std::optional<int> steps = WholeNumber(given.value("hysteresis"));
        if (!steps)
            return QStringLiteral("--hysteresis takes a number of steps, not '%1'.").arg(given.value("hysteresis"));
        o.trigger.hysteresisSteps = *steps;
    }
    if (given.isSet("trigger-delay")) {
        bool ok = false;
        // "0,5" and "0.5" both give 0.5. `ok` is needed because a text that is no number also
        // converts to 0, which could pass for no delay.
        const double seconds =
            QLocale::c().toDouble(QString(given.value("trigger-delay")).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
        if (!ok)
            return QStringLiteral("--trigger-delay takes seconds, not '%1'.").arg(given.value("trigger-delay"));
        o.trigger.delaySeconds = seconds;
    }
    return std::nullopt;
}

Refusal TakeStartTime(const Given& given, const RecordSetupDefaults&, RecordOptions& o)
{
    if (!given.isSet("start-at"))
        return std::nullopt;
    // The current time is handed in, as a bare "22:00" has a meaning only relative to a day.
    const StartTimeParse when = ParseStartTime(given.value("start-at"), QDateTime::currentDateTime());
    if (!when.when)
        return when.why;
    o.startAt = *when.when;
    return std::nullopt;
}

// Qt's own errors end with a full stop, ours too: one, not two.
QString Sentence(QString text)
{
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

}  // namespace

// Checks in a fixed order: syntax, help, stray arguments, repeated options, the setup, the single
// steps, the label. On success exitNow is left alone, and the caller goes on with the options.
RecordCommandLine ParseRecordOptions(const QStringList& arguments)
{
    const QString program = arguments.isEmpty() ? QStringLiteral("lumetra") : QFileInfo(arguments.first()).fileName();
    RecordCommandLine line;
    // Works on `line` by reference and returns a copy of it, so each refusal below can be a single
    // return statement.
    auto refuse = [&](const QString& why) {
        line.exitNow = true;
        line.exitCode = ExitCode(RecordExit::Usage);
        line.standardError = RecordRefusal(program, why);
        return line;
    };

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    for (const OptionRow& row : OptionTable())
        parser.addOption(QCommandLineOption(row.names, QString::fromLatin1(row.help),
                                            QString::fromLatin1(row.valueName)));
    // Not in the table, so the check for repeats below does not reach them; TakeRecordLabel makes
    // its own.
    parser.addOptions(RecordLabelOptions());

    QStringList rest = arguments;
    // Left in, the word "record" would count as a positional argument and be refused below.
    if (rest.size() >= 2)
        rest.removeAt(1);  // "record"
    // Qt's parser takes the first entry as the program's name, so the list must not be empty.
    if (rest.isEmpty())
        rest << program;
    // parse() only reports an error, where process() would print it and end the program itself,
    // and would need an application object.
    if (!parser.parse(rest))
        return refuse(Sentence(parser.errorText()));
    // Comes before the checks below, so --help is answered even beside a stray argument or without
    // the required options.
    if (parser.isSet(QStringLiteral("help"))) {
        line.exitNow = true;
        line.standardOutput = WithProgramName(parser.helpText(), program) + QString::fromLatin1(Epilogue);
        return line;
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    // Flags may be repeated, as that changes nothing. Of two values Qt would quietly use the last,
    // so a second one is refused.
    for (const OptionRow& row : OptionTable())
        if (*row.valueName != '\0' && parser.values(row.names.last()).size() > 1)
            return refuse(QStringLiteral("--%1 is given more than once.").arg(row.names.last()));

    const Given given{parser};
    // A setup's settings come first; what the command line names wins.
    RecordSetupDefaults fromSetup;
    if (const Refusal why = TakeSetup(given, line.options, fromSetup))
        return refuse(*why);
    // The list needs functions of one type, which is why these steps share a signature. TakeSetup
    // stands apart because it writes the defaults that they only read.
    for (const auto step : {TakePort, TakeTiming, TakeFiles, TakeUnit, TakeTrigger, TakeStartTime})
        if (const Refusal why = step(given, fromSetup, line.options))
            return refuse(*why);
    line.options.quiet = given.isSet("quiet");
    if (const std::optional<QString> why = TakeRecordLabel(parser, line.options.label))
        return refuse(*why);
    return line;
}

}  // namespace lumetra
