// What the list of kept runs shows of a journal: from its head and tail
// where they tell, else from a whole reading.
#include "journal_entries.h"
#include "run_journal.h"

#include <vector>

namespace lumetra {

using namespace journal_entry;

JournalSummary SummarizeJournal(const Salvaged<JournalReading>& read)
{
    JournalSummary summary;
    if (!read)
        return summary;
    const JournalReading& reading = read.value();
    summary.known = true;
    summary.begin = reading.begin;
    summary.standing = reading.standing;
    summary.recordCount = reading.recordCount;
    summary.saved = reading.saved;
    return summary;
}

JournalSummary SummarizeJournal(const QByteArray& head, const QByteArray& tail)
{
    JournalSummary summary;
    if (head.size() < RunJournalHeadSize + EntryOverhead + BeginSize || !head.startsWith(RunJournalMagic))
        return summary;
    // The begin entry, through the reader itself.
    const QByteArray beginOnly = head.left(RunJournalHeadSize + EntryOverhead + BeginSize);
    const Salvaged<JournalReading> start = ReadRunJournal(beginOnly);
    if (!start)
        return summary;
    summary.begin = start.value().begin;

    // The earliest offset of the tail from which whole entries lead exactly
    // to its end; a chance match of a check inside a record rarely chains on.
    const char* data = tail.constData();
    const qsizetype total = tail.size();
    std::vector<char> reachesEnd(std::size_t(total) + 1, 0);
    reachesEnd[std::size_t(total)] = 1;
    qsizetype first = -1;
    for (qsizetype at = total - 1; at >= 0; --at) {
        const int length = WholeEntryAt(data, total, at);
        if (length > 0 && reachesEnd[std::size_t(at + length)]) {
            reachesEnd[std::size_t(at)] = 1;
            first = at;
        }
    }
    if (first < 0)
        return summary;
    bool ended = false;
    SavedCollector saved;
    for (qsizetype at = first; at < total;) {
        const int length = WholeEntryAt(data, total, at);
        const char kind = data[at];
        const int size = length - EntryOverhead;
        Cursor c(data + at + 2);
        if (kind != KindWrittenPath && kind != KindWritten)
            saved.other();
        if (kind == KindEnd) {
            const quint8 how = c.u8();
            const int records = c.u16();
            if ((how == 1 || how == 2) && records <= summary.begin.plannedCount) {
                ended = true;
                summary.standing = how == 2 ? RunStanding::Stopped : RunStanding::Ended;
                summary.recordCount = records;
            }
        } else if (kind == KindSaved) {
            saved.oldSaved(data + at + 2, size);
        } else if (kind == KindWritten) {
            if (!saved.written(data + at + 2, size))
                return summary;  // senseless: the whole reading says so
        } else if (kind == KindWrittenPath && !saved.morePath(data + at + 2, size)) {
            ended = false;  // the tail starts inside a path: read the journal whole
        }
        at += length;
    }
    summary.saved = saved.saved();
    summary.known = ended;
    return summary;
}

}  // namespace lumetra
