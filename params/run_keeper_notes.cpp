// What the user adds to a kept run: its label and its markers, journaled at
// once, in the open journal or appended to a kept run's own.
#include "run_keeper.h"

#include "journal_notes.h"
#include "kept_journal_files.h"

#include <QCoreApplication>
#include <QDir>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RunKeeper)
};

}  // namespace

void RunKeeper::labelChanged(const RunLabel& label)
{
    if (!keeping())
        return;
    activeLabelled_ = true;
    activeLabel_ = label;
    append(JournalLabelEntries(label));
}

void RunKeeper::markerSet(const RunMarker& marker)
{
    append(JournalMarkerEntry(marker));
}

void RunKeeper::markerRemoved(int record)
{
    append(JournalUnmarkedEntry(record));
}

bool RunKeeper::keptRunLabelled(const QString& path, const RunLabel& label)
{
    if (isOwnJournal(path)) {
        labelChanged(label);
        return true;
    }
    return appendToKept(path, JournalLabelEntries(label));
}

bool RunKeeper::keptRunMarkerSet(const QString& path, const RunMarker& marker)
{
    if (isOwnJournal(path)) {
        markerSet(marker);
        return true;
    }
    return appendToKept(path, JournalMarkerEntry(marker));
}

bool RunKeeper::keptRunMarkerRemoved(const QString& path, int record)
{
    if (isOwnJournal(path)) {
        markerRemoved(record);
        return true;
    }
    return appendToKept(path, JournalUnmarkedEntry(record));
}

bool RunKeeper::appendToKept(const QString& path, const QByteArray& bytes)
{
    if (slot_ == Slot::Ours && AppendToFile(path, bytes))
        return true;
    if (writeError_.isEmpty())
        writeError_ = Texts::tr("Die Änderung lässt sich in der aufbewahrten Messung %1 nicht vermerken.")
                          .arg(QDir::toNativeSeparators(path));
    return false;
}

}  // namespace lumetra
