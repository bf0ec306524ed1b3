// Peak resident memory (VmHWM) of the program through a 32000-record run.
// A real run of that length at 10 ms lasts 5 min 20 s; here the window's
// capture steps are driven back to back on an instant scripted line (a board
// model that answers at once, no serial port), with a display tick after
// every 33 steps and the event loop running, as in a 10 ms run. Then the
// end-of-run tick draws all 32000 records and SAVE writes the file.

#include "bench_support.h"

#include <QApplication>

#include <deque>

using namespace bench;

namespace {

// Drives the program's window through a full recording and a save, and reads the process's memory
// at four points. InstantLine takes the place of the serial line through the seams, so commands
// from the window are answered from a queue without waiting. The peak figure does not fall when
// memory is freed, so the last reading covers everything before it. The exit code tells whether
// the run and the save completed, not whether the budget was met.
constexpr double BudgetMb = 100.0;

// An instant scripted line: the board's answers are held at once.
class InstantLine final : public lumetra::SerialLine {
public:
    void open(const QString&) override { open_ = true; }
    void applySettings(const lumetra::LineSettings&) override {}
    void setDtr(bool) override {}
    void setRts(bool) override {}
    // Queues the whole reply before returning, so it is ready for the next receive call. Bytes
    // sent to a closed line, and bytes other than the two commands, queue nothing.
    void sendByte(std::uint8_t byte) override
    {
        if (!open_)
            return;
        if (byte == lumetra::IdentifyCommand) {
            held_.push_back(lumetra::StandardBoardReply);
        } else if (byte == lumetra::SampleCommand) {
            ++samples_;
            // The values follow from the sample number and the position, and the remainder keeps
            // them in 0 to 253: sample 100 gives 100, 200 and 46 (300 % 254) for k = 0, 1 and 2.
            for (int k = 0; k < lumetra::SampleReplySize; ++k)
                held_.push_back(static_cast<std::uint8_t>((samples_ * (k + 1)) % 254));
        }
    }
    // The timeout is unused, as replies are queued by sendByte and not by waiting. An empty queue
    // gives 0, which the caller cannot tell from a held byte of 0.
    std::uint8_t receiveByte(int) override
    {
        if (held_.empty())
            return 0;
        const std::uint8_t b = held_.front();
        held_.pop_front();
        return b;
    }
    // Returns fewer than count bytes when the queue runs out, and leaves the rest of buffer
    // untouched.
    int receiveBuffer(std::uint8_t* buffer, int count, int) override
    {
        int got = 0;
        while (got < count && !held_.empty()) {
            buffer[got++] = held_.front();
            held_.pop_front();
        }
        return got;
    }
    int discardHeldInput() override
    {
        const int dropped = static_cast<int>(held_.size());
        held_.clear();
        return dropped;
    }
    bool waitForInput(int) override { return !held_.empty(); }
    // An empty queue is reported as a full second of silence, although no time has to pass for it.
    int silentForMs() override { return held_.empty() ? 1000 : 0; }
    void purge() override { held_.clear(); }
    // Drops unread replies so that a reopened line starts empty; samples_ keeps counting across
    // the close.
    void close() override
    {
        held_.clear();
        open_ = false;
    }
    void pause(int) override {}
    bool isOpen() const override { return open_; }
    bool recover(int) override { return open_; }

private:
    bool open_ = false;
    std::deque<std::uint8_t> held_;
    unsigned samples_ = 0;
};

// VmHWM and VmRSS of this process, in MB.
struct Memory {
    double peakMb = 0;
    double nowMb = 0;
};

// Both figures stay 0 if the status file cannot be opened.
Memory ReadMemory()
{
    Memory m;
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // simplified() turns tabs and padding into single spaces, so a VmHWM line with 51200 kB
        // splits into name, number and unit, and 51200 / 1024 gives 50 MB.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const double mb = parts[1].toDouble() / 1024.0;  // kB
        if (parts[0] == "VmHWM:")
            m.peakMb = mb;
        else if (parts[0] == "VmRSS:")
            m.nowMb = mb;
    }
    return m;
}

