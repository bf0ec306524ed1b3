/*
 * Runs the recorder as a child process and checks its results against the board's command log. The
 * process half collects standard error piece by piece while its waits run the event loop. The
 * checking half finds the longest run in the log, works out which predictable reading belongs to
 * each command, and compares the data file line by line. The checks return an empty string on
 * success and otherwise a text naming the first mismatch.
 */
#include "recorder_process.h"

#include "data_file.h"
#include "event_waits.h"
#include "protocol.h"
#include "record_lines.h"
#include "run_rules.h"

#include <QDir>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <csignal>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

QProcessEnvironment HeadlessEnvironment(const QString& dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed rather than set empty, so the child cannot find the desktop the tests were started
    // from.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return env;
}

RecorderProcess::RecorderProcess(const QString& workFolder, const QString& dataHome) : dataHome_(dataHome)
{
    process_.setWorkingDirectory(workFolder);
    process_.setProcessEnvironment(HeadlessEnvironment(dataHome));
#ifdef Q_OS_LINUX
    // Runs in the child before the program is executed. The kernel then kills the recorder when
    // its parent dies, so a crashed test leaves none behind.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
}

RecorderProcess::~RecorderProcess()
{
    // A QProcess should not be destroyed while its program runs, so the program is killed and
    // given up to five seconds to go.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool RecorderProcess::start(const QStringList& options)
{
    process_.start(program(), QStringList{QStringLiteral("record")} + options);
    return process_.waitForStarted(5000);
}

void RecorderProcess::writeInput(const QByteArray& bytes)
{
    process_.write(bytes);
    // QProcess buffers writes; waiting here hands the bytes over without a running event loop.
    process_.waitForBytesWritten(5000);
}

QString RecorderProcess::errorSoFar()
{
    // Reading drains the process's buffer, so the text is gathered in err_. Reading standard error
    // elsewhere would lose that part for waitForError() and wait().
    err_ += QString::fromLocal8Bit(process_.readAllStandardError());
    return err_;
}

bool RecorderProcess::waitForError(const QString& text, int ms)
{
    // The program's end also stops the wait, so a text that can no longer come fails at once
    // instead of using up ms. The second look decides the result and catches output that arrived
    // just before the exit.
    return RunUntil([&] { return errorSoFar().contains(text) || process_.state() == QProcess::NotRunning; }, ms)
           && errorSoFar().contains(text);
}

RecorderOutcome RecorderProcess::wait(int ms)
{
    RecorderOutcome outcome;
    outcome.finished = RunUntil([&] { return process_.state() == QProcess::NotRunning; }, ms);
    // After a time-out the other fields keep their defaults, with exitCode -1, and the program is
    // still running.
    if (!outcome.finished)
        return outcome;
    outcome.crashed = process_.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = process_.exitCode();
    outcome.out = QString::fromLocal8Bit(process_.readAllStandardOutput());
    outcome.err = errorSoFar();
    return outcome;
}

void RecorderProcess::signal(int signalNumber)
{
#ifdef Q_OS_UNIX
    ::kill(pid_t(process_.processId()), signalNumber);
#else
    Q_UNUSED(signalNumber);
    process_.terminate();
#endif
}

QString RecorderProcess::keptRunsFolder() const
{
    return QDir(dataHome_).filePath(QStringLiteral("Lumetra/runs"));
}

RecorderOutcome RecordHeadless(const QString& workFolder, const QString& dataHome, const QStringList& options, int ms)
{
    RecorderProcess recorder(workFolder, dataHome);
    if (!recorder.start(options))
        return {};
    return recorder.wait(ms);
}

std::optional<BoardRun> LongestRunInLog(const QList<LoggedCommand>& log)
{
    // A poll is the identify command and one sample command; the run's
    // commands follow that sample command up to the next identify command.
    std::optional<BoardRun> longest;
    // Counts the answered sample commands before the current poll. Readings are numbered from 0,
    // so the poll's own sample takes number readings and the run starts at the next one.
    qint64 readings = 0;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].byte == lumetra::SampleCommand && !log[i].dropped)
            ++readings;
        if (log[i].byte != lumetra::IdentifyCommand || i + 1 >= log.size()
            || log[i + 1].byte != lumetra::SampleCommand)
            continue;
        // For identify, four samples, identify, sample, the first poll gives first = 2,
        // firstReading = 1 and commands = 3. The second poll is followed by no samples and yields
        // an empty run.
        BoardRun run;
        run.first = i + 2;
        run.firstReading = readings + 1;
        qsizetype j = run.first;
        while (j < log.size() && log[j].byte == lumetra::SampleCommand)
            ++j;
        run.commands = int(j - run.first);
        for (qsizetype k = run.first + 1; k < j; ++k) {
            // Strictly greater, so the earliest of equal gaps is kept. A gap between the first and
            // second command is reported as before command 2; a run of one command has none.
            if (log[k].ns - log[k - 1].ns > run.longestGapNs) {
                run.longestGapNs = log[k].ns - log[k - 1].ns;
                run.longestGapBefore = k - run.first + 1;
            }
        }
        // Empty runs are passed over, and of equally long runs the earlier stays. Without a run
        // the result has no value.
        if (run.commands > 0 && (!longest || run.commands > longest->commands))
            longest = run;
    }
    return longest;
}

