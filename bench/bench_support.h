#pragma once
// Shared pieces of the benchmarks: summaries of samples and
// the result rows that bench/run.sh gathers into one table. The simulated
// board (BoardSim) and the window on the real serial line (RealLineWindow)
// come from the test harness in tests/support, as for the tests.
//
// A result row is one stdout line "@row<TAB>figure<TAB>value<TAB>reference<TAB>target<TAB>verdict";
// verdict is "ok", "MISSES", or "-" for a figure without a target.
// Like the simulated board, the benchmarks need a POSIX system.

#include "boardsim_process.h"
#include "event_waits.h"
#include "form1.h"
#include "link_status.h"
#include "monotonic_clock.h"
#include "number_format.h"
#include "real_line_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace bench {

inline QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

inline QString Fixed(double value, int decimals)
{
    return lumetra::FormatFixed(value, decimals, QLatin1Char('.'));
}

inline QString Signed(double value, int decimals)
{
    return (value >= 0.0 ? QStringLiteral("+") : QString()) + Fixed(value, decimals);
}

inline void Row(const QString& figure, const QString& value, const QString& target, bool ok,
                const QString& reference = QStringLiteral("-"))
{
    out() << "@row\t" << figure << '\t' << value << '\t' << reference << '\t' << target << '\t'
          << (ok ? "ok" : "MISSES") << Qt::endl;
}

// A figure shown for comparison only.
inline void InfoRow(const QString& figure, const QString& value, const QString& reference = QStringLiteral("-"))
{
    out() << "@row\t" << figure << '\t' << value << '\t' << reference << "\t-\t-" << Qt::endl;
}

// Nearest-rank percentile, p in [0, 1].
inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

inline double Mean(const std::vector<double>& values)
{
    return values.empty() ? 0.0
                          : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The first three fields of /proc/loadavg, or "?": figures taken on a busy machine say so.
inline QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The simulated board: $LUMETRA_BOARDSIM, else the one built with the
// benchmarks (the environment is set to it, so that BoardSim finds it).
inline QString BoardProgram()
{
#ifdef LUMETRA_BOARDSIM_PATH
    if (qEnvironmentVariableIsEmpty("LUMETRA_BOARDSIM"))
        qputenv("LUMETRA_BOARDSIM", QByteArrayLiteral(LUMETRA_BOARDSIM_PATH));
#endif
    return BoardSim::program();
}

// False, after saying so, when `bench` cannot find the simulated board.
inline bool HaveBoardProgram(const char* bench)
{
    if (!BoardProgram().isEmpty())
        return true;
    out() << bench << ": set LUMETRA_BOARDSIM to the simulated board" << Qt::endl;
    return false;
}

// Benchmarks draw offscreen unless a platform was asked for; call before the application is made.
inline void UseOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The times (CLOCK_MONOTONIC ns) at which a board's log saw `command`, within [fromNs, toNs].
inline std::vector<std::int64_t> CommandTimes(const QList<LoggedCommand>& log, int command, std::int64_t fromNs,
                                              std::int64_t toNs)
{
    std::vector<std::int64_t> times;
    for (const LoggedCommand& c : log)
        if (c.byte == command && c.ns >= fromNs && c.ns <= toNs)
            times.push_back(c.ns);
    return times;
}

// Finishes every phrase at once, so that no speech engine runs.
class SilentSpeaker final : public lumetra::Speaker {
public:
    bool say(const QStringList& phrases) override
    {
        for (const QString& p : phrases)
            emit spoke(p);
        return true;
    }
    bool isBusy() const override { return false; }
};

}  // namespace bench
