/*
 * Points COM1 at a fresh link path through LUMETRA_COM1 and starts the simulated board on that
 * same path. next() therefore comes before startBoard() and before the line is opened. The monitor
 * exchange is repeated, so that one late answer does not fail a test.
 */
#include "pty_line_fixture.h"

namespace pty_line_fixture {

using namespace lumetra;

const QStringList ConstChannels{QStringLiteral("--ch1"), QStringLiteral("const:10"),
                                QStringLiteral("--ch2"), QStringLiteral("const:20"),
                                QStringLiteral("--ch3"), QStringLiteral("const:30"),
                                QStringLiteral("--ch4"), QStringLiteral("const:40")};

void OpenAsProgramDoes(QtSerialLine& line)
{
    line.open(QStringLiteral("COM1"));
    line.applySettings(LineSettings{});
    line.setDtr(true);
    line.setRts(true);
}

bool MonitorTickSees(QtSerialLine& line, SampleRecord& live, bool answered, const std::array<int, 4>& channels,
                     LinkTestResult* last)
{
    // At most five attempts. live and last are overwritten each time, so after a failure they show
    // the final attempt.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const LinkTestResult link = TestLink(line);
        live = ReadLiveSample(line);
        if (last)
            *last = link;
        const SampleRecord& r = live;
        if (link.answered == answered && std::array<int, 4>{r.Ch1, r.Ch2, r.Ch3, r.Ch4} == channels)
            return true;
    }
    return false;
}

void BoardLinks::next()
{
    // The count rises first, so the paths run board1, board2 and so on, without reuse.
    link_ = dir_.filePath(QStringLiteral("board%1").arg(++count_));
    qputenv("LUMETRA_COM1", link_.toLocal8Bit());
}

void BoardLinks::forgetComNames()
{
    for (int n = 1; n <= 8; ++n)
        qunsetenv(qPrintable(QStringLiteral("LUMETRA_COM%1").arg(n)));
}

std::unique_ptr<BoardSim> BoardLinks::startBoard(const QStringList& args) const
{
    // The caller owns the board; null means it did not start.
    auto board = std::make_unique<BoardSim>(link_);
    if (!board->start(args))
        return nullptr;
    return board;
}

}  // namespace pty_line_fixture
