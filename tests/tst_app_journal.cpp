// The run journal through the window: a run left unsaved is offered at the
// next start and saved as SAVE would have saved it, the journal follows the
// run's life (SAVE, MONITOR, REC, single shot), damaged journals are restored
// up to the damage or set aside, and two windows share one folder safely.
// Runs come from a scripted board; each window is a new "start" on the same
// journal folder.
#include "box_answer.h"
#include "data_file.h"
#include "folders.h"
#include "form_fixture.h"
#include "run_keeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace lumetra;
using Answer = UnsavedRunAnswer;
using Part = WindowDriver::Part;

namespace {

// The n-th sample answer is n, 2n, 3n, 4n (mod 256); a burst is k mod 200.
void CountingBoard(FakeSerialLine& l)
{
    auto n = std::make_shared<int>(0);
    l.board = [n](std::uint8_t cmd) -> QByteArray {
        if (cmd == IdentifyCommand)
            return QByteArray(1, char(SingleShotBoardReply));
        if (cmd == SampleCommand) {
            ++*n;
            QByteArray reply;
            for (int c = 1; c <= SampleReplySize; ++c)
                reply.append(char((c * *n) & 0xff));
            return reply;
        }
        if (cmd == SingleShotCommand) {
            QByteArray burst;
            for (int k = 1; k <= SingleShotCount; ++k)
                burst.append(char(k % 200));
            return burst;
        }
        return {};
    };
}

// One start of the program on the shared journal folder, on a scripted board.
struct Start : FormFixture {
    explicit Start(const QString& journal, QList<Answer> answers = {}, QStringList saveAs = {})
        : FormFixture(false)
    {
        journalFolder = journal;
        configureLine = CountingBoard;
        make();
        prompts->unsavedRunAnswers = answers;
        prompts->saveAnswers = saveAs;
        form->show();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void connect()
    {
        ui().chooseCom(1);
        ui().tick();  // " OK ", record 0 live
    }
    void rec(int records)
    {
        ui().setRecordCount(records);
        ui().rec();
    }
    void steps(int n)
    {
        for (int k = 0; k < n; ++k)
            ui().captureStep();
    }
    // REC, every capture step and the tick that finishes the run.
    void finishedRun(int records)
    {
        rec(records);
        steps(records);
        ui().tick();
    }
    // The bytes SAVE writes now (the same call it makes), to `path`.
    QByteArray saveBytesNow(const QString& path)
    {
        if (!WriteDataFile(path, state().CurrentRun, state().Samples[0], form->decimalSeparator()).ok())
            return {};
        return ReadAll(path);
    }
    bool asked() const { return !prompts->unsavedRunTexts.isEmpty(); }
    bool saidNothing() const
    {
        return prompts->unsavedRunTexts.isEmpty() && prompts->errors.isEmpty() && prompts->infoTexts.isEmpty()
               && prompts->saveDialogs == 0;
    }
};

}  // namespace

class JournalTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString journalFolder() const { return dir.filePath(QStringLiteral("data")); }
    QString journalPath() const { return journalFolder() + QLatin1Char('/') + RunJournalFileName; }
    QString out(const QString& name) const { return dir.filePath(name); }

private slots:
    void init()
    {
        QDir(journalFolder()).removeRecursively();
        QFile::remove(out(QStringLiteral("saved.txt")));
        QFile::remove(out(QStringLiteral("expected.txt")));
    }

