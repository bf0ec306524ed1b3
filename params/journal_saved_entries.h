#pragma once
// The journal's record of a save (see run_journal.h): an earlier version's
// 'S' entry, path alone, or a 'W' entry with the file's size, time and
// checksum and the path's first bytes, and 'w' entries with the rest of it.

#include "saved_file.h"

#include <QByteArray>

namespace lumetra {

constexpr char KindWritten = 'W';
constexpr char KindWrittenPath = 'w';
constexpr int ChecksumSize = 32;
constexpr int WrittenFactsSize = 8 + 8 + ChecksumSize;  // size, time, checksum

// Collects the save from the entries as a reader meets them, in order.
class SavedEntryCollector {
public:
    // An entry of any other kind ends a path.
    void other() { open_ = false; }
    // An 'S' payload.
    void oldSaved(const char* payload, int size);
    // A 'W' payload of `size` > WrittenFactsSize bytes; false when it makes no sense.
    bool written(const char* payload, int size);
    // A 'w' payload; false when no 'W' stands right before it.
    bool morePath(const char* payload, int size);
    const SavedFile& saved() const { return saved_; }

private:
    SavedFile saved_;
    QByteArray path_;
    bool open_ = false;
};

}  // namespace lumetra
