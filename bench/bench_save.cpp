// How long SAVE takes for the longest run (32000 records): formatting the
// lines alone, and the whole atomic write to a temporary folder.
// Usage: bench_save [repetitions]   (default 10)
#include "bench_support.h"
#include "data_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

using namespace lumetra;

namespace {

struct Figures {
    double min = 0.0;
    double median = 0.0;
    double max = 0.0;
};

// Sorts its own copy, so the caller's series keeps its order. The series must not be empty, since
// front() and back() need an element; main() ensures this with at least one repetition. For an
// even count the upper middle value is taken: of ten, index 5, the sixth smallest.
Figures Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

QString Ms(double value)
{
    return bench::Fixed(value, 2);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream& out = bench::out();

    int repetitions = 10;
    // toInt() gives 0 for text that is not a number, so "abc", "0" and "-3" all lead to one
    // repetition, not to the default of 10.
    if (argc > 1)
        repetitions = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());

    auto state = std::make_unique<ModuleState>();
    // Runs to MaxRecordCount inclusive, because sample 0 comes in addition to the records counted
    // from 1.
    for (int i = 0; i <= MaxRecordCount; ++i) {
        // 7 and 256 share no factor, so v takes all 256 values before it repeats and the formatted
        // numbers vary. For i = 40, 280 % 256 = 24 gives the record 24, 231, 12, 200.
        const auto v = static_cast<std::uint8_t>((i * 7) % 256);
        state->Samples[static_cast<std::size_t>(i)] =
            SampleRecord{v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v / 2), 200};
    }
    state->interval.RecordCount = MaxRecordCount;
    Run run;
    // Sample 0 is passed here, so the loop stores from 1. The calibration factor is the one the
    // formatting loop uses below.
    run.begin(RunStart{RunKind::Timed, MaxRecordCount, 10, 0, state->calibration.CalFactor, Unit::Celsius50, 0}, state->Samples[0]);
    for (int i = 1; i <= MaxRecordCount; ++i)
        run.store(i, state->Samples[static_cast<std::size_t>(i)], true);
    run.finish(RunStanding::Ended, MaxRecordCount);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        out << "cannot create a temporary folder: " << dir.errorString() << Qt::endl;
        return 1;
    }
    // All repetitions write to this one path, so from the second on each save replaces an existing
    // file.
    const QString path = dir.filePath(QStringLiteral("run.txt"));

    std::vector<double> formatMs;
    std::vector<double> saveMs;
    qint64 bytes = 0;
    for (int r = 0; r < repetitions; ++r) {
        QElapsedTimer timer;
        timer.start();
        // Adding up the lengths gives the formatted lines a use, so the work cannot be optimised
        // away as unused; a sum of 0 ends the benchmark.
        qsizetype length = 0;
        for (int i = 0; i <= MaxRecordCount; ++i)
            length += DataFileRecordLine(i, state->Samples[static_cast<std::size_t>(i)],
                                         Unit::Celsius50, state->calibration.CalFactor, QLatin1Char(','))
                          .size();
        formatMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (length == 0)
            return 1;

        // Reset for each save, so that a value left from the previous pass cannot satisfy the
        // check below, which wants the last reported index to be MaxRecordCount.
        int lastProgress = -1;
        timer.restart();
        const Outcome written = WriteDataFile(path, run, state->Samples[0], QLatin1Char(','),
                                              [&lastProgress](int i) { lastProgress = i; });
        // This time includes the progress callback's calls, but not the check or the file size
        // lookup.
        saveMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (!written.ok() || lastProgress != MaxRecordCount) {
            out << "save failed: " << written.why() << Qt::endl;
            return 1;
        }
        bytes = QFileInfo(path).size();
    }

    const Figures format = Summarise(formatMs);
    const Figures save = Summarise(saveMs);
    out << "SAVE of " << MaxRecordCount << " records (" << MaxRecordCount + 2 << " lines, " << bytes
        << " bytes), " << repetitions << " repetitions\n";
    out << "  format lines only  ms: min " << Ms(format.min) << "  median " << Ms(format.median)
        << "  max " << Ms(format.max) << "\n";
    out << "  whole atomic save  ms: min " << Ms(save.min) << "  median " << Ms(save.median)
        << "  max " << Ms(save.max) << "\n";
    // Bytes / 1e6 are decimal megabytes and ms / 1e3 are seconds: 1000000 bytes in 20 ms give 50.0
    // MB/s.
    out << "  throughput at the median: "
        << bench::Fixed(static_cast<double>(bytes) / 1e6 / (save.median / 1e3), 1) << " MB/s" << Qt::endl;
    // Only the median is judged, and exactly 50 ms still passes; the maximum is just shown. A
    // missed target appears in this row alone, as the exit code stays 0.
    bench::Row(QStringLiteral("SAVE, 32000 records, whole atomic write: median of %1").arg(repetitions),
               Ms(save.median) + QStringLiteral(" ms (max ") + Ms(save.max) + QStringLiteral(")"),
               QStringLiteral("<= 50 ms"), save.median <= 50.0);
    return 0;
}
