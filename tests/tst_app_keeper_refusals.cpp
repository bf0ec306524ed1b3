// The disk or the data folder says no, and no run is lost: a run the kept
// runs' folder refuses stays in the data folder, listed, and saves exactly
// as right after it was taken; a run that lives in memory alone (a journal
// that stopped, a folder that refuses everything) is not let go without a
// question whose first answer saves it. The notice line says what failed,
// where, and what to do.
#include "kept_fixture.h"
#include "record_lines.h"
#include "privileges.h"
#include "run_journal.h"
#include "run_keeper.h"

#include <QtTest>

using namespace lumetra;
using Part = WindowDriver::Part;

namespace {

// The notice line's text while it shows; empty while it is hidden.
QString Notice(const WindowDriver& ui)
{
    const WindowDriver::NoticeLine notice = ui.notice();
    return notice.shown ? notice.text : QString();
}

}  // namespace

class KeeperRefusalsTest : public QObject {
    Q_OBJECT

private slots:
    // REC over an unsaved run that runs/ will not take (a file in its place;
    // no permission to rename into it): the run is kept in the data folder,
    // listed beside the new one, and saves byte for byte; the notice says why.
    void aRunTheRunsFolderRefusesIsKeptAndListed_data()
    {
        QTest::addColumn<bool>("fileInTheWay");
        QTest::newRow("runs cannot be made") << true;
        QTest::newRow("the rename is refused") << false;
    }
    void aRunTheRunsFolderRefusesIsKeptAndListed()
    {
        QFETCH(bool, fileInTheWay);
        if (!fileInTheWay)
            SKIP_AS_ROOT();
        KeptFixture f;
        const QString runs = QDir(f.journalFolder).filePath(KeptRunsFolderName);
        if (fileInTheWay)
            QVERIFY(WriteBytes(runs, "in the way"));
        else
            QVERIFY(QDir().mkpath(runs) && MakeReadOnly(runs));
        f.run(30);
        const QByteArray first = f.saveNow(QStringLiteral("first-expected.txt"));

        f.run(20);  // REC lets the first run go
        QVERIFY(f.prompts->letGoTexts.isEmpty());  // it is on disk: no question
        QVERIFY(f.prompts->errors.isEmpty());
        const QString notice = Notice(f.ui());
        QVERIFY2(notice.contains(QDir::toNativeSeparators(runs)), qPrintable(notice));
        // Ours, or the system's reason in the system's language.
        QVERIFY2(notice.contains(fileInTheWay ? QRegularExpression(QStringLiteral("eine Datei namens runs steht im Weg"))
                                              : QRegularExpression(QStringLiteral("ermission|erechtigung"))),
                 qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("Sorgen Sie dafür, dass Lumetra in ")), qPrintable(notice));
        QCOMPARE(f.ui().notice().description, notice);

