// Qt's own catalogues at start: the standard dialogs and buttons speak the
// system's language, German on a German desktop, Qt's English otherwise.
// With LUMETRA_SCREENSHOT_DIR set, the save dialog is saved there as a
// German desktop shows it.
#include "calibration_file.h"
#include "caption_text.h"
#include "form_fixture.h"
#include "open_failure.h"
#include "prompts.h"
#include "run_list_text.h"
#include "translations.h"
#include "trigger_dialog.h"
#include "whole_file.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

using namespace lumetra;

namespace {

// A translation into a language of its own: "[context] source", so a test
// sees which texts pass through the translation functions, and in which
// context lupdate will find them.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        return QStringLiteral("[%1] %2").arg(QLatin1String(context), QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

    static QString german() { return QtTranslationsFolder() + QStringLiteral("/qtbase_de.qm"); }

    // What a save dialog shows: its title and the label over the folders.
    static QStringList saveDialogTexts()
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList texts{dialog.windowTitle()};
        if (auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel")))
            texts << lookIn->text();
        return texts;
    }

    static QString cancelButtonText()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Lumetra"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        return box.button(QMessageBox::Cancel)->text();
    }

    static void saveScreenshots()
    {
        const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDirectory(QDir::homePath());
        dialog.resize(700, 420);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(QDir(folder).filePath(QStringLiteral("save-dialog-de.png"))));
        dialog.reject();
    }

private slots:
    void init()
    {
        QVERIFY2(QFileInfo::exists(german()),
                 qPrintable(german() + QStringLiteral(" is missing: install qt6-translations-l10n (scripts/install-deps.sh)")));
    }

    // Each test starts and ends with Qt's English.
    void cleanup()
    {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Save As"));
    }

    void germanDialogsAndButtons_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("Austria") << QLocale(QLocale::German, QLocale::Austria);
        QTest::newRow("Switzerland") << QLocale(QLocale::German, QLocale::Switzerland);
    }

    void germanDialogsAndButtons()
    {
        QFETCH(QLocale, locale);
        const QStringList englishDialog = saveDialogTexts();
        QCOMPARE(englishDialog.value(0), QStringLiteral("Save As"));

        const QStringList installed = InstallTranslations(*qApp, locale);
        QVERIFY2(installed.contains(QStringLiteral("qtbase_de")), qPrintable(installed.join(u',')));

        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Speichern unter"));
        const QStringList dialog = saveDialogTexts();
        QCOMPARE(dialog.value(0), QStringLiteral("Speichern unter"));
        QCOMPARE(dialog.size(), englishDialog.size());
        for (int i = 0; i < dialog.size(); ++i)
            QVERIFY2(dialog[i] != englishDialog[i], qPrintable(dialog[i]));  // "Look in:" too
        QCOMPARE(cancelButtonText(), QStringLiteral("Abbrechen"));
        // An input box's buttons come from the same catalogue.
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        if (QTest::currentDataTag() == QByteArray("Germany"))
            saveScreenshots();
    }

    // Qt's reason for a failure joins Lumetra's German sentence in German.
    void qtsReasonJoinsTheSentenceInGerman()
    {
        QTemporaryDir folder;  // a folder where a file is to be written
        auto save = [&] {
            return WriteWholeFile(folder.path(), [](QSaveFile& file) { return file.write("x") == 1; }).why();
        };
        const QString head = QDir::toNativeSeparators(folder.path()) + QStringLiteral(" kann nicht geschrieben werden: ");
        const QString english = save();
        QVERIFY2(english.startsWith(head), qPrintable(english));
        QVERIFY(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)).contains(QStringLiteral("qtbase_de")));
        const QString german = save();
        QVERIFY2(german.startsWith(head), qPrintable(german));
        const QString reason = german.mid(head.size());
        QVERIFY2(!reason.isEmpty() && reason != english.mid(head.size()), qPrintable(german));
        QCOMPARE(reason, QCoreApplication::translate("QSaveFile", "Filename refers to a directory"));
    }

    // Lumetra's own texts reach the translation functions with their German
    // source, each in its file's or class's context, so that a translation
    // into another language needs no change of code.
    void lumetrasTextsCanBeTranslated()
    {
        auto* marking = new MarkingTranslator;
        marking->setParent(qApp);
        QVERIFY(QCoreApplication::installTranslator(marking));

        QVERIFY2(OpenFailureNotice(QStringLiteral("COM1"), OpenFailure{QStringLiteral("/dev/x"), ENOENT, QString()})
                     .startsWith(QStringLiteral("[OpenFailure] COM1 (/dev/x) kann nicht geöffnet werden: ")),
                 "the port's notice");
        QCOMPARE(ParseFactor(QStringLiteral("x")).why(), QStringLiteral("[CalibrationFile] keine Dezimalzahl"));
        QCOMPARE(DeleteCaption(), QStringLiteral("[Prompts] Löschen"));
        QCOMPARE(CaptionInText(RecentRunsCaption()), QStringLiteral("[Captions] Letzte Messungen"));
        JournalSummary run;
        run.recordCount = 1;
        QVERIFY(KeptRunCaption(run, SavedFileState::NotSaved).endsWith(QStringLiteral("[RunListText] nicht gespeichert")));
        QVERIFY(KeptRunCaption(run, SavedFileState::NotSaved).contains(QStringLiteral("[RunListText] 1 Datensatz")));
        const TriggerDialog dialog(TriggerSetting{}, TriggerContext{300, 0.01965, Unit::Volt, QLatin1Char('.')});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("[lumetra::TriggerDialog] Trigger einstellen"));

        // The window's own: what a screen reader calls an up-down.
        FormFixture f;
        QAccessibleInterface* minutes = QAccessible::queryAccessibleInterface(f.ui().widget(WindowDriver::Part::MinutesUpDown));
        QCOMPARE(minutes->text(QAccessible::Name), QStringLiteral("[TForm1] Minuten"));
    }

    void nothingLoadedForEnglishOrAnUnknownLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("folder");
        QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates) << QtTranslationsFolder();
        QTest::newRow("English (UK)") << QLocale(QLocale::English, QLocale::UnitedKingdom) << QtTranslationsFolder();
        QTest::newRow("C") << QLocale::c() << QtTranslationsFolder();
        QTest::newRow("a language Qt has no catalogue for") << QLocale(QLocale::Esperanto) << QtTranslationsFolder();
        QTest::newRow("German, catalogues not installed") << QLocale(QLocale::German, QLocale::Germany)
                                                          << QStringLiteral("/nonexistent");
    }

    void nothingLoadedForEnglishOrAnUnknownLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, folder);
        QCOMPARE(InstallTranslations(*qApp, locale, folder), QStringList());
        QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
        QCOMPARE(saveDialogTexts().value(0), QStringLiteral("Save As"));
        QCOMPARE(cancelButtonText(), QStringLiteral("Cancel"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "tst_app_translations.moc"
