#pragma once
// Whether the file a run was saved to still holds the run: the run counts as
// saved only while it does. Noting a save (size, time, checksum of the bytes
// written) and checking it later, cheaply for a list, fully before anything
// is deleted for being saved.

#include "saved_file.h"

#include <QByteArray>
#include <QString>

namespace lumetra {

enum class SavedFileState {
    NotSaved,    // never saved
    Holds,       // the file holds exactly what was written
    Changed,     // its size or contents differ
    Missing,     // no file there any more
    Unreadable,  // it cannot be read, so it cannot be checked
    NotNoted,    // saved by an earlier Lumetra, which noted no size or checksum
};

// The save of `bytes` to `path`, just committed: their size and checksum,
// and the file's modification time now.
SavedFile NoteSavedFile(const QString& path, qint64 size, const QByteArray& sha256);

// For a list: the file's size and modification time; only where the time
// moved but the size did not is the file read for its checksum, once for
// each time it shows.
SavedFileState QuickCheck(const SavedFile& saved);
// Before a deletion: size and checksum, always read.
SavedFileState FullCheck(const SavedFile& saved);

// How many files were read for their checksum so far (tests and figures).
qint64 ChecksumReads();

// Counts as saved for deleting and pruning.
inline bool StillSaved(SavedFileState state) { return state == SavedFileState::Holds; }
// Was saved once but the file no longer vouches for it.
inline bool SaveLost(SavedFileState state)
{
    return state != SavedFileState::NotSaved && state != SavedFileState::Holds;
}

// Why the file no longer counts, as said after its name: "Datei seither
// geändert", "nicht mehr vorhanden", ...; empty for NotSaved and Holds.
QString SavedFileRemark(SavedFileState state);

}  // namespace lumetra
