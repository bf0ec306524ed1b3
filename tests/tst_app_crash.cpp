// A run survives the program being killed: the window records from the
// simulated board in a child process (lumetra-window-child, its journal in
// $XDG_DATA_HOME/Lumetra), is killed with SIGKILL in the middle of the run,
// and the next start offers the run back; the default answer and a file name
// save it, and the file holds exactly what the board sent. Also two such
// processes started at once: one journal, never mixed.
#include "board_window.h"
#include "box_answer.h"
#include "form_fixture.h"
#include "run_view_window.h"
#include "run_journal.h"
#include "run_keeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

using namespace lumetra;

namespace {

constexpr int IntervalMs = 50;
constexpr int PlannedRecords = 2000;  // far more than a few seconds take

QString ChildProgram()
{
    return qEnvironmentVariable("LUMETRA_WINDOW_CHILD");
}

// The window in a child process on a board, its data folder under `dataHome`.
class WindowChild {
public:
    WindowChild(const QString& dataHome, const QString& boardLink)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("LUMETRA_COM1"), boardLink);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    }
    ~WindowChild() { kill(); }

    void start() { process_.start(ChildProgram(), {QString::number(IntervalMs), QString::number(PlannedRecords)}); }

    // Waits for the REC line; its CLOCK_MONOTONIC time, or -1.
    qint64 waitForRec(int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            while (process_.canReadLine()) {
                const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
                lines_ << line;
                if (line.startsWith(QStringLiteral("REC ")))
                    return line.mid(4).toLongLong();
                if (line.startsWith(QStringLiteral("failed:")))
                    return -1;
            }
            process_.waitForReadyRead(100);
        }
        return -1;
    }

    // A line to its standard input, and the first line it says starting
    // with `prefix` (or "failed:") within `ms`; empty when none came.
    QString ask(const QString& line, const QString& prefix, int ms = 10000)
    {
        process_.write((line + QLatin1Char('\n')).toUtf8());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            while (process_.canReadLine()) {
                const QString said = QString::fromLocal8Bit(process_.readLine()).trimmed();
                lines_ << said;
                if (said.startsWith(prefix) || said.startsWith(QStringLiteral("failed:")))
                    return said;
            }
            process_.waitForReadyRead(100);
        }
        return QString();
    }

    // SIGKILL; returns when it is gone.
    void kill()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(5000);
    }

    QStringList lines()
    {
        while (process_.canReadLine())
            lines_ << QString::fromLocal8Bit(process_.readLine()).trimmed();
        return lines_;
    }
    bool killed() const { return process_.exitStatus() == QProcess::CrashExit; }

private:
    QProcess process_;
    QStringList lines_;
};

struct Board {
    QTemporaryDir folder;
    BoardSim sim{folder.filePath(QStringLiteral("board")), folder.filePath(QStringLiteral("board.log"))};
    bool start() { return sim.start(PredictableSignals); }

    // The readings the board gave the run's sample commands sent by `until`,
    // and the last live reading before REC.
    struct Run {
        QList<qint64> readings;  // reading k of each run command, in order
        QList<qint64> sentNs;
        qint64 live = -1;
    };
    Run run(qint64 recNs) const
    {
        Run r;
        qint64 k = 0;
        for (const LoggedCommand& c : sim.commands()) {
            if (c.byte != SampleCommand)
                continue;
            if (c.ns < recNs) {
                r.live = k;
            } else {
                r.readings << k;
                r.sentNs << c.ns;
            }
            ++k;
        }
        return r;
    }
};

// The next start in this process: the same data folder, the real question
// box answered with Return (its default), and `saveAs` for the save dialog.
struct NextStart : FormFixture {
    QString question;
    explicit NextStart(const QString& saveAs) : FormFixture(false)
    {
        journalFolder = RunJournalFolder();
        make();
        prompts->realUnsavedRunBox = true;
        prompts->saveAnswers << saveAs;
        BoxAnswer answer;
        form->show();
        QElapsedTimer clock;
        clock.start();
        while (!answer.answered() && clock.elapsed() < 10000)
            QTest::qWait(20);
        question = answer.text;
        QTest::qWait(50);
    }
};

