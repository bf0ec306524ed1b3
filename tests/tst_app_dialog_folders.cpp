// The main window's file dialogs open where a file of their kind was last
// chosen, also after a new start, and never in a folder that is gone.
#include "counting_board.h"
#include "form_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A window on the counting board with a finished run of ten records.
struct FinishedRunWindow : FormFixture {
    FinishedRunWindow()
    {
        configureLine = [](FakeSerialLine& l) { PlayCountingBoard(l); };
        ui().chooseCom(1);
        ui().tick();
        ui().setRecordCount(10);
        ui().rec();
        for (int k = 0; k < 10; ++k)
            ui().captureStep();
        ui().tick();
    }
};

// Settings of their own for one test, so that no folder leaks in from another.
struct OwnSettings {
    QTemporaryDir config;
    QByteArray before = qgetenv("XDG_CONFIG_HOME");
    OwnSettings() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path())); }
    ~OwnSettings()
    {
        if (before.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", before);
    }
};

}  // namespace

class DialogFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void dataFileDialogsOpenWhereTheLastDataFileWent()
    {
        OwnSettings settings;
        QTemporaryDir lab;
        const QString saved = lab.filePath(QStringLiteral("versuch.txt"));
        {
            FinishedRunWindow f;
            f.ui().save(saved);
            QVERIFY(QFile::exists(saved));
            f.ui().pressSave();  // cancelled
            QCOMPARE(f.prompts->saveFolders.size(), 2);
            QCOMPARE(Canonical(f.prompts->saveFolders[1]), Canonical(lab.path()));
            f.ui().openDataFile(QString());  // cancelled
            QCOMPARE(Canonical(f.prompts->openFolders.value(0)), Canonical(lab.path()));
        }
        // The next start remembers it, and opening a file moves it on.
        QTemporaryDir other;
        const QString copy = other.filePath(QStringLiteral("kopie.txt"));
        QVERIFY(QFile::copy(saved, copy));
        FinishedRunWindow next;
        next.ui().openDataFile(copy);
        QCOMPARE(Canonical(next.prompts->openFolders.value(0)), Canonical(lab.path()));
        next.ui().pressSave();
        QCOMPARE(Canonical(next.prompts->saveFolders.value(0)), Canonical(other.path()));
    }

    void setupDialogsKeepAFolderOfTheirOwn()
    {
        OwnSettings settings;
        QTemporaryDir data;
        QTemporaryDir setups;
        FinishedRunWindow f;
        f.ui().save(data.filePath(QStringLiteral("lauf.txt")));
        f.ui().saveSetup(setups.filePath(QStringLiteral("klasse.lumetra")));
        QVERIFY(QFile::exists(setups.filePath(QStringLiteral("klasse.lumetra"))));

        f.ui().openSetup(QString());  // cancelled
        QCOMPARE(Canonical(f.prompts->openFolders.value(0)), Canonical(setups.path()));
        f.ui().pressSave();
        QCOMPARE(Canonical(f.prompts->saveFolders.last()), Canonical(data.path()));
    }

    // A remembered folder that was removed since: the dialog opens in an
    // existing one, never offering the missing folder's name as a file name.
    void aFolderThatIsGoneIsNotOffered()
    {
        OwnSettings settings;
        auto lab = std::make_unique<QTemporaryDir>();
        const QString gone = lab->path();
        FinishedRunWindow f;
        f.ui().save(lab->filePath(QStringLiteral("weg.txt")));
        lab.reset();
        QVERIFY(!QFileInfo::exists(gone));

        f.ui().pressSave();
        const QString offered = f.prompts->saveFolders.last();
        QVERIFY2(QFileInfo(offered).isDir(), qPrintable(offered));
        QVERIFY(Canonical(offered) != Canonical(gone));
    }
};

QTEST_MAIN(DialogFoldersTest)
#include "tst_app_dialog_folders.moc"
