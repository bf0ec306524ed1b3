/*
 * Finds the lasting link for a device by resolving symbolic links on both sides and comparing the
 * paths they end at.
 */
#include "stable_port_name.h"

#include <QDir>
#include <QFileInfo>

namespace lumetra {

bool SameDevice(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // The resolved path is empty for a missing file or dangling link, so without this check two
    // missing names would count as the same device.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString StableDeviceName(const QString& device, const QString& byIdFolder)
{
    if (device.isEmpty())
        return QString();
    const QDir folder(byIdFolder);
    if (QFileInfo(device).absolutePath() == folder.absolutePath() && QFileInfo::exists(device))
        return device;
    // QDir::System is needed because links to device nodes do not count as regular files; sorting
    // by name makes the choice repeatable when several links fit.
    const QStringList links = folder.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& link : links) {
        const QString path = folder.filePath(link);
        if (SameDevice(path, device))
            return path;
    }
    return QString();
}

}  // namespace lumetra