        const QStringList listed = f.listed();
        QCOMPARE(listed.size(), 2);
        QVERIFY2(listed[1].contains(QStringLiteral(" 30 Datensätze")), qPrintable(listed[1]));
        QVERIFY2(listed[1].endsWith(QStringLiteral("nicht gespeichert")), qPrintable(listed[1]));
        f.openListed(1);
        QVERIFY(f.showsFinishedRun());
        QCOMPARE(f.save(QStringLiteral("first-again.txt")), first);
        QVERIFY(f.prompts->errors.isEmpty());
        if (!fileInTheWay)
            QVERIFY(QFile::setPermissions(runs, WritableFolder));
    }

    // A data folder that turned read-only: the run stays in its journal and
    // is listed; the next run lives in memory alone, and MONITOR asks before
    // it goes. "Abbrechen" keeps it on screen; "Speichern…" saves it, byte
    // for byte, and then lets it go.
    void aReadOnlyDataFolderLosesNoRun()
    {
        SKIP_AS_ROOT();
        KeptFixture f;
        f.run(25);
        const QByteArray first = f.saveNow(QStringLiteral("first-expected.txt"));
        QVERIFY(MakeReadOnly(f.journalFolder));

        f.run(15);
        QVERIFY(f.prompts->letGoTexts.isEmpty());  // the first run is still on disk
        const QString notice = Notice(f.ui());
        QVERIFY2(notice.contains(QDir::toNativeSeparators(QDir(f.journalFolder).filePath(RunJournalFileName))),
                 qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("neue Messungen nur im Speicher")), qPrintable(notice));
        const QByteArray second = f.saveNow(QStringLiteral("second-expected.txt"));

        f.prompts->letGoAnswers << LetGoAnswer::Keep;
        f.ui().monitor();  // MONITOR
        QCOMPARE(f.prompts->letGoTexts.size(), 1);
        QVERIFY2(f.prompts->letGoTexts[0].contains(QStringLiteral("(15 Datensätze)")), qPrintable(f.prompts->letGoTexts[0]));
        QVERIFY(f.showsFinishedRun());  // kept on screen
        QCOMPARE(f.ui().runStatusCount(), 15);

        const QString secondFile = f.folder.filePath(QStringLiteral("second.txt"));
        f.prompts->letGoAnswers << LetGoAnswer::Save;
        f.prompts->saveAnswers << secondFile;
        f.ui().monitor();
        QCOMPARE(f.prompts->letGoTexts.size(), 2);
        QCOMPARE(ReadAll(secondFile), second);
        QCOMPARE(f.ui().text(Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));

        const QStringList listed = f.listed();
        QCOMPARE(listed.size(), 1);
        QVERIFY2(listed[0].contains(QStringLiteral(" 25 Datensätze")), qPrintable(listed[0]));
        f.openListed(0);
        QCOMPARE(f.save(QStringLiteral("first-again.txt")), first);
        QVERIFY(f.prompts->errors.isEmpty());
        QVERIFY(QFile::setPermissions(f.journalFolder, WritableFolder));
    }

    // The disk fills during a run: the run goes on in memory to its end, the
    // notice says the journal stopped and why, SAVE to another place works,
    // and what the journal holds is whole. REC then asks before the run goes.
    void aDiskThatFillsDuringARun()
    {
        QTemporaryDir outside;
        const QString small = outside.filePath(QStringLiteral("small"));
        SmallFilesystem disk(small, 64);
        if (!disk.mounted())
            QSKIP("No small filesystem can be mounted here (needs root)");
        KeptFixture f(true, small);
        f.run(6000);
        QCOMPARE(f.ui().runStatusCount(), 6000);
        QVERIFY(!f.ui().isChecked(Part::Rec) && f.ui().isEnabled(Part::Save));
        const QString notice = Notice(f.ui());
        QVERIFY2(notice.contains(QStringLiteral("Das Messjournal ist ausgefallen")), qPrintable(notice));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(QDir(small).filePath(RunJournalFileName))),
                 qPrintable(notice));
        QVERIFY(f.prompts->errors.isEmpty());

        const Salvaged<JournalReading> journaled = ReadRunJournal(ReadAll(QDir(small).filePath(RunJournalFileName)));
        QVERIFY2(journaled && !journaled.isDamaged(), qPrintable(journaled.why()));
        const int held = journaled.value().recordCount;
        QVERIFY2(held > 0 && held < 6000, qPrintable(QString::number(held)));
        // As taken: record k answered the counting board's sample command k + 1.
        for (int i = 1; i <= held; ++i)
            QCOMPARE(Channels(journaled.value().records[std::size_t(i)]),
                     (std::array<int, 4>{(i + 1) % 256, (i + 2) % 256, (i + 3) % 256, (i + 4) % 256}));

        const QByteArray expected = f.saveNow(QStringLiteral("expected.txt"));
        const QString elsewhere = outside.filePath(QStringLiteral("elsewhere.txt"));
        f.prompts->letGoAnswers << LetGoAnswer::Save;
        f.prompts->saveAnswers << elsewhere;
        f.ui().setRecordCount(10);
        f.ui().rec();
        QCOMPARE(f.prompts->letGoTexts.size(), 1);
        QVERIFY2(f.prompts->letGoTexts[0].contains(QStringLiteral("(6000 Datensätze)")),
                 qPrintable(f.prompts->letGoTexts[0]));
        QCOMPARE(ReadAll(elsewhere), expected);
        QVERIFY(f.ui().isChecked(Part::Rec) && f.ui().isEnabled(Part::Stop));
        f.ui().stop();
    }
};

QTEST_MAIN(KeeperRefusalsTest)
#include "tst_app_keeper_refusals.moc"
