#pragma once
// A real main window offscreen on the real serial line: COM1 is mapped
// (LUMETRA_COM1) to a simulated board in a temporary folder, which is also
// the working folder (the calibration file lives there). Prompts and URL
// opening are fakes; the speaker is a FakeSpeaker unless a test passes its own.
// Everything runs on the test's thread; waits run the event loop, so the
// window's own timers (display tick, capture) drive it as in the program.

#include "boardsim_process.h"
#include "com_names.h"
#include "fake_prompts.h"
#include "fake_speaker.h"
#include "form1.h"
#include "module_state.h"
#include "qt_serial_line.h"
#include "run_notice.h"
#include "timed_line.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <vector>

// The signals the board plays in these tests; every reply tells which reading
// it was. Reading k (0-based, counted by the board since it started) is
//   Ch1 = k mod 256, Ch2 = 200, Ch3 = 2 * (k mod 128), Ch4 = 7.
inline const QStringList PredictableSignals{
    QStringLiteral("--ch1"), QStringLiteral("seq"),
    QStringLiteral("--ch2"), QStringLiteral("const:200"),
    QStringLiteral("--ch3"), QStringLiteral("ramp:128:0:256"),
    QStringLiteral("--ch4"), QStringLiteral("const:7"),
    QStringLiteral("--by-count")};

inline std::array<int, 4> PredictableReading(qint64 k)
{
    return {int(k % 256), 200, int(2 * (k % 128)), 7};
}

inline std::array<int, 4> Channels(const lumetra::SampleRecord& r)
{
    return {r.Ch1, r.Ch2, r.Ch3, r.Ch4};
}

inline QString ChannelsText(const std::array<int, 4>& c)
{
    return QStringLiteral("{%1, %2, %3, %4}").arg(c[0]).arg(c[1]).arg(c[2]).arg(c[3]);
}

// A data-file record line made here independently of the program's writer.
inline QString ExpectedRecordLine(int index, const std::array<int, 4>& raw, double factor, QChar sep)
{
    QString line = QString::number(index).rightJustified(4, QLatin1Char(' '));
    for (int c : raw)
        line += QStringLiteral("; ") + QString::number(c * factor, 'f', 2).replace(QLatin1Char('.'), sep);
    return line;
}

// The lines of a text file with CR LF line ends; `ok` is false when the file
// cannot be read or a line does not end with CR LF.
inline QStringList CrLfLines(const QString& path, bool* ok = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    const QByteArray all = file.readAll();
    QStringList lines = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
    const bool endsWell = all.endsWith("\r\n");
    if (endsWell)
        lines.removeLast();
    bool stray = false;
    for (const QString& l : lines)
        stray = stray || l.contains(QLatin1Char('\r')) || l.contains(QLatin1Char('\n'));
    if (ok)
        *ok = endsWell && !stray;
    return lines;
}

// Resident memory of this process in KiB (Linux), -1 elsewhere.
inline qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

struct BoardWindow {
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    QString link = folder.filePath(QStringLiteral("board"));
    BoardSim board{link, folder.filePath(QStringLiteral("board.log"))};

    lumetra::Speaker* speaker = nullptr;
    FakeSpeaker* fakeSpeaker = nullptr;  // when the speaker is the default one
    FakePrompts* prompts = nullptr;
    TimedLine* timedLine = nullptr;         // made by the last port choice
    lumetra::QtSerialLine* line = nullptr;  // the real line inside it
    int linesMade = 0;
    int ticks = 0;  // display ticks since the window was made
    std::unique_ptr<TForm1> form;

    BoardWindow() { QDir::setCurrent(folder.path()); }
    ~BoardWindow()
    {
        form.reset();
        board.stop();
        qunsetenv("LUMETRA_COM1");
        QDir::setCurrent(previousFolder);
    }