    // Closed with a finished run, factor and unit changed afterwards: the next
    // start asks, and Save writes exactly what SAVE would have written.
    void anUnsavedRunIsOfferedAndSavedAsSaveWouldHave()
    {
        QByteArray expected;
        {
            Start a(journalFolder());
            QVERIFY(a.saidNothing());
            a.connect();
            a.finishedRun(30);
            a.ui().tick();  // the live record moves on after the run
            a.ui().chooseUnit(lumetra::Unit::Celsius50);  // 50 °C
            a.ui().showCalibration();
            a.ui().stepCalibration(true);
            a.ui().stepCalibration(true);
            QCOMPARE(a.state().CalFactor, 0.01975);
            expected = a.saveBytesNow(out(QStringLiteral("expected.txt")));
            QVERIFY(expected.startsWith("Anzahl: 30 Intervall [ms]: 200 Kalibrierfaktor: 0"));
            a.ui().quit();  // "&Quit"
            QVERIFY(a.saidNothing());  // quitting asks nothing
        }
        QVERIFY(QFile::exists(journalPath()));

        Start b(journalFolder(), {Answer::Save}, {out(QStringLiteral("saved.txt"))});
        QCOMPARE(b.prompts->unsavedRunTexts.size(), 1);
        const QString text = b.prompts->unsavedRunTexts[0];
        QVERIFY2(text.startsWith(QStringLiteral("Lumetra hat eine nicht gespeicherte Messung gefunden")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(", 30 Datensätze.")), qPrintable(text));
        // The date as everywhere on screen, and the menu named as the user reads it.
        QVERIFY2(text.contains(QStringLiteral("aufgenommen am ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("„Letzte Messungen“")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1Char('&')), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("beschädigt")));
        QCOMPARE(b.prompts->saveDialogs, 1);
        QVERIFY(b.prompts->errors.isEmpty());
        QCOMPARE(ReadAll(out(QStringLiteral("saved.txt"))), expected);
        QVERIFY(!QFile::exists(journalPath()));
        b.form.reset();

        Start c(journalFolder());
        QVERIFY(c.saidNothing());
    }

    // Discard forgets the run; a cancelled save dialog keeps it for the next start.
    void discardedOrCancelled()
    {
        {
            Start a(journalFolder());
            a.connect();
            a.finishedRun(20);
        }
        {
            Start cancelled(journalFolder(), {Answer::Save}, {});
            QVERIFY(cancelled.asked());
            QCOMPARE(cancelled.prompts->saveDialogs, 1);
            QVERIFY(cancelled.prompts->errors.isEmpty());
            QVERIFY(QFile::exists(journalPath()));
        }
        {
            Start again(journalFolder(), {Answer::Discard});
            QVERIFY(again.asked());
            QVERIFY2(again.prompts->unsavedRunTexts[0].contains(QStringLiteral(", 20 Datensätze.")),
                     qPrintable(again.prompts->unsavedRunTexts[0]));
            QCOMPARE(again.prompts->saveDialogs, 0);
            QVERIFY(!QFile::exists(journalPath()));
        }
        Start after(journalFolder());
        QVERIFY(after.saidNothing());
    }

    // A save that fails keeps the journal and says why.
    void aFailedSaveKeepsTheJournal()
    {
        {
            Start a(journalFolder());
            a.connect();
            a.finishedRun(10);
        }
        Start b(journalFolder(), {Answer::Save}, {out(QStringLiteral("no/such/folder/x.txt"))});
        QCOMPARE(b.prompts->errors.size(), 1);
        QVERIFY(QFile::exists(journalPath()));
    }

    // The journal follows the run in the store.
    void theJournalFollowsTheRun_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("offeredRecords");  // 0: nothing is offered
        // Kept runs after the next start, whose offered run is discarded: a
        // run saved, left with MONITOR or followed by another stays in the list.
        QTest::addColumn<QList<int>>("keptRecords");
        QTest::newRow("SAVE") << QStringLiteral("save") << 0 << QList<int>{10};
        QTest::newRow("MONITOR") << QStringLiteral("monitor") << 0 << QList<int>{10};
        QTest::newRow("REC files it") << QStringLiteral("rec") << 20 << QList<int>{10};
        QTest::newRow("single shot files it") << QStringLiteral("shot") << 1000 << QList<int>{10};
        QTest::newRow("STOP keeps what was taken") << QStringLiteral("stop") << 3 << QList<int>{};
        QTest::newRow("closed while recording") << QStringLiteral("recording") << 6 << QList<int>{};
        QTest::newRow("closed right after REC") << QStringLiteral("rec only") << 0 << QList<int>{};
    }
    void theJournalFollowsTheRun()
    {
        QFETCH(QString, after);
        QFETCH(int, offeredRecords);
        QFETCH(QList<int>, keptRecords);
        {
            Start a(journalFolder());
            a.connect();
            if (after == QStringLiteral("stop") || after == QStringLiteral("recording")
                || after == QStringLiteral("rec only")) {
                a.rec(10);
                a.steps(after == QStringLiteral("stop") ? 3 : after == QStringLiteral("recording") ? 6 : 0);
                if (after == QStringLiteral("stop"))
                    a.ui().stop();
            } else {
                a.finishedRun(10);
            }
            if (after == QStringLiteral("save")) {
                a.ui().save(out(QStringLiteral("saved.txt")));
                QVERIFY(QFile::exists(out(QStringLiteral("saved.txt"))));
            } else if (after == QStringLiteral("monitor")) {
                a.ui().monitor();
            } else if (after == QStringLiteral("rec")) {
                a.ui().tick();  // the record count can be changed again
                a.finishedRun(20);
            } else if (after == QStringLiteral("shot")) {
                QVERIFY(a.ui().isVisible(Part::SingleShot));
                a.ui().singleShot();
            }
            a.form->close();
        }
        Start b(journalFolder(), {Answer::Discard});
        QVERIFY(b.prompts->errors.isEmpty());
        QList<int> kept;
        for (const KeptRun& run : b.form->runKeeper().keptRuns())
            kept << run.summary.recordCount;
        QCOMPARE(kept, keptRecords);
        if (offeredRecords == 0) {
            QVERIFY(b.saidNothing());
            QVERIFY(!QFile::exists(journalPath()));
            return;
        }
        QCOMPARE(b.prompts->unsavedRunTexts.size(), 1);
        const QString text = b.prompts->unsavedRunTexts[0];
        QVERIFY2(text.contains(QStringLiteral(", %1 Datensätze").arg(offeredRecords)), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("Einzelmessung")), after == QStringLiteral("shot"));
        QCOMPARE(text.contains(QStringLiteral("(mit STOP beendet)")), after == QStringLiteral("stop"));
        QCOMPARE(text.contains(QStringLiteral("während der Aufnahme beendet")), after == QStringLiteral("recording"));
    }

    // A run restored from a journal damaged in the middle: every whole record
    // before the damage, said in the question.
    void aJournalCutOffRestoresTheWholeRecords_data()
    {
        QTest::addColumn<int>("keep");   // bytes of the journal kept, from its end: -n
        QTest::addColumn<bool>("zeros");  // the cut part is overwritten with zeros instead
        QTest::addColumn<int>("records");
        // The last entries are record 20 and the end (7 bytes).
        const int record = int(JournalRecordEntry(1, SampleRecord{}, 0).size());
        QTest::newRow("cut in the end entry") << 3 << false << 20;
        QTest::newRow("cut in the last record (power cut)") << 7 + 4 << false << 19;
        QTest::newRow("the last records zeroed") << 7 + 3 * record << true << 17;
    }
    void aJournalCutOffRestoresTheWholeRecords()
    {
        QFETCH(int, keep);
        QFETCH(bool, zeros);
        QFETCH(int, records);
        {
            Start a(journalFolder());
            a.connect();
            a.finishedRun(20);
        }
        QByteArray bytes = ReadAll(journalPath());
        QVERIFY(bytes.size() > 20 * 10);
        if (zeros)
            bytes.replace(bytes.size() - keep, keep, QByteArray(keep, '\0'));
        else
            bytes.chop(keep);
        QVERIFY(WriteBytes(journalPath(), bytes));

        Start b(journalFolder(), {Answer::Save}, {out(QStringLiteral("saved.txt"))});
        QCOMPARE(b.prompts->unsavedRunTexts.size(), 1);
        const QString text = b.prompts->unsavedRunTexts[0];
        QVERIFY2(text.startsWith(QStringLiteral("Lumetra hat eine nicht gespeicherte Messung gefunden")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(", %1 Datensätze").arg(records)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Der Rest ihres Journals ist beschädigt")), qPrintable(text));
        const QList<QByteArray> lines = ReadAll(out(QStringLiteral("saved.txt"))).split('\n');
        QCOMPARE(lines.size(), records + 3);  // header, records 0..n, and the empty rest after the last CR LF
        QVERIFY(lines[0].startsWith("Anzahl: " + QByteArray::number(records) + " "));
        // Record k holds the sample answer k + 1 (the first went to the display
        // tick): k + 1, 2 (k + 1), ... times the factor.
        const QString value = QString::number((records + 1) * 0.01965, 'f', 2)
                                  .replace(QLatin1Char('.'), b.form->decimalSeparator());
        const QByteArray last =
            (QString::number(records).rightJustified(4, QLatin1Char(' ')) + QStringLiteral("; ") + value).toLatin1();
        QVERIFY2(lines[records + 1].startsWith(last), lines[records + 1].constData());
        QVERIFY(!QFile::exists(journalPath()));
        QVERIFY(b.prompts->errors.isEmpty());
    }

    // A journal with no run in it is set aside, named once, and never asked about.
    void anUnusableJournalIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated to nothing") << QByteArray() << QStringLiteral("leer");
        QTest::newRow("all zeros") << QByteArray(65536, '\0') << QStringLiteral("kein Messjournal");
        QTest::newRow("a version we do not know")
            << (QByteArray("LUMRUN") + char(7) + char(0) + QByteArray(40, 'x')) << QStringLiteral("Formatversion 7");
        QTest::newRow("cut in the first record") << QByteArray() << QStringLiteral("vor dem ersten Datensatz");
    }
    void anUnusableJournalIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(QDir().mkpath(journalFolder()));
        if (reason == QStringLiteral("vor dem ersten Datensatz")) {
            {
                Start a(journalFolder());
                a.connect();
                a.rec(10);
                a.steps(1);
            }
            bytes = ReadAll(journalPath());
            bytes.chop(3);
        }
        QVERIFY(WriteBytes(journalPath(), bytes));
        {
            Start b(journalFolder());
            QVERIFY(!b.asked());
            QCOMPARE(b.prompts->errors.size(), 1);
            const QString message = b.prompts->errors[0];
            QVERIFY2(message.contains(QDir::toNativeSeparators(journalPath())), qPrintable(message));
            QVERIFY2(message.contains(reason), qPrintable(message));
            QVERIFY(!QFile::exists(journalPath()));
            const QStringList aside = QDir(journalFolder()).entryList({RunJournalFileName + QStringLiteral(".damaged-*")});
            QCOMPARE(aside.size(), 1);
            QVERIFY2(message.contains(aside[0]), qPrintable(message));
            QCOMPARE(ReadAll(journalFolder() + QLatin1Char('/') + aside[0]), bytes);
        }
        Start c(journalFolder());
        QVERIFY(c.saidNothing());
    }

    // Two windows on one folder: the second keeps no journal and says so once;
    // the first's journal is never touched by the second's run.
    void twoInstancesAtOnce()
    {
        {
            Start one(journalFolder());
            QVERIFY(one.saidNothing());
            Start two(journalFolder());
            QVERIFY(!two.asked());
            QCOMPARE(two.prompts->infoTexts.size(), 1);
            QVERIFY2(two.prompts->infoTexts[0].contains(QStringLiteral("führt das Messjournal")),
                     qPrintable(two.prompts->infoTexts[0]));
            one.connect();
            two.connect();
            one.rec(30);
            two.rec(20);
            for (int k = 0; k < 20; ++k) {
                one.steps(1);
                two.steps(1);
            }
            one.steps(10);
            two.ui().tick();
            one.ui().tick();
            two.ui().monitor();  // MONITOR in the second window: not its journal to delete
            QVERIFY(QFile::exists(journalPath()));
            QCOMPARE(two.prompts->infoTexts.size(), 1);
            QVERIFY(two.prompts->errors.isEmpty() && one.prompts->errors.isEmpty());
        }
        Start next(journalFolder(), {Answer::Discard});
        QCOMPARE(next.prompts->unsavedRunTexts.size(), 1);
        QVERIFY2(next.prompts->unsavedRunTexts[0].contains(QStringLiteral(", 30 Datensätze.")),
                 qPrintable(next.prompts->unsavedRunTexts[0]));
        QVERIFY(next.prompts->infoTexts.isEmpty());
    }

    // A data folder that cannot be made: no journal, said once at the start, runs go on.
    void noFolderForTheJournal()
    {
        QVERIFY(WriteBytes(out(QStringLiteral("plain-file")), "x"));
        Start a(out(QStringLiteral("plain-file/data")));
        QCOMPARE(a.prompts->errors.size(), 1);
        QVERIFY2(a.prompts->errors[0].contains(QStringLiteral("Lumetra führt kein Messjournal")), qPrintable(a.prompts->errors[0]));
        a.connect();
        a.finishedRun(10);
        QCOMPARE(a.ui().runStatusCount(), 10);
        QCOMPARE(a.prompts->errors.size(), 1);
    }

    // The real question box, captioned by Lumetra itself: "Speichern…" is the
    // default, so Return saves.
    void theQuestionBoxSavesOnReturn()
    {
        {
            Start a(journalFolder());
            a.connect();
            a.finishedRun(10);
        }
        FormFixture b(false);
        b.journalFolder = journalFolder();
        b.configureLine = CountingBoard;
        b.make();
        b.prompts->realUnsavedRunBox = true;
        b.prompts->saveAnswers << out(QStringLiteral("saved.txt"));
        BoxAnswer answer;
        b.form->show();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out(QStringLiteral("saved.txt"))), 10000);
        QVERIFY2(answer.text.startsWith(QStringLiteral("Lumetra hat eine nicht gespeicherte Messung")), qPrintable(answer.text));
        QCOMPARE(answer.defaultButton, QStringLiteral("Speichern\u2026"));
        QCOMPARE(answer.escapeButton, QStringLiteral("Später"));
        QCOMPARE(answer.buttons, (QStringList{QStringLiteral("Speichern\u2026"), QStringLiteral("Später"),
                                              QStringLiteral("Verwerfen")}));
        QVERIFY(!QFile::exists(journalPath()));
        // Saved, and kept among the runs with the file's name.
        const QList<KeptRun> kept = b.form->runKeeper().keptRuns();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].summary.saved.path, out(QStringLiteral("saved.txt")));
    }

    // Escape answers "Später": nothing is saved, the run stays in the list and
    // is not asked about again.
    void theQuestionBoxKeepsTheRunForLaterOnEscape()
    {
        {
            Start a(journalFolder());
            a.connect();
            a.finishedRun(12);
        }
        {
            FormFixture b(false);
            b.journalFolder = journalFolder();
            b.configureLine = CountingBoard;
            b.make();
            b.prompts->realUnsavedRunBox = true;
            BoxAnswer answer(Qt::Key_Escape);
            b.form->show();
            QTRY_VERIFY_WITH_TIMEOUT(answer.answered(), 10000);
            Start::settle();
            QCOMPARE(b.prompts->saveDialogs, 0);
            QVERIFY(!QFile::exists(journalPath()));
            const QList<KeptRun> kept = b.form->runKeeper().keptRuns();
            QCOMPARE(kept.size(), 1);
            QCOMPARE(kept[0].summary.recordCount, 12);
            QVERIFY(kept[0].summary.saved.path.isEmpty());
        }
        Start c(journalFolder());
        QVERIFY(c.saidNothing());
        QCOMPARE(c.form->runKeeper().keptRuns().size(), 1);
    }
};

QTEST_MAIN(JournalTest)
#include "tst_app_journal.moc"
