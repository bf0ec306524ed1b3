#pragma once
// Where a run was saved and what that file held right after saving: enough
// to tell later whether the file still holds the run (params/saved_file_check.h).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace lumetra {

struct SavedFile {
    QString path;            // empty: never saved
    qint64 size = -1;        // bytes written; -1 where not noted (an earlier Lumetra's journal)
    qint64 modifiedMs = -1;  // the file's modification time right after writing (ms since the epoch)
    QByteArray sha256;       // of exactly the bytes written; empty where not noted

    // A save noted by its path alone, as earlier versions noted it.
    static SavedFile PathOnly(const QString& path) { return SavedFile{path, -1, -1, QByteArray()}; }

    bool isSet() const { return !path.isEmpty(); }
    // Size and checksum were noted, so the file can be checked.
    bool noted() const { return size >= 0 && sha256.size() == 32; }
    bool operator==(const SavedFile& other) const
    {
        return path == other.path && size == other.size && modifiedMs == other.modifiedMs && sha256 == other.sha256;
    }
};

}  // namespace lumetra