    // Builds the window; COM1 is the board's link.
    void make(std::unique_ptr<lumetra::Speaker> ownSpeaker = nullptr)
    {
        qputenv("LUMETRA_COM1", QFile::encodeName(link));
        FormSeams seams;
        if (!ownSpeaker) {
            auto fake = std::make_unique<FakeSpeaker>();
            fakeSpeaker = fake.get();
            ownSpeaker = std::move(fake);
        }
        speaker = ownSpeaker.get();
        seams.speaker = std::move(ownSpeaker);
        auto pr = std::make_unique<FakePrompts>();
        prompts = pr.get();
        seams.prompts = std::move(pr);
        seams.urlOpener = std::make_unique<FakeUrlOpener>();
        seams.systemPortNames = [] { return lumetra::AvailableComNames(); };
        seams.makeSerialLine = [this] {
            auto l = std::make_unique<TimedLine>();
            l->recordOf = [this] { return form->state().SampleIndex; };
            timedLine = l.get();
            line = &l->real();
            ++linesMade;
            return l;
        };
        form = std::make_unique<TForm1>(std::move(seams));
        QObject::connect(form->Timer1, &QTimer::timeout, form.get(), [this] { ++ticks; });
    }

    lumetra::ModuleState& state() { return form->state(); }
    QString linkText() const { return form->Label8->text(); }

    // "COM&1" from the menu.
    void chooseCom1() { form->ComItems[0]->trigger(); }

