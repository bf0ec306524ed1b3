#pragma once
// Runs as the window takes them, for the keeper's tests: a finished run of
// known records, its save to a data file, and the keeper's calls for both.

#include "data_file.h"
#include "run_keeper.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdint>

namespace taken_runs {

using namespace lumetra;

inline constexpr qint64 Hour = 3600 * 1000;

inline Run TakenRun(int count, qint64 startedMsUtc)
{
    Run run;
    run.begin(RunStart{RunKind::Timed, count, 200, 0, 0.01965, Unit::Volt, startedMsUtc}, SampleRecord{1, 2, 3, 4});
    for (int i = 1; i <= count; ++i)
        run.store(i, SampleRecord{std::uint8_t(i), std::uint8_t(i + 1), 0, 255}, i != 2);
    run.finish(RunStanding::Ended, count);
    return run;
}

// The save of `run` to `path` as SAVE notes it: the data file written where
// its folder exists, else only noted (for tests that look at the list alone).
inline SavedFile SaveTo(const Run& run, const QString& path)
{
    if (QFileInfo(path).absoluteDir().exists()) {
        DataFileWrite write = SaveDataFile(path, run, run.record(0), QLatin1Char(','));
        if (write.written.ok())
            return write.saved;
    }
    return SavedFile{path, 0, 0, QByteArray(32, '\0')};
}

// A run as the window takes it: begun, its records, its end; saved when asked.
inline void Take(RunKeeper& keeper, const Run& run, const QString& savedTo = QString())
{
    keeper.runBegun(run);
    keeper.recordsTaken(run, 1, run.count());
    keeper.runEnded(RunStanding::Ended, run.count());
    if (!savedTo.isEmpty())
        keeper.runSaved(SaveTo(run, savedTo));
}

}  // namespace taken_runs

using taken_runs::Hour;
using taken_runs::SaveTo;
using taken_runs::Take;
using taken_runs::TakenRun;
