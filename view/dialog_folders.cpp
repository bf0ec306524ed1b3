/*
 * Keeps one folder per kind of file in the user's settings: RememberFolder writes it, LastFolder
 * reads it back, and SuggestedPath joins it with a file name. Each call opens the settings anew,
 * so no state is held in memory between calls.
 */
#include "dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace lumetra {

namespace {

// The keys are stored on disk: renaming one loses the folder kept under it.
QString Key(FileKind kind)
{
    switch (kind) {
    case FileKind::DataFile: return QStringLiteral("Ordner/Messdaten");
    case FileKind::Export: return QStringLiteral("Ordner/Export");
    case FileKind::Picture: return QStringLiteral("Ordner/Bilder");
    case FileKind::Pdf: return QStringLiteral("Ordner/PDF");
    case FileKind::Setup: return QStringLiteral("Ordner/Einstellungen");
    }
    return QStringLiteral("Ordner/Andere");
}

// Lumetra's settings (~/.config/Lumetra/Lumetra.conf), whichever program asks.
const QString SettingsName = QStringLiteral("Lumetra");

}  // namespace

QString LastFolder(FileKind kind)
{
    const QSettings settings(QSettings::UserScope, SettingsName, SettingsName);
    const QString kept = settings.value(Key(kind)).toString();
    // The kept folder may have been deleted or unmounted since, so it counts only while it exists.
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberFolder(FileKind kind, const QString& chosenPath)
{
    // A cancelled Qt file dialog gives an empty path; the folder kept so far then stays.
    if (chosenPath.isEmpty())
        return;
    QSettings settings(QSettings::UserScope, SettingsName, SettingsName);
    settings.setValue(Key(kind), QFileInfo(chosenPath).absolutePath());
}

QString SuggestedPath(FileKind kind, const QString& baseName, const QString& suffix)
{
    // "a" with "csv" gives "a.csv"; an empty suffix adds no dot.
    return QDir(LastFolder(kind)).filePath(suffix.isEmpty() ? baseName : baseName + QLatin1Char('.') + suffix);
}

}  // namespace lumetra
