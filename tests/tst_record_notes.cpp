// "lumetra record" names its run and takes markers while it records: --name
// and --note, SIGUSR1 and lines on standard input, each marker at the newest
// record taken then. A recorder killed with SIGKILL keeps them in its
// journal, and the window that files that journal lists the run by its name.
#include "journal_notes.h"
#include "kept_fixture.h"
#include "recorder_process.h"
#include "run_journal.h"
#include "run_keeper.h"
#include "run_rules.h"

#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <map>

using namespace lumetra;

namespace {

// The records of the recorder's "Marker at record N" lines, in order.
QList<int> MarkerRecords(const QString& err)
{
    QList<int> records;
    static const QRegularExpression line(QStringLiteral("Marker at record (\\d+)"));
    for (auto it = line.globalMatch(err); it.hasNext();)
        records << it.next().captured(1).toInt();
    return records;
}

}  // namespace

class RecordNotesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (RecorderProcess::program().isEmpty())
            QSKIP("LUMETRA_PROGRAM does not name the program");
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    void namesAndMarkersSurviveAKilledRecorder()
    {
        QTemporaryDir work;
        QTemporaryDir dataHome;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(PredictableSignals));
        RecorderProcess recorder(work.path(), dataHome.path());
        const QString name = QStringLiteral("Versuch 3: \"Eis\"; 100 µF — 実験");
        const QString note = QStringLiteral("Zeile 1\nZeile 2; \"zitiert\"\n");
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", "3000", "--name", name,
                                "--note", note}));
        QVERIFY2(recorder.waitForError(QStringLiteral("10 %:"), 20000), qPrintable(recorder.errorSoFar()));
        recorder.signal(SIGUSR1);
        QVERIFY2(recorder.waitForError(QStringLiteral("Marker at record"), 5000), qPrintable(recorder.errorSoFar()));
        recorder.writeInput(QStringLiteral("Eis zugegeben; \"jetzt\"\n").toUtf8());
        QVERIFY2(recorder.waitForError(QStringLiteral("Eis zugegeben"), 5000), qPrintable(recorder.errorSoFar()));
        recorder.writeInput(QByteArrayLiteral("Schalter\r\n"));
        QVERIFY2(recorder.waitForError(QStringLiteral(": Schalter"), 5000), qPrintable(recorder.errorSoFar()));
        const QList<int> said = MarkerRecords(recorder.errorSoFar());
        QCOMPARE(said.size(), 3);
        QVERIFY2(said[0] >= 300 && said[0] <= said[1] && said[1] <= said[2] && said[2] < 3000,
                 qPrintable(recorder.errorSoFar()));
        recorder.signal(SIGKILL);
        const RecorderOutcome o = recorder.wait(5000);
        QVERIFY(o.finished && o.crashed);

        // The journal left in the recorder's slot holds the label and every marker.
        const QString data = QDir(dataHome.path()).filePath(QStringLiteral("Lumetra"));
        const QString slot = QDir(data).filePath(OwnJournalPrefix + QStringLiteral("1.journal"));
        const Salvaged<JournalReading> read = ReadRunJournal(ReadAll(slot));
        QVERIFY2(read, qPrintable(read.why()));
        QCOMPARE(read.value().label.name, name);
        QCOMPARE(read.value().label.note, note);
        // One marker a record: a later one at the same record takes its place.
        std::map<int, QString> byRecord;
        const QStringList texts{QString(), QStringLiteral("Eis zugegeben; \"jetzt\""), QStringLiteral("Schalter")};
        for (int i = 0; i < 3; ++i)
            byRecord[said[i]] = texts[i];
        std::vector<RunMarker> expected;
        for (const auto& [record, text] : byRecord)
            expected.push_back(RunMarker{record, text});
        QCOMPARE(read.value().markers, expected);
        QVERIFY(read.value().recordCount >= said[2]);

        // The window files the dead recorder's journal and lists it by name.
        KeptFixture window(false, data);
        const QStringList listed = window.listed();
        QCOMPARE(listed.size(), 1);
        QVERIFY2(listed[0].startsWith(QStringLiteral("Versuch 3: \"Eis\"; 100 µF — 実験   ")), qPrintable(listed[0]));
        window.openListed(0);
        QCOMPARE(window.state().CurrentRun.label().name, name);
        QCOMPARE(window.state().CurrentRun.markers(), expected);
    }

    void aNameGivenTwiceIsRefused()
    {
        QTemporaryDir work;
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--port", "/dev/null", "--interval", "10ms", "--count", "10",
                                                  "--name", "a", "--name", "b"});
        QVERIFY(o.finished);
        QCOMPARE(o.exitCode, 1);
        QVERIFY2(o.err.contains(QStringLiteral("--name is given more than once.")), qPrintable(o.err));
    }
};

QTEST_MAIN(RecordNotesTest)
#include "tst_record_notes.moc"
