/*
 * Writes a save as one 'W' entry plus as many 'w' entries as its path needs, and collects it again
 * on reading. open_ links the two kinds: written() sets it, and morePath() accepts bytes only
 * while it holds.
 */
#include "journal_saved_entries.h"

#include "run_journal.h"

#include <QString>
#include <QtEndian>

#include <algorithm>

namespace lumetra {

namespace {

constexpr int MaxPayload = 255;

QByteArray LittleEndian(qint64 v)
{
    const qint64 le = qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char*>(&le), sizeof le);
}

}  // namespace

QByteArray JournalWrittenEntries(const SavedFile& saved)
{
    QByteArray path = saved.path.toUtf8();
    if (path.isEmpty())
        path = QByteArrayLiteral("?");
    QByteArray sha = saved.sha256.left(ChecksumSize);
    // Pads a short checksum with zeros, since the path is found at a fixed offset behind it.
    sha.append(ChecksumSize - sha.size(), '\0');
    // 255 - 48 leaves 207 bytes here: a 500-byte path is split into 207, 255 and 38.
    const qsizetype first = std::min<qsizetype>(path.size(), MaxPayload - WrittenFactsSize);
    QByteArray out = JournalEntry(KindWritten,
                                  LittleEndian(saved.size) + LittleEndian(saved.modifiedMs) + sha + path.left(first));
    for (qsizetype at = first; at < path.size(); at += MaxPayload)
        out += JournalEntry(KindWrittenPath, path.mid(at, MaxPayload));
    return out;
}

void SavedEntryCollector::oldSaved(const char* payload, int size)
{
    saved_ = SavedFile::PathOnly(QString::fromUtf8(payload, size));
    open_ = false;
}

bool SavedEntryCollector::written(const char* payload, int size)
{
    const qint64 bytes = qFromLittleEndian<qint64>(payload);
    const qint64 modified = qFromLittleEndian<qint64>(payload + 8);
    if (bytes < 0 || size <= WrittenFactsSize)
        return false;
    path_ = QByteArray(payload + WrittenFactsSize, size - WrittenFactsSize);
    saved_ = SavedFile{QString::fromUtf8(path_), bytes, modified, QByteArray(payload + 16, ChecksumSize)};
    open_ = true;
    return true;
}

bool SavedEntryCollector::morePath(const char* payload, int size)
{
    if (!open_)
        return false;
    path_.append(payload, size);
    // Decoded again from all the bytes, because a chunk may end inside a UTF-8 character.
    saved_.path = QString::fromUtf8(path_);
    return true;
}

}  // namespace lumetra
