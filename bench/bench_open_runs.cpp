// Runs shown again: a 32000-record data file opened with "Messdaten öffnen…"
// and a kept 32000-record run opened from "&Letzte Messungen", each until its
// plot is drawn, and the list of 50 kept runs filled as the menu opens.
// Window on fake seams (no board needed), offscreen.
#include "bench_support.h"

#include "data_file.h"
#include "form_fixture.h"
#include "run_journal.h"
#include "run_keeper.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <vector>

using namespace lumetra;

namespace {

constexpr int Repeats = 7;
// The result rows spell these limits out again as text, so a changed budget needs its row's target
// string changed with it.
constexpr double OpenBudgetMs = 300.0;
constexpr double ListBudgetMs = 50.0;

// The seed is fixed, so every call yields the same records and two runs differ only in their start
// time. Record 0 is handed to begin() empty; the loop stores 1 to MaxRecordCount.
Run NoiseRun(qint64 startedMsUtc)
{
    QRandomGenerator random(4711);
    Run run;
    run.begin(RunStart{RunKind::Timed, MaxRecordCount, 10, 0, 0.01965, Unit::Volt, startedMsUtc}, {});
    for (int i = 1; i <= MaxRecordCount; ++i) {
        const quint32 v = random.generate();
        // One 32-bit draw fills all four bytes, lowest first: 0x11223344 becomes 0x44, 0x33, 0x22,
        // 0x11.
        run.store(i, SampleRecord{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)},
                  true);
    }
    run.finish(RunStanding::Ended, MaxRecordCount);
    return run;
}

QByteArray JournalOf(const Run& run)
{
    // Record 0 goes in as the live entry, which is why the loop below starts at 1.
    QByteArray bytes = JournalHead() + JournalBeginEntry(run.start()) + JournalLiveEntry(run.record(0));
    for (int i = 1; i <= run.count(); ++i)
        bytes += JournalRecordEntry(i, run.record(i));
    bytes += JournalEndEntry(RunStanding::Ended, run.count());
    return bytes;
}

double Median(std::vector<double> ms)
{
    // Nearest rank: with seven values ceil(0.5 * 7) = 4, so this is the fourth smallest, a time
    // really measured and not an average.
    return bench::Percentile(std::move(ms), 0.5);
}

}  // namespace

// Everything up to the first processEvents() is untimed preparation. A failed step or check
// returns 1 before any result row is printed.
int main(int argc, char** argv)
{
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString dataFolder = dir.filePath(QStringLiteral("data"));
    const QString keptFolder = dataFolder + QLatin1Char('/') + KeptRunsFolderName;
    // Creates both folder levels at once; QFile would not create them when the journals are opened
    // for writing.
    QDir().mkpath(keptFolder);

    // 50 kept runs of 32000 records each, a minute apart, every second one saved.
    const qint64 base = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    // Ends up as the path of the last run written, k = 49. That run starts 49 minutes after base,
    // so about 11 minutes before now, and no start time lies in the future.
    QString newest;
    for (int k = 0; k < KeptRunLimit; ++k) {
        const Run run = NoiseRun(base + k * 60000);
        QByteArray bytes = JournalOf(run);
        // Even k only, so the newest run, 49, has no written entries when it is opened below.
        if (k % 2 == 0) {
            // Saved to a file that still holds it: the list looks at each such file.
            const DataFileWrite saved =
                SaveDataFile(dir.filePath(QStringLiteral("Messung %1.txt").arg(k)), run, run.record(0), QLatin1Char(','));
            if (!saved.written.ok())
                return 1;
            bytes += JournalWrittenEntries(saved.saved);
        }
        // Padded to three digits, so that names sort in order of start: k = 7 gives
        // run-007.journal.
        newest = keptFolder + QStringLiteral("/run-%1.journal").arg(k, 3, 10, QLatin1Char('0'));
        QFile file(newest);
        // A short write counts as a failure too. The file is closed at the end of each pass,
        // before the window exists.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            bench::out() << "cannot write " << newest << Qt::endl;
            return 1;
        }
    }
    const QString dataFile = dir.filePath(QStringLiteral("messung.txt"));
    const Run fileRun = NoiseRun(base);
    if (!WriteDataFile(dataFile, fileRun, fileRun.record(0), QLatin1Char(',')).ok())
        return 1;

    FormFixture f(false);
    f.journalFolder = dataFolder;
    f.make();
    f.form->show();
    // Lets the window's pending show and paint events run now, so that they are not charged to the
    // first round.
    QCoreApplication::processEvents();

    std::vector<double> listMs, fileMs, keptMs;
    for (int r = 0; r < Repeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        const qsizetype listed = f.ui().recentRunsMenu().size();
        // Nanoseconds keep the fraction: 1500000 ns is noted as 1.5 ms. The clock is read before
        // the check, which therefore costs no measured time.
        listMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (listed < KeptRunLimit)
            return 1;

        timer.restart();
        f.ui().openDataFile(dataFile);
        fileMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (f.state().CurrentRun.count() != MaxRecordCount || !f.prompts->errors.isEmpty()) {
            bench::out() << "the data file was not opened: " << f.prompts->errors.join(QLatin1Char(' ')) << Qt::endl;
            return 1;
        }

        timer.restart();
        f.ui().openKeptRun(newest);
        keptMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (f.state().CurrentRun.count() != MaxRecordCount)
            return 1;
    }

    bench::out() << "Runs shown again, median of " << Repeats << Qt::endl;
    // The verdict uses the unrounded median and a strict comparison: 299.96 is printed as 300.0
    // and passes, exactly 300 misses.
    bench::Row(QStringLiteral("open a 32000-record data file, to the drawn plot"),
               bench::Fixed(Median(fileMs), 1) + QStringLiteral(" ms"), QStringLiteral("< 300 ms"),
               Median(fileMs) < OpenBudgetMs);
    bench::Row(QStringLiteral("open a kept 32000-record run, to the drawn plot"),
               bench::Fixed(Median(keptMs), 1) + QStringLiteral(" ms"), QStringLiteral("< 300 ms"),
               Median(keptMs) < OpenBudgetMs);
    bench::Row(QStringLiteral("list 50 kept runs (menu filled)"), bench::Fixed(Median(listMs), 1) + QStringLiteral(" ms"),
               QStringLiteral("< 50 ms"), Median(listMs) < ListBudgetMs);
    return 0;
}