QString FileHoldsBoardRun(const QByteArray& file, const BoardRun& run, const QList<LoggedCommand>& log, int intervalMs,
                          double factor, QChar sep)
{
    const lumetra::Parsed<QStringList> lines = CrLfLines(file);
    if (!lines)
        return QStringLiteral("the data file: ") + lines.why();
    const QStringList& l = lines.value();
    // The two extra lines are the header and record 0, so three commands make five lines. Record i
    // is then at l[i + 1], and this check keeps the indexing below in range.
    if (l.size() != run.commands + 2)
        return QStringLiteral("the data file has %1 lines for %2 sample commands").arg(l.size()).arg(run.commands);
    const QString header = QString::fromUtf8(lumetra::DataFileHeader(run.commands, intervalMs, factor, sep));
    if (l[0] != header)
        return QStringLiteral("the header is '%1', not '%2'").arg(l[0], header);
    // Record 0: the poll after the run, whose sample command follows its identify command.
    const qsizetype after = run.first + run.commands;
    if (after + 1 >= log.size() || log[after].byte != lumetra::IdentifyCommand)
        return QStringLiteral("no poll after the run in the board's log");
    // The poll takes the reading after the run's last: with firstReading 1 and three commands the
    // run holds readings 1 to 3 and record 0 holds reading 4.
    const QString live = ExpectedRecordLine(0, PredictableReading(run.firstReading + run.commands), factor, sep);
    if (l[1] != live)
        return QStringLiteral("record 0 is '%1', not the poll's reading '%2'").arg(l[1], live);
    for (int i = 1; i <= run.commands; ++i) {
        const QString expected = ExpectedRecordLine(i, PredictableReading(run.firstReading + i - 1), factor, sep);
        if (l[i + 1] != expected)
            return QStringLiteral("record %1 is '%2', not '%3'").arg(i).arg(l[i + 1], expected);
    }
    return QString();
}

QStringList OutputLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting a text that ends in a line feed leaves an empty last piece. Only that one is
    // dropped, so a real blank line before it stays, and an empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool MatchesWhole(const QString& text, const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

QString TenthLinesProblem(const QStringList& lines, int count, int marked)
{
    static const QRegularExpression tenth(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]+) %: ([0-9]+) of ([0-9]+) records, [0-9]{2}:[0-9]{2}:[0-9]{2} elapsed, "
                       "[0-9]{2}:[0-9]{2}:[0-9]{2} left, ([0-9]+) marked")));
    if (lines.isEmpty() || lines.size() > 10)
        return QStringLiteral("%1 progress lines").arg(lines.size());
    int lastPercent = 0;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = tenth.match(line);
        if (!m.hasMatch())
            return QStringLiteral("not a progress line: '%1'").arg(line);
        const int percent = m.captured(1).toInt();
        const int taken = m.captured(2).toInt();
        // Starting from 0 rules out a 0 % line and repeats. Tenths may be skipped.
        if (percent <= lastPercent || percent % 10 != 0)
            return QStringLiteral("'%1' does not count up by tenths").arg(line);
        // The count is the one taken then: within the tenth the line names.
        const qint64 least = qint64(percent) * count / 100;
        // For 300 records the 20 % line may show 60 to 89. At 100 % the upper bound is count + 1,
        // which leaves just the full count. The products are 64-bit so that large counts do not
        // overflow.
        const qint64 below = percent == 100 ? count + 1 : qint64(percent + 10) * count / 100;
        if (m.captured(3).toInt() != count || taken < least || taken >= below)
            return QStringLiteral("'%1': the count is not that of its tenth").arg(line);
        if (m.captured(4).toInt() != marked)
            return QStringLiteral("'%1': not %2 marked").arg(line).arg(marked);
        lastPercent = percent;
    }
    if (lastPercent != 100)
        return QStringLiteral("no 100 % line");
    return QString();
}
