// A kept run counts as saved only while its data file holds what SAVE
// wrote. Each way a file can change since (overwritten, edited, moved,
// deleted, or a save an earlier Lumetra noted without a checksum) keeps its
// run through "all saved" and pruning, and the list says why.
#include "data_file.h"
#include "folders.h"
#include "kept_journal_files.h"
#include "privileges.h"
#include "run_journal.h"
#include "run_keeper.h"
#include "run_list_text.h"
#include "saved_file_check.h"
#include "taken_runs.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumetra;

Q_DECLARE_METATYPE(lumetra::SavedFileState)

class TestSavedRuns : public QObject {
    Q_OBJECT

private slots:
    // One entry of "&Letzte Messungen": the date as everywhere on screen
    // (local time), the records, the interval and where it was saved, with
    // why that file no longer counts where it does not.
    void listCaption_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<int>("secondsPerRecord");
        QTest::addColumn<QString>("savedPath");
        QTest::addColumn<SavedFileState>("state");
        QTest::addColumn<QString>("caption");
        QTest::newRow("unsaved") << 300 << 200 << 0 << QString() << SavedFileState::NotSaved
                                 << "17.12.2026 14:03:09   300 Datensätze   200 ms   nicht gespeichert";
        QTest::newRow("one record, saved") << 1 << 0 << 125 << "/home/lehrer/Versuch 1.txt" << SavedFileState::Holds
                                           << "17.12.2026 14:03:09   1 Datensatz   2 min 5 s   Versuch 1.txt";
        QTest::newRow("an ampersand shows") << 20 << 0 << 5 << "C:\\Daten\\R&D.txt" << SavedFileState::Holds
                                            << "17.12.2026 14:03:09   20 Datensätze   5 s   R&&D.txt";
        QTest::newRow("changed since") << 300 << 200 << 0 << "/m/nacht.txt" << SavedFileState::Changed
                                       << "17.12.2026 14:03:09   300 Datensätze   200 ms   nacht.txt, Datei seither geändert";
        QTest::newRow("gone") << 300 << 200 << 0 << "/m/nacht.txt" << SavedFileState::Missing
                              << "17.12.2026 14:03:09   300 Datensätze   200 ms   nacht.txt, nicht mehr vorhanden";
        QTest::newRow("an earlier Lumetra's save")
            << 300 << 200 << 0 << "/m/nacht.txt" << SavedFileState::NotNoted
            << "17.12.2026 14:03:09   300 Datensätze   200 ms   nacht.txt, nicht prüfbar (von einem älteren Lumetra "
               "gespeichert)";
    }
    void listCaption()
    {
        QFETCH(int, records);
        QFETCH(int, intervalMs);
        QFETCH(int, secondsPerRecord);
        QFETCH(QString, savedPath);
        QFETCH(SavedFileState, state);
        QFETCH(QString, caption);
        JournalSummary run;
        run.known = true;
        run.begin.startedMsUtc = QDateTime(QDate(2026, 12, 17), QTime(14, 3, 9, 500)).toMSecsSinceEpoch();
        run.begin.intervalMs = intervalMs;
        run.begin.secondsPerRecord = secondsPerRecord;
        run.recordCount = records;
        run.saved.path = savedPath;
        QCOMPARE(KeptRunCaption(run, state), caption);
    }

    // A run counts as saved only while its file holds what SAVE wrote: a
    // file overwritten, edited, moved or deleted since (or a save an earlier
    // Lumetra noted without a checksum) keeps its run through "all saved"
    // and through pruning, the list says why, and the run still saves the
    // same bytes. A saved run beside it whose file is untouched goes.
    void aRunWhoseFileNoLongerHoldsItIsKept_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<SavedFileState>("listed");  // as the list sees it (size and time)
        QTest::addColumn<QString>("remark");
        QTest::newRow("overwritten by another run") << "overwritten" << SavedFileState::Changed
                                                    << ", Datei seither geändert";
        QTest::newRow("edited, one digit") << "edited" << SavedFileState::Changed << ", Datei seither geändert";
        QTest::newRow("edited, its time put back") << "edited, time back" << SavedFileState::Holds << QString();
        QTest::newRow("a line added") << "longer" << SavedFileState::Changed << ", Datei seither geändert";
        QTest::newRow("moved") << "moved" << SavedFileState::Missing << ", nicht mehr vorhanden";
        QTest::newRow("deleted") << "deleted" << SavedFileState::Missing << ", nicht mehr vorhanden";
        QTest::newRow("an earlier Lumetra's journal") << "old journal" << SavedFileState::NotNoted
                                                      << ", nicht prüfbar (von einem älteren Lumetra gespeichert)";
    }
    void aRunWhoseFileNoLongerHoldsItIsKept()
    {
        QFETCH(QString, change);
        QFETCH(SavedFileState, listed);
        QFETCH(QString, remark);
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QString file = dir.filePath(QStringLiteral("nacht.txt"));
        const Run night = TakenRun(30, now - 72 * Hour);
        Take(keeper, night, change == "old journal" ? QString() : file);
        Take(keeper, TakenRun(10, now - 71 * Hour), dir.filePath(QStringLiteral("other.txt")));  // untouched

        if (change == "overwritten") {
            Run other = TakenRun(30, now - 70 * Hour);
            other.store(5, SampleRecord{200, 6, 0, 255}, true);  // the same size, other values
            Take(keeper, other, file);
        } else if (change.startsWith("edited")) {
            const QDateTime time = QFileInfo(file).lastModified();
            QByteArray bytes = ReadAll(file);
            const qsizetype digit = bytes.indexOf("; ") + 2;
            bytes[digit] = bytes[digit] == '9' ? '8' : '9';
            QVERIFY(WriteBytes(file, bytes));
            if (change.endsWith("time back")) {
                QFile edited(file);
                QVERIFY(edited.open(QIODevice::ReadWrite));
                QVERIFY(edited.setFileTime(time, QFileDevice::FileModificationTime));
            }
        } else if (change == "longer") {
            QVERIFY(WriteBytes(file, ReadAll(file) + "  31; 1,00; 1,00; 1,00; 1,00\r\n"));
        } else if (change == "moved") {
            QVERIFY(QFile::rename(file, dir.filePath(QStringLiteral("woanders.txt"))));
        } else if (change == "deleted") {
            QVERIFY(QFile::remove(file));
        }
        QVERIFY(keeper.fileAway().ok());
        if (change == "old journal") {
            // What an earlier Lumetra noted: the path alone, its file as SAVE wrote it.
            const QString kept = keeper.keptRuns().last().path;
            QVERIFY(WriteDataFile(file, night, night.record(0), QLatin1Char(',')).ok());
            QVERIFY(AppendToFile(kept, JournalSavedEntry(file)));
        }

        const auto find = [&](qint64 started) {
            for (const KeptRun& run : keeper.keptRuns())
                if (run.summary.begin.startedMsUtc == started)
                    return run;
            return KeptRun();
        };
        const KeptRun before = find(night.startedMsUtc());
        QCOMPARE(before.summary.saved.path, file);
        QCOMPARE(before.saved, listed);
        QCOMPARE(KeptRunCaption(before.summary, before.saved).section(QStringLiteral("nacht.txt"), 1), remark);
        QCOMPARE(find(now - 71 * Hour).saved, SavedFileState::Holds);

        QVERIFY(keeper.deleteSavedKept().ok());
        QVERIFY(!find(night.startedMsUtc()).path.isEmpty());
        QVERIFY(find(now - 71 * Hour).path.isEmpty());  // its file holds it: it went

        // Fifty more runs push it past the limit; three days old, it still stays.
        for (int k = 0; k < KeptRunLimit; ++k)
            Take(keeper, TakenRun(10, now - Hour + k * 1000));
        QVERIFY(keeper.fileAway().ok());
        const KeptRun after = find(night.startedMsUtc());
        QVERIFY(!after.path.isEmpty());

        // Saved again, it writes what SAVE wrote the first time, and counts as saved.
        const Parsed<Run> opened = keeper.openKept(after.path);
        QVERIFY2(opened, qPrintable(opened.why()));
        const QString again = dir.filePath(QStringLiteral("wieder.txt"));
        DataFileWrite rewrite = SaveDataFile(again, opened.value(), opened.value().record(0), QLatin1Char(','));
        QVERIFY(rewrite.written.ok());
        QVERIFY(WriteDataFile(dir.filePath(QStringLiteral("expected.txt")), night, night.record(0), QLatin1Char(',')).ok());
        QCOMPARE(ReadAll(again), ReadAll(dir.filePath(QStringLiteral("expected.txt"))));
        keeper.keptRunSaved(after.path, rewrite.saved);
        QCOMPARE(find(night.startedMsUtc()).saved, SavedFileState::Holds);
        QVERIFY(keeper.deleteSavedKept().ok());
        QVERIFY(find(night.startedMsUtc()).path.isEmpty());
    }

    // The fuzzing seed with a noted save whose path needs two entries reads
    // whole, path, size and checksum as written.
    void theSeedWithALongPathReadsWhole()
    {
        const QString seed = QFINDTESTDATA("../fuzz/corpus/journal/timed-ended-saved-long-path");
        QVERIFY(!seed.isEmpty());
        const Salvaged<JournalReading> read = ReadRunJournal(ReadAll(seed));
        QVERIFY2(read && !read.isDamaged(), qPrintable(read.why()));
        const SavedFile& saved = read.value().saved;
        QCOMPARE(saved.path, QStringLiteral("/media/stick/") + QStringLiteral("Unterordner-ä/").repeated(16)
                                 + QStringLiteral("messung.txt"));
        QCOMPARE(saved.size, qint64(1234));
        QCOMPARE(saved.sha256, QCryptographicHash::hash("x", QCryptographicHash::Sha256));
    }

    // A file touched but not changed in size is read once for each time it
    // shows: the status line asks three times a second. A full check reads
    // it always.
    void aTouchedFileIsReadOnceForEachTime()
    {
        QTemporaryDir dir;
        const Run run = TakenRun(20, 0);
        const QString path = dir.filePath(QStringLiteral("touched.txt"));
        const SavedFile saved = SaveTo(run, path);
        const QDateTime now = QDateTime::currentDateTime();
        const auto touch = [&](int seconds) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(now.addSecs(seconds), QFileDevice::FileModificationTime));
        };
        const qint64 before = ChecksumReads();
        touch(60);
        QCOMPARE(QuickCheck(saved), SavedFileState::Holds);
        QCOMPARE(QuickCheck(saved), SavedFileState::Holds);
        QCOMPARE(ChecksumReads() - before, qint64(1));

        touch(120);
        QCOMPARE(QuickCheck(saved), SavedFileState::Holds);
        QCOMPARE(ChecksumReads() - before, qint64(2));

        // Other bytes of the same size under yet another time: read, and said at every ask.
        QByteArray bytes = ReadAll(path);
        const qsizetype digit = bytes.lastIndexOf('0');
        QVERIFY(digit > 0);
        bytes[digit] = '1';
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
        }
        touch(180);
        QCOMPARE(QuickCheck(saved), SavedFileState::Changed);
        QCOMPARE(QuickCheck(saved), SavedFileState::Changed);
        QCOMPARE(ChecksumReads() - before, qint64(3));
        QCOMPARE(FullCheck(saved), SavedFileState::Changed);
        QCOMPARE(ChecksumReads() - before, qint64(4));
    }

    // The check itself: the quick one trusts an unchanged size and time, the
    // full one reads the bytes; a file it cannot read is not vouched for.
    void theFileCheck()
    {
        QTemporaryDir dir;
        const Run run = TakenRun(20, 0);
        const QString path = dir.filePath(QStringLiteral("x.txt"));
        const SavedFile saved = SaveTo(run, path);
        QCOMPARE(saved.size, QFileInfo(path).size());
        QCOMPARE(saved.sha256, QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256));
        QCOMPARE(QuickCheck(saved), SavedFileState::Holds);
        QCOMPARE(FullCheck(saved), SavedFileState::Holds);
        QCOMPARE(FullCheck(SavedFile()), SavedFileState::NotSaved);
        QCOMPARE(FullCheck(SavedFile::PathOnly(path)), SavedFileState::NotNoted);
        // Touched, the same bytes: the checksum vouches for it.
        {
            QFile touched(path);
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        QCOMPARE(QuickCheck(saved), SavedFileState::Holds);
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(FullCheck(saved), SavedFileState::Changed);  // a folder in its place
        if (RunningAsRoot())
            return;
        QVERIFY(QDir().rmdir(path));
        QVERIFY(WriteDataFile(path, run, run.record(0), QLatin1Char(',')).ok());
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        QCOMPARE(FullCheck(saved), SavedFileState::Unreadable);
    }

};

QTEST_GUILESS_MAIN(TestSavedRuns)
#include "tst_params_saved_runs.moc"
