#pragma once
// The main window on the real line with its COM1 on the board's firmware on
// the emulated chip (avrboard_process.h).

#include "avrboard_process.h"
#include "real_line_window.h"

#include <QFile>
#include <QString>

// The real-line window with COM1 mapped to an emulated board linked in the
// window's folder.
struct AvrBoardWindow : RealLineWindow {
    QString link = folder.filePath(QStringLiteral("arduino"));
    AvrBoard board{link, folder.filePath(QStringLiteral("arduino.log"))};

    ~AvrBoardWindow()
    {
        form.reset();
        board.stop();
        qunsetenv("LUMETRA_COM1");
    }

    void make()
    {
        qputenv("LUMETRA_COM1", QFile::encodeName(link));
        RealLineWindow::make();
    }
};
