// The notice line: why the chosen port does not work, in the window itself
// (a port that cannot be opened, an adapter that holds replies back), and
// what the run keeper could not do (a run not filed, a journal stopped).
#include "form1.h"

#include "open_failure.h"
#include "reply_delay.h"
#include "serial_line.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <cerrno>

using namespace lumetra;

namespace {
constexpr int NoticeHeight = 62;
}

// Before the link test: bytes still held came after the previous tick's
// exchanges stopped waiting. Then the board's answer is timed once.
void TForm1::watchReplyDelay()
{
    SerialLine& line = *state_.ComPort;
    if (!line.isOpen())
        return;
    if (replyDelay_.strayFound(line.discardHeldInput()))
        replyDelay_.measured(
            MeasureReplyDelay(line, ReplyDelayLimitMs, [] { return QDeadlineTimer::current().deadline(); }));
}

void TForm1::showPortNotice()
{
    QString text = portProblem_;
    if (text.isEmpty() && state_.ComPort) {
        const OpenFailure failure = state_.ComPort->openFailure();
        if (failure.failed()) {
            const QString holder = failure.systemError == EBUSY ? LockHolder(failure.device) : QString();
            text = OpenFailureNotice(state_.PortName, failure, holder);
        } else if (state_.ComPort->isOpen()) {
            const QString device = state_.ComPort->device();
            // Pulled out, and the line has not noticed yet: say so already.
            if (QDir::isAbsolutePath(device) && !QFileInfo::exists(device))
                text = OpenFailureNotice(state_.PortName, OpenFailure{device, ENOENT, QString()});
            else
                text = ReplyDelayNotice(state_.PortName, device, replyDelay_.delayMs());
        }
    }
    portNotice_ = text;
    showKeepNotice(keepNotice_);
}

void TForm1::showKeepNotice(const QString& keep)
{
    keepNotice_ = keep;
    QStringList parts;
    for (const QString& part : {portNotice_, keepNotice_})
        if (!part.isEmpty())
            parts << part;
    const QString text = parts.join(QLatin1Char('\n'));
    if (PortNotice->text() == text)
        return;
    PortNotice->setText(text);
    // Grows downwards over the plot when the text needs more than its four lines.
    PortNotice->resize(PortNotice->width(), std::max(NoticeHeight, PortNotice->heightForWidth(PortNotice->width())));
    PortNotice->setAccessibleDescription(text);  // screen readers get it without moving there
    PortNotice->setVisible(!text.isEmpty());
    PortNotice->raise();
}
