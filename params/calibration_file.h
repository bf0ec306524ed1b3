#pragma once
// The calibration factor and its file "REROR.cal": three CR LF lines (factor
// with 5 decimals, IntervalMs, RecordCount); only the first is read back.
//
// State written here: CalFactor, LastCalPosition.

#include "module_state.h"
#include "outcome.h"

#include <QChar>
#include <QString>

class QIODevice;

namespace lumetra {

inline const QString CalibrationFileName = QStringLiteral("REROR.cal");
// One click of the calibration up-down (UpDown5), summed in extended precision,
// and the up-down's range; it starts at LastCalPosition's initial value.
constexpr long double CalibrationStep = 0.00005L;
constexpr int CalibrationMinPosition = 0;
constexpr int CalibrationMaxPosition = 200;

// "0.01965\r\n200\r\n300\r\n" (with the given separator).
QByteArray CalibrationFileContents(const ModuleState& state, QChar sep);

// Why a calibration file cannot be used, as a value for clients that word it
// themselves (factor.why() is the window's German).
enum class CalibrationTrouble {
    None,
    Unreadable,           // it exists but cannot be read: systemReason says why
    FirstLineTooLong,
    FirstLineEmpty,
    FirstLineNotANumber,
};

struct CalibrationLoad {
    // The factor line 1 gives, or why the file cannot be used: line 1 is
    // empty or not a number, or the file exists but cannot be read. Then the
    // state's factor stays and the file is left as it is.
    Parsed<double> factor;
    bool created = false;    // the file could not be opened and was written anew
    QString unusableText;    // line 1 as read, shortened to 60 characters + "…" for display
    CalibrationTrouble trouble = CalibrationTrouble::None;
    QString systemReason;    // Unreadable: the system's words
};

// Start-up: make sure `path` exists (written with the built-in values and `sep`
// when it cannot be opened; errors ignored), read line 1 and convert it.
// A first line that is not a number leaves the state's factor and reports it.
// A usable factor is also stored in state.calibration.CalFactor.
// `missing` LeaveAbsent reads only: a file that is not there is not written
// and the built-in factor counts as the file would hold it (the recorder,
// which never writes the window's calibration).
enum class MissingCalibration { Create, LeaveAbsent };
CalibrationLoad LoadCalibration(const QString& path, ModuleState& state, QChar sep,
                                MissingCalibration missing = MissingCalibration::Create);

// Reads line 1 of an open calibration file from `device` and converts it.
// Reads at most a few kilobytes. What LoadCalibration does with a file it
// could open.
CalibrationLoad ReadCalibration(QIODevice& device);

// Parses a factor text: an optional sign, digits and at most one decimal
// separator, blanks around. The separator may be a point or a comma whatever
// the system's own is, so a file written under one regional setting reads
// under the other; there is no thousands separator.
Parsed<double> ParseFactor(const QString& text);

// One click on the calibration up-down that left it at `position`: lower than
// the last position steps the factor down, higher steps it up, unchanged (an
// end of the range) leaves it. Sum in extended precision.
void CalibrationClick(Calibration& calibration, int position);

// "ok": writes the file atomically.
Outcome SaveCalibration(const QString& path, const ModuleState& state, QChar sep);

}  // namespace lumetra
