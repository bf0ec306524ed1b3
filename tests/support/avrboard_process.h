#pragma once
// The board's firmware on the emulated chip ($LUMETRA_AVRBOARD running
// $LUMETRA_FIRMWARE_DIR/lumetra-board.elf) as a child process, on the
// simulated board's harness (boardsim_process.h): linked at a fixed path,
// every command byte logged. The log also says when the firmware started,
// which is time 0 of the signals on its inputs.

#include "boardsim_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

class AvrBoard : public BoardSim {
public:
    enum class Firmware { SingleShot, Plain };

    explicit AvrBoard(QString link, QString logFile = QString()) : BoardSim(std::move(link), std::move(logFile))
    {
        setProgram(program());
    }

    static QString program() { return qEnvironmentVariable("LUMETRA_AVRBOARD"); }
    static QString firmware(Firmware which = Firmware::SingleShot)
    {
        const QString name = which == Firmware::Plain ? QStringLiteral("lumetra-board-plain.elf")
                                                      : QStringLiteral("lumetra-board.elf");
        return QDir(qEnvironmentVariable("LUMETRA_FIRMWARE_DIR")).filePath(name);
    }
    static bool available() { return !program().isEmpty() && QFileInfo::exists(firmware()); }

    // Starts the emulated board with `args` (--aN signals in millivolts,
    // --reset-ms, ...) and waits until its line is there.
    bool start(const QStringList& args, Firmware which = Firmware::SingleShot)
    {
        return BoardSim::start(QStringList{QStringLiteral("--firmware"), firmware(which)} + args);
    }

    // A byte that reached the chip's UART, at emulated time emulatedNs since
    // the firmware's latest start: the chip's own clock, which a busy machine
    // may hold back behind the real one.
    struct Delivered {
        int byte = 0;
        qint64 emulatedNs = 0;
    };
    // The bytes delivered since the firmware last started, oldest first.
    QList<Delivered> delivered() const
    {
        QList<Delivered> out;
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 2 && parts[1] == "start")
                out.clear();
            else if (parts.size() == 4 && parts[1] == "delivered")
                out << Delivered{parts[3].toInt(), parts[2].toLongLong()};
        }
        return out;
    }

    // When the firmware last started (CLOCK_MONOTONIC ns), -1 before it did.
    qint64 startedNs() const
    {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        qint64 started = -1;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 2 && parts[1] == "start")
                started = parts[0].toLongLong();
        }
        return started;
    }
};

// The converter's 8-bit reading of `millivolts` on an input against AVcc =
// 5 V: the 10-bit conversion, rounded down, shifted right by 2.
constexpr int CodeOf(int millivolts)
{
    return (millivolts * 1023 / 5000) >> 2;
}