    // Runs the event loop until the link label reads `text`.
    bool waitForLink(const QString& text, int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (linkText() != text) {
            if (clock.elapsed() > ms)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    // Runs the event loop until `n` more display ticks have passed.
    bool waitTicks(int n, int ms = 10000)
    {
        const int target = ticks + n;
        QElapsedTimer clock;
        clock.start();
        while (ticks < target) {
            if (clock.elapsed() > ms)
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    // Sets an up-down as the user would, ending with one click on an arrow so
    // that its handler runs.
    static void setUpDown(lumetra::UpDown* upDown, int target, int increment)
    {
        if (target + increment <= upDown->maximum()) {
            upDown->setPosition(target + increment);
            upDown->downButton()->click();
        } else {
            upDown->setPosition(target - increment);
            upDown->upButton()->click();
        }
    }
    void setIntervalMs(int ms) { setUpDown(form->UpDown2, ms, 10); }
    void setRecordCount(int n) { setUpDown(form->UpDown4, n, 10); }

    void rec() { form->SpeedButton3->click(); }

    // The run is finished: the display tick performed the end-of-run steps.
    bool finished() const
    {
        return !form->state().Recording && form->state().RunActive && !form->state().CaptureDone
               && form->SpeedButton5->isEnabled();
    }
    bool waitFinished(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!finished()) {
            if (clock.elapsed() > ms)
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    void save(const QString& path)
    {
        prompts->saveAnswers << path;
        form->SpeedButton5->click();
    }
};

// The run's sample commands in a board log: the commands from index `from`
// up to the next identify command (the first display tick after the run).
inline QList<LoggedCommand> RunCommands(const QList<LoggedCommand>& log, qsizetype from)
{
    QList<LoggedCommand> run;
    for (qsizetype i = from; i < log.size() && log[i].byte != 111; ++i)
        run << log[i];
    return run;
}

// Checks records firstRecord..lastRecord of a run on a board playing
// PredictableSignals against the exchanges that took them (`exchanges`, the
// run's capture receives in order, each naming its record) and the readings
// the board gave their commands (`readings`, one per exchange; -1 where no
// board heard it). Every record must be exactly the reply to its own
// exchange's command or be marked as holding no whole reply; a record that no
// exchange took must be marked. `counted` receives how many were marked.
// Returns what is wrong, or nothing.
inline QString CheckRunReadings(const lumetra::ModuleState& state, const QList<TimedReceive>& exchanges,
                                const QList<qint64>& readings, int firstRecord, int lastRecord,
                                int* counted = nullptr)
{
    if (readings.size() != exchanges.size())
        return QStringLiteral("%1 readings for %2 exchanges").arg(readings.size()).arg(exchanges.size());
    std::vector<qint64> readingOf(std::size_t(lastRecord + 1), -2);  // by record; the last exchange wins
    for (qsizetype j = 0; j < exchanges.size(); ++j) {
        const int r = exchanges[j].record;
        if (r < firstRecord || r > lastRecord)
            return QStringLiteral("exchange %1 took record %2, outside %3..%4").arg(j).arg(r).arg(firstRecord).arg(lastRecord);
        readingOf[std::size_t(r)] = readings[j];
    }
    int marked = 0;
    for (int r = firstRecord; r <= lastRecord; ++r) {
        if (state.WithoutWholeReply[std::size_t(r)]) {
            ++marked;
            continue;
        }
        const qint64 k = readingOf[std::size_t(r)];
        if (k < 0)
            return QStringLiteral("record %1 is not marked, but %2").arg(r)
                .arg(k == -2 ? QStringLiteral("no exchange took it") : QStringLiteral("no board heard its command"));
        const std::array<int, 4> got = Channels(state.Samples[std::size_t(r)]);
        if (got != PredictableReading(k)) {
            QStringList context;
            for (int q = std::max(firstRecord, r - 3); q <= std::min(lastRecord, r + 1); ++q)
                context << QStringLiteral("record %1 %2%3").arg(q)
                               .arg(ChannelsText(Channels(state.Samples[std::size_t(q)])),
                                    state.WithoutWholeReply[std::size_t(q)] ? QStringLiteral(" (marked)") : QString());
            return QStringLiteral("record %1 is %2, not marked, but its command's reply was %3 (%4)")
                .arg(r).arg(ChannelsText(got), ChannelsText(PredictableReading(k)), context.join(QStringLiteral("; ")));
        }
    }
    if (counted)
        *counted = marked;
    return QString();
}

// Readings first, first + 1, ... for n exchanges on one board.
inline QList<qint64> ConsecutiveReadings(qint64 first, qsizetype n)
{
    QList<qint64> out;
    for (qsizetype j = 0; j < n; ++j)
        out << first + j;
    return out;
}

// A run through the window on a board playing PredictableSignals, already
// monitoring with " OK ": sets the interval and the record count, REC, waits
// for the end of the run, SAVE to `path`, and checks against the board's log
// that the run sent one sample command per exchange and at most one per
// record, that every record holds its command's reply or is marked (a few at
// most, as a healthy board gives), that the finished plot says how many are
// marked, and that every line of the file holds the store. Returns what is
// wrong, or nothing.
inline QString RecordSaveAndCheck(BoardWindow& w, int records, int intervalMs, const QString& path,
                                  int maxMarked = -1)
{
    // A healthy board on a shared machine: now and then a reply the machine
    // delivered late (about one in 30000 when idle, stretches of a few when
    // another process holds both cores); never a good part of the run.
    if (maxMarked < 0)
        maxMarked = std::max(3, records / 100);
    w.setIntervalMs(intervalMs);
    w.setRecordCount(records);
    if (w.state().IntervalMs != intervalMs || w.state().RecordCount != records)
        return QStringLiteral("the up-downs did not set %1 ms and %2 records").arg(intervalMs).arg(records);

    const QList<LoggedCommand> before = w.board.commands();
    qint64 firstReading = 0;
    for (const LoggedCommand& c : before)
        firstReading += c.byte == 0 ? 1 : 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 recNs = MonotonicNs();
    w.rec();
    if (!w.state().Recording)
        return QStringLiteral("REC did not start a run (link %1)").arg(w.linkText());
    const qint64 planned = qint64(records) * intervalMs;
    if (!w.waitFinished(int(planned + 30000)))
        return QStringLiteral("the run did not finish in time (record %1 of %2)").arg(w.state().SampleIndex).arg(records);
    const qint64 took = clock.elapsed();

    const QList<LoggedCommand> run = RunCommands(w.board.commands(), before.size());
    if (run.isEmpty() || run.size() > records) {
        auto msAfterRec = [&](const LoggedCommand& c) { return QString::number(double(c.ns - recNs) / 1e6, 'f', 1); };
        return QStringLiteral("%1 sample commands for %2 records (first %3 ms after REC, last %4 ms after REC, "
                              "the run was seen finished %5 ms after REC)")
            .arg(run.size()).arg(records)
            .arg(run.isEmpty() ? QStringLiteral("-") : msAfterRec(run.first()),
                 run.isEmpty() ? QStringLiteral("-") : msAfterRec(run.last()),
                 QString::number(took));
    }
    qint64 longestGapNs = 0;
    for (qsizetype i = 1; i < run.size(); ++i)
        longestGapNs = std::max(longestGapNs, run[i].ns - run[i - 1].ns);
    qInfo("%d records at %d ms: %lld ms from REC to the finished run, board saw %lld ms, longest gap %lld ms",
          records, intervalMs, took, (run.last().ns - run.first().ns) / 1000000, longestGapNs / 1000000);

    // One sample command per exchange, and every record its command's reply or marked.
    const QList<TimedReceive> exchanges = w.timedLine->receivesSince(recNs);
    if (exchanges.size() != run.size())
        return QStringLiteral("%1 capture exchanges for %2 sample commands").arg(exchanges.size()).arg(run.size());
    int marked = 0;
    const QString wrong =
        CheckRunReadings(w.state(), exchanges, ConsecutiveReadings(firstReading, exchanges.size()), 1, records, &marked);
    if (!wrong.isEmpty())
        return wrong;
    if (marked > 0)
        qInfo("%d record(s) without a whole reply (a reply this busy machine delivered late)", marked);
    if (marked > maxMarked)
        return QStringLiteral("%1 of %2 records without a whole reply from a healthy board").arg(marked).arg(records);
    if (w.form->Image3->accessibleDescription() != lumetra::WithoutReplyNotice(marked))
        return QStringLiteral("the finished plot says \"%1\" for %2 records without a whole reply")
            .arg(w.form->Image3->accessibleDescription()).arg(marked);

    // Record 0 is the live record: the last reading of a display tick.
    std::array<int, 4> live{};
    QElapsedTimer liveClock;
    liveClock.start();
    for (;;) {
        live = PredictableReading(w.board.count(0) - 1);
        if (Channels(w.state().Samples[0]) == live)
            break;
        if (liveClock.elapsed() > 5000)
            return QStringLiteral("record 0 is %1, the last live reading was %2")
                .arg(ChannelsText(Channels(w.state().Samples[0])), ChannelsText(live));
        QTest::qWait(20);
    }

    // SAVE clears the records it wrote; keep what it is to write.
    const std::vector<lumetra::SampleRecord> stored(w.state().Samples.begin(), w.state().Samples.begin() + records + 1);
    const int errorsBefore = int(w.prompts->errors.size());
    w.save(path);
    if (w.prompts->errors.size() != errorsBefore)
        return QStringLiteral("SAVE failed: ") + w.prompts->errors.last();

    bool crlf = false;
    const QStringList lines = CrLfLines(path, &crlf);
    if (!crlf)
        return QStringLiteral("a line of the file does not end with CR LF");
    if (lines.size() != records + 2)
        return QStringLiteral("the file has %1 lines, expected %2").arg(lines.size()).arg(records + 2);
    const QChar sep = w.form->decimalSeparator();
    const QString header = QStringLiteral("Anzahl: %1 Intervall [ms]: %2 Kalibrierfaktor: 0").arg(records).arg(intervalMs)
                           + sep + QStringLiteral("01965");
    if (lines[0] != header)
        return QStringLiteral("header \"%1\", expected \"%2\"").arg(lines[0], header);
    for (int i = 0; i <= records; ++i) {
        const QString expected =
            ExpectedRecordLine(i, i == 0 ? live : Channels(stored[std::size_t(i)]), 0.01965, sep);
        if (lines[i + 1] != expected)
            return QStringLiteral("line %1 is \"%2\", expected \"%3\"").arg(i + 2).arg(lines[i + 1], expected);
    }
    return QString();
}
