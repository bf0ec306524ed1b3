#pragma once
// Small file and folder helpers for tests that write into temporary folders.

#include "outcome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// A file's whole contents; "<unreadable>" when it cannot be opened, so that
// a comparison with what was expected fails instead of matching nothing.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Everything in a folder, hidden files included.
inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

inline const QFile::Permissions ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
inline const QFile::Permissions WritableFolder = ReadOnlyFolder | QFile::WriteOwner;

// Makes `folder` read-only. False when permission bits do not stop this process
// from writing there (running as root); the folder is writable again then.
inline bool MakeReadOnly(const QString& folder)
{
    if (!QFile::setPermissions(folder, ReadOnlyFolder))
        return false;
    QFile probe(folder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        QFile::setPermissions(folder, WritableFolder);
        return false;
    }
    return true;
}

// Fails the test with the text the user would be shown unless the write succeeded.
#define VERIFY_WRITTEN(expression)                               \
    do {                                                         \
        const lumetra::Outcome written_ = (expression);          \
        QVERIFY2(written_.ok(), qPrintable(written_.why()));     \
    } while (false)
