#pragma once
// The command line of "lumetra record", read before any application object
// exists: the port, the interval and count, the files, the unit, the
// calibration file, the trigger, --quiet. Checks what can be checked without
// the engine; what the engine must judge (a trigger level against the
// calibration and unit) it judges when the recorder hands the setting over.

#include "csv_export.h"
#include "record_exit.h"
#include "run.h"
#include "trigger_setting.h"
#include "units.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumetra {

// A run's interval as the window's controls allow it: 10 to 990 ms in steps
// of 10, or whole seconds from 1 s to 59 min 59 s.
struct RecordInterval {
    int milliseconds = 0;  // 10..990, or 0 for minutes and seconds
    int minutes = 0;       // 0..59
    int seconds = 0;       // 0..59
};

// "10ms", "2s", "1min", "1min30s", "90s"; why not, as a sentence.
struct IntervalParse {
    std::optional<RecordInterval> interval;
    QString why;
};
IntervalParse ParseRecordInterval(const QString& text);

// "CH1>2.5" (rises above) or "CH2<25,0" (falls below): the channel and the
// level in the channel's unit, with a decimal point or comma.
struct TriggerParse {
    std::optional<TriggerSetting> setting;
    QString why;
};
TriggerParse ParseTriggerCondition(const QString& text);

struct RecordOptions {
    QString port;         // --port DEVICE: opened as it is named
    int com = 0;          // --com N (1..8): COMn, resolved as the window resolves it
    RecordInterval interval;
    int count = 0;
    QString output;       // the data file, as SAVE writes it; empty: none
    QString csv;          // the view's CSV export; empty: none
    bool overwrite = false;  // --overwrite: an existing --output or --csv is replaced
    CsvConvention csvStyle = CsvConvention::SemicolonRegional;
    Unit unit = Unit::Volt;
    QString calibration;  // the calibration file; empty: REROR.cal in the working folder
    TriggerSetting trigger;  // off unless --trigger
    bool quiet = false;
    RunLabel label;  // --name, --note
    QString setupFile;   // --setup FILE, as an absolute path; empty: none
    QString setupTitle;  // the setup's title, for the line that names it
    std::optional<QDateTime> startAt;  // --start-at: the run begins then, not at once
};

struct RecordCommandLine {
    RecordOptions options;
    bool exitNow = false;  // --help, or refused
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

// `arguments` as the program received them: the program's path, "record",
// then the options.
RecordCommandLine ParseRecordOptions(const QStringList& arguments);

// The refusal of a wrong command line in the program's usual words.
QString RecordRefusal(const QString& program, const QString& why);

// The decimal separator a CSV style writes, whatever the locale.
QChar CsvDecimalSeparator(CsvConvention style);

}  // namespace lumetra
