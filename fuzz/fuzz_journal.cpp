// The run journal reader on any bytes. It must never crash, hang or read past
// the input, and what it returns must hold together: records within the
// planned count, a finite factor, send times that are times or none, markers
// one to a record in record order within the planned count, and never more
// from a prefix of the bytes than from all of them (it stops at the first damage).
#include "run_journal.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace lumetra;

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Raw data, not a copy: a read past the input is a read past the fuzzer's buffer.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    // The list's summary, from the head and the tail alone.
    const JournalSummary summary = SummarizeJournal(bytes.left(64), bytes.right(4096));
    Check(!summary.known || (summary.recordCount >= 0 && summary.recordCount <= summary.begin.plannedCount));

    const Salvaged<JournalReading> read = ReadRunJournal(bytes);
    Check(read || !read.why().isEmpty());
    Check(!read.isDamaged() || !read.why().isEmpty());
    if (!read)
        return 0;
    const JournalReading& r = read.value();

    Check(r.records.size() <= std::size_t(MaxRecordCount) + 1);
    Check(r.withoutWholeReply.size() == r.records.size());
    Check(r.sentUs.size() == r.records.size());
    for (const qint64 us : r.sentUs)
        Check(us >= NoSentTime);
    Check(r.begin.plannedCount >= 1 && r.begin.plannedCount <= MaxRecordCount);
    Check(r.recordCount >= 0 && r.recordCount <= r.begin.plannedCount);
    Check(r.records.size() == std::size_t(r.recordCount) + 1 || (r.recordCount == 0 && r.records.size() <= 1));
    Check(std::isfinite(r.calFactor) && std::isfinite(r.begin.calFactor));
    Check(r.unit == Unit::Volt || r.unit == Unit::Celsius50 || r.unit == Unit::Celsius100);
    Check(r.begin.intervalMs >= 0 && r.begin.secondsPerRecord >= 0);

    for (std::size_t i = 0; i < r.markers.size(); ++i) {
        Check(r.markers[i].record >= 1 && r.markers[i].record <= r.begin.plannedCount);
        Check(i == 0 || r.markers[i - 1].record < r.markers[i].record);
    }

    const Salvaged<JournalReading> half = ReadRunJournal(bytes.left(bytes.size() / 2));
    Check(!half || half.value().recordCount <= r.recordCount);

    const Run run = RestoreRun(r);
    Check(run.count() == r.recordCount);
    for (int i = 1; i <= run.count(); ++i)
        Check(run.sentUs(i) == r.sentUs[std::size_t(i)] || std::size_t(i) >= r.sentUs.size());
    Check(run.calFactor() == r.calFactor && run.intervalMs() == r.begin.intervalMs);
    Check(run.label() == r.label);
    for (const RunMarker& marker : run.markers())
        Check(marker.record >= 1 && marker.record <= run.count());
    // The summary from the whole reading names the same label.
    Check(SummarizeJournal(read).label == r.label);

    return 0;
}
