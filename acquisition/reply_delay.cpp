#include "reply_delay.h"

#include "protocol.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ReplyDelay)
};

}  // namespace

int MeasureReplyDelay(SerialLine& line, int limitMs, const std::function<qint64()>& nowMs)
{
    line.discardHeldInput();
    const qint64 start = nowMs();
    line.sendByte(IdentifyCommand);
    // Bounded also by the bytes passed over, for a line whose receives do not wait.
    for (int passed = 0; passed < 64; ++passed) {
        const qint64 left = limitMs - (nowMs() - start);
        if (left <= 0 || !line.isOpen())
            return -1;
        const std::uint8_t byte = line.receiveByte(int(left));
        const qint64 after = nowMs() - start;
        if (IsBoardReply(byte))
            return int(after);
        // Nothing came in the time left, or a byte that is no answer.
        if (after >= limitMs)
            return -1;
    }
    return -1;
}

bool ReplyDelayWatch::strayFound(int stray)
{
    strayThisTick_ = stray > 0;
    return strayThisTick_;
}

void ReplyDelayWatch::measured(int ms)
{
    if (ms > LinkAnswerWaitMs) {
        // Named once two measurements in a row agree that it is late, so one
        // answer a busy machine held up names nothing; a busy machine only
        // ever adds, so the smaller is nearer the adapter's own delay.
        if (lastLateMs_ >= 0)
            delayMs_ = std::min(lastLateMs_, ms);
        lastLateMs_ = ms;
    } else if (ms >= 0) {
        delayMs_ = -1;  // the answer came in time: the strays had another cause
        lastLateMs_ = -1;
    }
}

void ReplyDelayWatch::linkAnswered(bool answered)
{
    if (answered && !strayThisTick_) {
        delayMs_ = -1;
        lastLateMs_ = -1;
    }
}

void ReplyDelayWatch::reset()
{
    delayMs_ = -1;
    lastLateMs_ = -1;
    strayThisTick_ = false;
}

QString ReplyDelayNotice(const QString& comName, const QString& device, int delayMs)
{
    if (delayMs < 0)
        return QString();
    QString kernelName = QFileInfo(device).canonicalFilePath();
    kernelName = QFileInfo(kernelName.isEmpty() ? device : kernelName).fileName();
    const QString remedy = kernelName.startsWith(QLatin1String("ttyUSB"))
        ? Texts::tr(
              "Stellen Sie seinen Latenz-Timer auf 1 ms: echo 1 | sudo tee "
              "/sys/bus/usb-serial/devices/%1/latency_timer")
              .arg(kernelName)
        : Texts::tr("Stellen Sie seinen Latenz-Timer auf 1 ms (in den Treibereinstellungen des Ports).");
    const QString port = comName.isEmpty() || comName == device ? device
                                                                : QStringLiteral("%1 (%2)").arg(comName, device);
    return Texts::tr(
               "Der Adapter an %1 verzögert Antworten um etwa %2 ms; Lumetra wartet %3 ms auf die "
               "Antwort der Platine. %4")
        .arg(port)
        .arg(delayMs)
        .arg(LinkAnswerWaitMs)
        .arg(remedy);
}

}  // namespace lumetra
