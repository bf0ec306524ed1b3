#pragma once
// Qt's own catalogues, so that the standard dialogs and buttons (the file
// dialogs, a message box's standard buttons, an input box's OK and Cancel)
// speak the system's language as Lumetra's own texts do.

#include <QString>
#include <QStringList>

class QCoreApplication;
class QLocale;

namespace lumetra {

// The folder Qt's catalogues are installed in (Debian: qt6-translations-l10n).
QString QtTranslationsFolder();

// Loads Qt's catalogues ("qtbase", "qtserialport") for `locale`'s language
// from `folder` and installs them in `app`, which owns them. Qt's own texts
// are English, so an English (or C) locale loads nothing; neither does a
// language for which the folder holds no catalogue. Returns the catalogues
// installed, by name ("qtbase_de"). Call once, on the application's thread,
// before the first window is made.
QStringList InstallTranslations(QCoreApplication& app, const QLocale& locale,
                                const QString& folder = QtTranslationsFolder());

}  // namespace lumetra
