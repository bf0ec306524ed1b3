#pragma once
// The real serial line against the simulated board on a pseudo-terminal, as
// the serial-line tests drive it: each test function gets a link path of its
// own behind COM1, opens the line as the program does, and retries the short
// exchanges that a shared machine may now and then answer a little late.

#include "boardsim_process.h"
#include "exchanges.h"
#include "qt_serial_line.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

namespace pty_line_fixture {

// Generous bound for "at once" (a receive that must not wait its time-out).
constexpr int AtOnceMs = 300;

// The board's four channels held at 10, 20, 30 and 40.
extern const QStringList ConstChannels;

void OpenAsProgramDoes(lumetra::QtSerialLine& line);

// A monitor tick's exchanges, retried until the board was heard in time.
bool MonitorTickSees(lumetra::QtSerialLine& line, lumetra::SampleRecord& live, bool answered,
                     const std::array<int, 4>& channels, lumetra::LinkTestResult* last = nullptr);

// A fresh link path behind COM1 for each test function, and the board there.
class BoardLinks {
public:
    bool valid() const { return dir_.isValid(); }
    const QString& current() const { return link_; }
    void next();  // a new path, named by LUMETRA_COM1
    static void forgetComNames();
    std::unique_ptr<BoardSim> startBoard(const QStringList& args) const;

private:
    QTemporaryDir dir_;
    QString link_;
    int count_ = 0;
};

}  // namespace pty_line_fixture

#define REQUIRE_BOARD()                                                  \
    do {                                                                 \
        if (!BoardSim::available())                                      \
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board"); \
    } while (false)
