/*
 * Waits by running the Qt event loop, ending on a condition, a time or a number of passes.
 */
#include "event_waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QTimer wake;  // only so that the deadline is looked at even when nothing else happens
    // Clamped because a timeout of 0 still needs a wake-up, and a long one is checked at least
    // about every 250 ms.
    wake.start(std::clamp(timeoutMs, 1, 250));
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Asked once more, so a condition met in the last pass before the deadline still counts.
    return done();
}

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunEventLoopPasses(int passes)
{
    int run = 0;
    QEventLoop loop;
    // Queues itself again from within its own run, so each pass needs a fresh turn of the loop.
    std::function<void()> pass = [&] {
        if (++run >= passes)
            loop.quit();
        else
            QTimer::singleShot(0, &loop, pass);
    };
    QTimer::singleShot(0, &loop, pass);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return run >= passes;
}
