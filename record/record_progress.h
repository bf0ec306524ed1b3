#pragma once
// What "lumetra record" says on standard error while a run is taken: on a
// terminal one line redrawn in place (a bar, records, elapsed and remaining
// time, records marked so far), elsewhere (a log, a service's journal) one
// line each time another tenth of the run is in. Plain text functions; the
// recorder decides when and where to print.

#include <QString>
#include <QStringList>

#include <optional>

namespace lumetra {

struct RecordProgress {
    int taken = 0;          // records taken so far
    int count = 0;          // records planned
    int marked = 0;         // records without a whole reply so far
    long long elapsedS = 0;    // since the run's first record
    long long remainingS = 0;  // planned time still to go
};

// "[#########...........]  1234/32000 records  00:00:12 elapsed  00:05:08 left  0 marked"
QString ProgressBarLine(const RecordProgress& p, int barWidth = 24);

// "10 %: 3200 of 32000 records, 00:00:32 elapsed, 00:04:48 left, 0 marked"
QString ProgressTenthLine(int tenth, const RecordProgress& p);

// The highest tenth (0..10) of `count` that `taken` records have reached.
int TenthsReached(int taken, int count);

// The tenth whose line is due now that `taken` of `count` records are in,
// the line of `shownTenth` being the last one printed (0: none yet); nothing
// while no further tenth is reached. Records that come in a burst (the
// pre-trigger records at the trigger, a board catching up) reach several
// tenths at once: one line then, for the highest, with the true count.
std::optional<int> TenthDue(int shownTenth, int taken, int count);

// The closing line: what was taken, how long it took, what it cost.
// "32000 of 32000 records in 00:05:20, 0 marked, processor time 4.21 s".
QString RecordSummaryLine(const RecordProgress& p, bool stoppedEarly, double processorSeconds);

// What the closing line names besides the summary: the files written, and
// where the run is kept.
struct RunWhereabouts {
    QStringList written;   // the files written, as absolute paths
    bool outputAsked = false;  // --output was given (whether or not it was written)
    QString keptRun;       // the kept run's journal; empty when the run is kept nowhere
    bool keepingFailed = false;  // a journal was kept, but the keeper said it failed (said above)
    bool keptInPart = false;     // the journal failed during the run: the kept run ends there
};

// The summary, then "Written: a.txt, a.csv. Kept run: .../runs/x.journal."; a
// run without a data file says where it is kept and how to save it later.
QString ClosingLine(const RecordProgress& p, bool stoppedEarly, double processorSeconds, const RunWhereabouts& where);

}  // namespace lumetra
