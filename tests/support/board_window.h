#pragma once
// The real-line window (real_line_window.h) with COM1 mapped (LUMETRA_COM1)
// to a simulated board linked in the window's temporary folder, and the run
// checker that lays a run beside the board's command log (run_check.h).

#include "boardsim_process.h"
#include "com_names.h"
#include "event_waits.h"
#include "real_line_window.h"
#include "record_lines.h"
#include "run_check.h"
#include "run_notice.h"

// What the window tests on the board use beside the window itself.
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

struct BoardWindow : RealLineWindow {
    QString link = folder.filePath(QStringLiteral("board"));
    BoardSim board{link, folder.filePath(QStringLiteral("board.log"))};

    BoardWindow() = default;
    ~BoardWindow()
    {
        form.reset();
        board.stop();
        qunsetenv("LUMETRA_COM1");
    }

    // Builds the window; COM1 is the board's link.
    void make(std::unique_ptr<lumetra::Speaker> ownSpeaker = nullptr)
    {
        qputenv("LUMETRA_COM1", QFile::encodeName(link));
        RealLineWindow::make(std::move(ownSpeaker));
    }

    // "COM&1" from the menu.
    void chooseCom1() { chooseCom(1); }
};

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