void Show(const char* when, const Memory& m)
{
    out() << "  " << QString::fromLatin1(when).leftJustified(40) << " peak " << Fixed(m.peakMb, 1) << " MB, now "
          << Fixed(m.nowMb, 1) << " MB" << Qt::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenByDefault();
    QApplication app(argc, argv);
    out() << "Peak resident memory through a " << lumetra::MaxRecordCount
          << "-record run (instant scripted line, window shown offscreen)" << Qt::endl;
    Show("application object", ReadMemory());

    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    // Files written under a relative name now land in the temporary folder. The old directory is
    // restored only after the window is gone.
    QDir::setCurrent(folder.path());
    auto prompts = std::make_unique<FakePrompts>();
    FakePrompts* answers = prompts.get();
    FormSeams seams;
    seams.makeSerialLine = [] { return std::make_unique<InstantLine>(); };
    seams.lineThread = false;  // the steps are driven by hand, back to back
    seams.systemPortNames = [] { return QStringList{QStringLiteral("COM1")}; };
    seams.speaker = std::make_unique<SilentSpeaker>();
    seams.prompts = std::move(prompts);
    seams.urlOpener = std::make_unique<FakeUrlOpener>();
    auto window = std::make_unique<TForm1>(std::move(seams));
    TForm1& form = *window;
    WindowDriver ui(form, answers);
    form.show();
    RunFor(200);
    ui.chooseCom(1);
    ui.tick();
    RunFor(200);
    const Memory shown = ReadMemory();
    Show("window shown, port chosen", shown);

    ui.setIntervalMs(10);
    ui.setRecordCount(lumetra::MaxRecordCount);
    ui.rec();
    // Checks the count the form actually took, since the peak of a run of another length would not
    // answer the question.
    if (!form.state().Recording || form.state().interval.RecordCount != lumetra::MaxRecordCount) {
        out() << "bench_memory: REC did not start a 32000-record run" << Qt::endl;
        return 1;
    }
    const std::int64_t from = MonotonicNs();
    int steps = 0;
    // processEvents lets the capture timer take steps as well, so steps can end up below the run
    // length. 33 steps of 10 ms make 330 ms, close to the display tick's 333 ms.
    while (form.state().Recording && !form.state().CaptureDone) {
        ui.captureStep();
        if (++steps % 33 == 0) {
            ui.tick();
            QCoreApplication::processEvents();
        }
    }
    const double runS = static_cast<double>(MonotonicNs() - from) / 1e9;
    // Copied here because form refers to the window, which is destroyed before the completeness
    // check uses the value.
    const int taken = form.state().CurrentRun.count();
    ui.tick();  // the end-of-run steps: the whole run drawn
    RunFor(200);
    Show("run taken and drawn", ReadMemory());

    const QString path = folder.filePath(QStringLiteral("run.txt"));
    ui.save(path);
    RunFor(200);
    const Memory end = ReadMemory();
    Show("saved", end);
    // size() is 0 for a file that does not exist, so a save that wrote nothing fails the
    // completeness check.
    const qint64 bytes = QFileInfo(path).size();
    out() << "  " << steps << " capture steps by hand (the others came from the capture timer) in " << Fixed(runS, 2)
          << " s, run length " << taken
          << " records, file " << bytes << " bytes" << Qt::endl;
    window.reset();
    QDir::setCurrent(previous);

    const bool complete = taken == lumetra::MaxRecordCount && bytes > 0 && answers->errors.isEmpty();
    if (!complete)
        out() << "bench_memory: the run or the save did not complete" << Qt::endl;
    // An incomplete run fails the row even with a low peak, because a shorter run may simply have
    // needed less memory.
    Row(QStringLiteral("peak resident memory, 32000-record run + SAVE (instant scripted line)"),
        Fixed(end.peakMb, 1) + QStringLiteral(" MB"), QStringLiteral("<= 100 MB"),
        complete && end.peakMb <= BudgetMb);
    // This is the peak up to the first display, so the difference from the row above shows how far
    // the run and the save raised it.
    InfoRow(QStringLiteral("  of which before the run (window shown)"), Fixed(shown.peakMb, 1) + QStringLiteral(" MB"));
    return complete ? 0 : 1;
}
