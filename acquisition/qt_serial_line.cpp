#include "qt_serial_line.h"

#include "com_names.h"
#include "low_latency.h"
#include "open_failure.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#endif

namespace lumetra {

namespace {

// Upper bound for handing one byte to the driver.
constexpr int SendBoundMs = 100;

QSerialPort::Parity ParityFor(char letter)
{
    switch (letter) {
    case 'E': case 'e': return QSerialPort::EvenParity;
    case 'O': case 'o': return QSerialPort::OddParity;
    case 'M': case 'm': return QSerialPort::MarkParity;
    case 'S': case 's': return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits StopBitsFor(int code)
{
    switch (code) {
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
}

QSerialPort::DataBits DataBitsFor(int bits)
{
    switch (bits) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
    }
}

}  // namespace

struct QtSerialLine::Impl {
    QString name;                 // as given to open(); empty before
    QString device;               // what the name stood for at the latest attempt
    std::optional<ComTable> table;
    bool wanted = false;          // opened by name and not closed on purpose since
    std::optional<LineSettings> settings;
    std::optional<bool> dtr;
    std::optional<bool> rts;
    QElapsedTimer lastAttempt;
    QElapsedTimer lastTraffic;    // a byte sent or taken in; invalid before any
#ifndef Q_OS_UNIX
    QElapsedTimer lastReadError;
#endif
    std::atomic<int> lost{0};  // read by tests from another thread
    OpenFailure failure;          // of the latest attempt; empty while open
    std::function<bool(qintptr)> lowLatencyRequest = RequestLowLatency;
    bool lowLatency = false;
    UsbId usbId;  // of the device the latest open reached
    bool quiet = false;           // set-up calls and our own close fail harmlessly (a pty has no modem lines)
    bool lossPending = false;     // a device error was seen; the port closes at the next chance
    QMetaObject::Connection errorConnection;
    QSerialPort port;             // last member: destroyed first, while the rest still exists

    Impl()
    {
        // Held input is a few replies at most; unasked bytes beyond this stay
        // with the driver instead of growing the process without limit.
        port.setReadBufferSize(4096);
        errorConnection = QObject::connect(&port, &QSerialPort::errorOccurred, &port,
                                           [this](QSerialPort::SerialPortError e) { onError(e); });
    }

    ~Impl() { QObject::disconnect(errorConnection); }

    // Any error but a time-out on an open port means the device went away,
    // except a read error, and on Unix a resource error: on a busy machine Qt
    // now and then reports a read that found nothing as a read error, and a
    // read or write that would have blocked (EAGAIN) as a resource error. Those
    // count only when the device has really hung up.
    // Inside an operation the operation itself closes the port right after
    // the call that failed; from the event loop a zero timer does it, so the
    // flood of errors an unplugged device raises ends at once.
    void onError(QSerialPort::SerialPortError e)
    {
        if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError || quiet || lossPending
            || !port.isOpen())
            return;
#ifdef Q_OS_UNIX
        const bool mayBeSpurious = e == QSerialPort::ReadError || e == QSerialPort::ResourceError;
#else
        const bool mayBeSpurious = e == QSerialPort::ReadError;
#endif
        if (mayBeSpurious && !hungUp())
            return;
        lossPending = true;
        QTimer::singleShot(0, &port, [this] { settleLoss(); });
    }

    bool hungUp()
    {
#ifdef Q_OS_UNIX
        // An unplugged adapter, or a board whose end of the line closed,
        // leaves the terminal hung up.
        pollfd probe{port.handle(), POLLIN, 0};
        return ::poll(&probe, 1, 0) < 0 || (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
        // Elsewhere an unplugged device repeats its error at once.
        const bool repeated = lastReadError.isValid() && lastReadError.elapsed() < 100;
        lastReadError.start();
        return repeated;
#endif
    }

    void settleLoss()
    {
        if (!lossPending)
            return;
        quiet = true;
        port.close();
        quiet = false;
        port.clearError();
        lossPending = false;
        ++lost;
    }

    // True when the port can be used now.
    bool usable()
    {
        settleLoss();
        return port.isOpen();
    }

    void afterCall()
    {
        port.clearError();
        settleLoss();
    }

    // Waits up to timeoutMs for new input. Qt ends a wait early, with nothing
    // read, when the device reported readable but a read found nothing (a
    // busy machine); such a wait goes on for the rest of its time. False when
    // the time ran out with nothing new, or the port closed.
    bool waitForInput(int timeoutMs)
    {
        const QDeadlineTimer deadline(std::max(timeoutMs, 0));
        for (;;) {
            const bool arrived = port.waitForReadyRead(int(deadline.remainingTime()));
            afterCall();
            if (!port.isOpen())
                return false;
            if (arrived || port.bytesAvailable() > 0)
                return true;
            if (deadline.hasExpired())
                return false;
        }
    }

    // Input taken in by the port object or still with the driver.
    qint64 heldBytes()
    {
        qint64 held = port.bytesAvailable();
#ifdef Q_OS_UNIX
        int pending = 0;
        if (::ioctl(port.handle(), FIONREAD, &pending) == 0 && pending > 0)
            held += pending;
#endif
        return held;
    }

    void applySettings()
    {
        if (!settings)
            return;
        quiet = true;
        port.setBaudRate(settings->baudRate);
        port.setDataBits(DataBitsFor(settings->dataBits));
        port.setParity(ParityFor(settings->parity));
        port.setStopBits(StopBitsFor(settings->stopBitCode));
        port.setFlowControl(settings->hardwareFlow   ? QSerialPort::HardwareControl
                            : settings->softwareFlow ? QSerialPort::SoftwareControl
                                                     : QSerialPort::NoFlowControl);
        quiet = false;
        port.clearError();
    }

    void applyDtr()
    {
        if (!dtr)
            return;
        quiet = true;
        port.setDataTerminalReady(*dtr);
        quiet = false;
        port.clearError();
    }

    void applyRts()
    {
        if (!rts)
            return;
        quiet = true;
        port.setRequestToSend(*rts);
        quiet = false;
        port.clearError();
    }

    void openNow()
    {
        lastAttempt.start();
        device = table ? DeviceInTable(*table, name) : DeviceForComName(name);
        port.setPortName(device);
        quiet = true;
        failure = {};
        lowLatency = false;
        usbId = {};
        if (port.open(QIODevice::ReadWrite)) {
            port.clear(QSerialPort::AllDirections);  // open() keeps what arrived before it
            lowLatency = lowLatencyRequest(port.handle());
            usbId = UsbIdOfDevice(device);
        } else {
            failure = OpenFailure{device, OpenFailureCause(device, port.error() == QSerialPort::PermissionError),
                                  port.errorString()};
        }
        quiet = false;
        port.clearError();
    }
};

QtSerialLine::QtSerialLine() : d(std::make_unique<Impl>()) {}

QtSerialLine::QtSerialLine(const ComTable& table) : QtSerialLine()
{
    d->table = table;
}

QtSerialLine::~QtSerialLine()
{
    close();
}

void QtSerialLine::open(const QString& portName)
{
    close();
    d->name = portName;
    d->wanted = true;
    d->settings.reset();
    d->dtr.reset();
    d->rts.reset();
    d->openNow();
}

void QtSerialLine::applySettings(const LineSettings& settings)
{
    d->settings = settings;
    if (d->usable())
        d->applySettings();
}

void QtSerialLine::setDtr(bool on)
{
    d->dtr = on;
    if (d->usable())
        d->applyDtr();
}

void QtSerialLine::setRts(bool on)
{
    d->rts = on;
    if (d->usable())
        d->applyRts();
}

void QtSerialLine::sendByte(std::uint8_t byte)
{
    if (!d->usable())
        return;
    const char c = static_cast<char>(byte);
    d->port.write(&c, 1);
    d->lastTraffic.start();
    if (d->port.isOpen() && d->port.bytesToWrite() > 0)
        d->port.waitForBytesWritten(SendBoundMs);
    d->afterCall();
}

std::uint8_t QtSerialLine::receiveByte(int timeoutMs)
{
    if (!d->usable())
        return 0;
    // waitForReadyRead() only reports new input: serve held bytes first.
    if (d->port.bytesAvailable() == 0 && !d->waitForInput(timeoutMs))
        return 0;
    char c = 0;
    if (!d->port.getChar(&c))
        return 0;
    d->lastTraffic.start();
    return static_cast<std::uint8_t>(c);
}

int QtSerialLine::receiveBuffer(std::uint8_t* buffer, int count, int timeoutMs)
{
    if (!d->usable())
        return 0;
    int received = 0;
    while (received < count) {
        if (d->port.bytesAvailable() == 0 && !d->waitForInput(timeoutMs))
            break;
        const qint64 n = d->port.read(reinterpret_cast<char*>(buffer) + received, count - received);
        if (n <= 0)
            break;
        received += static_cast<int>(n);
        d->lastTraffic.start();
    }
    return received;
}

int QtSerialLine::discardHeldInput()
{
    if (!d->usable())
        return 0;
    const qint64 held = d->heldBytes();
    if (held > 0)
        d->lastTraffic.start();
    d->port.clear(QSerialPort::Input);
    d->afterCall();
    return static_cast<int>(std::min<qint64>(held, std::numeric_limits<int>::max()));
}

bool QtSerialLine::waitForInput(int timeoutMs)
{
    if (!d->usable())
        return false;
    return d->port.bytesAvailable() > 0 || d->waitForInput(timeoutMs);
}

int QtSerialLine::silentForMs()
{
    if (d->usable() && d->heldBytes() > 0)
        return 0;
    if (!d->lastTraffic.isValid())
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::min<qint64>(d->lastTraffic.elapsed(), std::numeric_limits<int>::max()));
}

void QtSerialLine::purge()
{
    if (!d->usable())
        return;
    d->port.clear(QSerialPort::AllDirections);
    d->afterCall();
}

void QtSerialLine::close()
{
    d->wanted = false;
    if (!d->usable())
        return;
    d->quiet = true;
    d->port.clear(QSerialPort::AllDirections);
    d->port.setRequestToSend(false);
    d->port.setDataTerminalReady(false);
    d->port.close();
    d->quiet = false;
    d->port.clearError();
}

void QtSerialLine::pause(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

bool QtSerialLine::isOpen() const
{
    return d->port.isOpen() && !d->lossPending;
}

bool QtSerialLine::recover(int minIntervalMs)
{
    if (d->usable())
        return true;
    if (!d->wanted || d->name.isEmpty())
        return false;
    if (d->lastAttempt.isValid() && d->lastAttempt.elapsed() < minIntervalMs)
        return false;
    d->openNow();
    if (!d->port.isOpen())
        return false;
    d->applySettings();
    d->applyDtr();
    d->applyRts();
    return true;
}

OpenFailure QtSerialLine::openFailure() const
{
    return d->port.isOpen() || !d->wanted ? OpenFailure{} : d->failure;
}

QString QtSerialLine::device() const
{
    return d->device;
}

UsbId QtSerialLine::usbId() const
{
    return d->usbId;
}

void QtSerialLine::setLowLatencyRequest(std::function<bool(qintptr)> request)
{
    d->lowLatencyRequest = std::move(request);
}

bool QtSerialLine::lowLatency() const
{
    return d->port.isOpen() && d->lowLatency;
}

int QtSerialLine::lostCount() const
{
    return d->lost;
}

}  // namespace lumetra