// Which records the journal left by the killed program marks as holding no
// whole reply (read before the next start takes the journal).
std::vector<bool> JournalMarks()
{
    QFile file(RunJournalFolder() + QStringLiteral("/run.journal"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Salvaged<JournalReading> reading = ReadRunJournal(file.readAll());
    return reading ? reading.value().withoutWholeReply : std::vector<bool>{};
}

// Checks the saved file against the board: header with `records`, record 0
// the live reading before REC, record i the reply to the i-th run command
// unless the journal marked it as holding no whole reply (a reply late on a
// busy machine); a few such are allowed. Returns what is wrong.
QString CheckSavedRun(const QString& path, const Board::Run& run, int records, QChar sep,
                      const std::vector<bool>& marks)
{
    const Parsed<QStringList> read = CrLfLines(path);
    if (!read)
        return read.why();
    const QStringList& lines = read.value();
    if (lines.size() != records + 2)
        return QStringLiteral("%1 lines for %2 records").arg(lines.size()).arg(records);
    const QString header = QStringLiteral("Anzahl: %1 Intervall [ms]: %2 Kalibrierfaktor: 0%3%4")
                               .arg(records)
                               .arg(IntervalMs)
                               .arg(sep)
                               .arg(QStringLiteral("01965"));
    if (lines[0] != header)
        return QStringLiteral("header \"%1\", expected \"%2\"").arg(lines[0], header);
    if (lines[1] != ExpectedRecordLine(0, PredictableReading(run.live), 0.01965, sep))
        return QStringLiteral("record 0 is \"%1\", the live reading before REC was %2")
            .arg(lines[1], ChannelsText(PredictableReading(run.live)));
    if (run.readings.size() < records)
        return QStringLiteral("%1 records saved, the board answered only %2 run commands").arg(records).arg(run.readings.size());
    int marked = 0;
    for (int i = 1; i <= records; ++i) {
        if (std::size_t(i) < marks.size() && marks[std::size_t(i)]) {
            ++marked;
            continue;
        }
        const QString own = ExpectedRecordLine(i, PredictableReading(run.readings[i - 1]), 0.01965, sep);
        if (lines[i + 1] != own)
            return QStringLiteral("record %1 is \"%2\", not marked, expected \"%3\"").arg(i).arg(lines[i + 1], own);
    }
    if (marked > std::max(2, records / 50))
        return QStringLiteral("%1 of %2 records without a whole reply").arg(marked).arg(records);
    return QString();
}

}  // namespace

class CrashTest : public QObject {
    Q_OBJECT

    QTemporaryDir dataHome;

private slots:
    void initTestCase()
    {
        if (!BoardSim::available() || ChildProgram().isEmpty())
            QSKIP("LUMETRA_BOARDSIM and LUMETRA_WINDOW_CHILD must name the simulated board and the window child");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
        QCOMPARE(RunJournalFolder(), dataHome.filePath(QStringLiteral("Lumetra")));
    }

    void init() { QDir(RunJournalFolder()).removeRecursively(); }

    void aRunKilledMidwayIsSavedAtTheNextStart()
    {
        Board board;
        QVERIFY(board.start());
        WindowChild child(dataHome.path(), board.sim.link());
        child.start();
        const qint64 recNs = child.waitForRec();
        QVERIFY2(recNs > 0, qPrintable(child.lines().join(QLatin1Char('\n'))));
        QTest::qWait(3000);
        const qint64 killNs = MonotonicNs();
        child.kill();
        QVERIFY(child.killed());
        QVERIFY(QFile::exists(RunJournalFolder() + QStringLiteral("/run.journal")));
        QTest::qWait(300);  // the board answers what was already on its way
        const Board::Run run = board.run(recNs);
        board.sim.stop();

        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("recovered.txt"));
        const std::vector<bool> marks = JournalMarks();
        QVERIFY(!marks.empty());
        NextStart next(path);
        QVERIFY2(next.question.startsWith(QStringLiteral("Lumetra hat eine nicht gespeicherte Messung gefunden")), qPrintable(next.question));
        QVERIFY2(next.question.contains(QStringLiteral("während der Aufnahme beendet")), qPrintable(next.question));
        QVERIFY(next.prompts->errors.isEmpty());
        QVERIFY(!QFile::exists(RunJournalFolder() + QStringLiteral("/run.journal")));

        const Parsed<QStringList> saved = CrLfLines(path);
        QVERIFY2(saved, qPrintable(saved.why()));
        const int records = int(saved.value().size()) - 2;
        QVERIFY2(next.question.contains(QStringLiteral(", %1 Datensätze").arg(records)), qPrintable(next.question));
        // Every record whose command was sent a second before the kill is there.
        int dueSecondBefore = 0;
        for (qint64 ns : run.sentNs)
            dueSecondBefore += ns <= killNs - 1000000000 ? 1 : 0;
        qInfo("killed after %lld ms: %d run commands sent, %d of them a second before the kill, %d records saved",
              (killNs - recNs) / 1000000, int(run.sentNs.size()), dueSecondBefore, records);
        QVERIFY2(dueSecondBefore >= 1000 / IntervalMs, "the run was killed too early to tell");
        QVERIFY2(records >= dueSecondBefore, qPrintable(QStringLiteral("%1 records saved, %2 were due").arg(records).arg(dueSecondBefore)));
        const QString wrong = CheckSavedRun(path, run, records, next.form->decimalSeparator(), marks);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A name and markers given while the window records are in its journal
    // at once: a window killed right after keeps them, and the next start
    // offers the run back with them.
    void namesAndMarkersSurviveAKilledWindow()
    {
        Board board;
        QVERIFY(board.start());
        WindowChild child(dataHome.path(), board.sim.link());
        child.start();
        QVERIFY2(child.waitForRec() > 0, qPrintable(child.lines().join(QLatin1Char('\n'))));
        const QString name = QStringLiteral("Versuch 3; \"Eis\" – 実験");
        QCOMPARE(child.ask(QStringLiteral("NAME ") + name, QStringLiteral("NAMED")), QStringLiteral("NAMED"));
        // The first marker once the first record is in (before it the window sets none).
        QString first;
        QElapsedTimer sinceRec;
        sinceRec.start();
        do
            first = child.ask(QStringLiteral("MARK Eis zugegeben"), QStringLiteral("MARKED "));
        while (first == QStringLiteral("failed: no marker") && sinceRec.elapsed() < 10000);
        // The second at a later record: markers of one record replace each other.
        while (child.ask(QStringLiteral("COUNT"), QStringLiteral("COUNT ")).mid(6).toInt() <= first.mid(7).toInt()
               && sinceRec.elapsed() < 20000) {
        }
        const QString second = child.ask(QStringLiteral("MARK Schalter; \"auf\""), QStringLiteral("MARKED "));
        QVERIFY2(first.startsWith(QStringLiteral("MARKED ")) && second.startsWith(QStringLiteral("MARKED ")),
                 qPrintable(child.lines().join(QLatin1Char('\n'))));
        const int a = first.mid(7).toInt();
        const int b = second.mid(7).toInt();
        QVERIFY2(a >= 1 && b > a, qPrintable(first + QLatin1Char(' ') + second));
        child.kill();
        QVERIFY(child.killed());

        QFile file(RunJournalFolder() + QStringLiteral("/run.journal"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Salvaged<JournalReading> reading = ReadRunJournal(file.readAll());
        file.close();
        QVERIFY2(reading, qPrintable(reading.why()));
        QCOMPARE(reading.value().label.name, name);
        const std::vector<RunMarker> expected{{a, QStringLiteral("Eis zugegeben")}, {b, QStringLiteral("Schalter; \"auf\"")}};
        QCOMPARE(reading.value().markers, expected);

        QTemporaryDir out;
        NextStart next(out.filePath(QStringLiteral("recovered.txt")));
        QVERIFY2(next.question.startsWith(QStringLiteral("Lumetra hat eine nicht gespeicherte Messung gefunden")),
                 qPrintable(next.question));
        const QStringList listed = next.ui().recentRuns();
        QVERIFY2(!listed.isEmpty() && listed[0].startsWith(name + QStringLiteral("   ")), qPrintable(listed.join('\n')));
        next.ui().openRecentRun(0);
        QVERIFY(next.ui().isViewRunEnabled());
        next.ui().viewRun();
        QVERIFY(next.form->runView());
        QCOMPARE(next.form->runView()->run().markers, expected);
    }

    // Two programs at once: one keeps the journal, the other says it keeps
    // none; the journal holds the first one's run alone.
    void twoProgramsAtOnce()
    {
        Board boardA;
        Board boardB;
        QVERIFY(boardA.start());
        QVERIFY(boardB.start());
        WindowChild a(dataHome.path(), boardA.sim.link());
        WindowChild b(dataHome.path(), boardB.sim.link());
        a.start();
        b.start();
        const qint64 recA = a.waitForRec();
        const qint64 recB = b.waitForRec();
        QVERIFY2(recA > 0 && recB > 0, qPrintable((a.lines() + b.lines()).join(QLatin1Char('\n'))));
        QTest::qWait(2000);
        a.kill();
        b.kill();
        QTest::qWait(300);

        auto saysNoJournal = [](const QStringList& lines) {
            return lines.filter(QStringLiteral("info: Ein anderes Lumetra läuft schon")).size();
        };
        const int saidA = int(saysNoJournal(a.lines()));
        const int saidB = int(saysNoJournal(b.lines()));
        QCOMPARE(saidA + saidB, 1);
        const bool aKeeps = saidB == 1;
        const Board::Run run = (aKeeps ? boardA : boardB).run(aKeeps ? recA : recB);
        QVERIFY(a.lines().filter(QStringLiteral("error:")).isEmpty());
        QVERIFY(b.lines().filter(QStringLiteral("error:")).isEmpty());

        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("recovered.txt"));
        const std::vector<bool> marks = JournalMarks();
        QVERIFY(!marks.empty());
        NextStart next(path);
        QVERIFY2(next.question.startsWith(QStringLiteral("Lumetra hat eine nicht gespeicherte Messung gefunden")), qPrintable(next.question));
        const Parsed<QStringList> saved = CrLfLines(path);
        QVERIFY2(saved, qPrintable(saved.why()));
        const int records = int(saved.value().size()) - 2;
        QVERIFY(records >= 1000 / IntervalMs);
        const QString wrong = CheckSavedRun(path, run, records, next.form->decimalSeparator(), marks);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

QTEST_MAIN(CrashTest)
#include "tst_app_crash.moc"
