#include "translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lumetra {

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QStringList InstallTranslations(QCoreApplication& app, const QLocale& locale, const QString& folder)
{
    QStringList installed;
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return installed;
    // qtbase: dialogs and standard buttons; qtserialport: the port's error texts.
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtserialport")}) {
        auto* translator = new QTranslator(&app);
        // Tries de_DE, then de, as Qt's catalogues are named.
        if (translator->load(locale, catalogue, QStringLiteral("_"), folder) && !translator->isEmpty()
            && QCoreApplication::installTranslator(translator)) {
            installed << QFileInfo(translator->filePath()).completeBaseName();
        } else {
            delete translator;
        }
    }
    return installed;
}

}  // namespace lumetra
