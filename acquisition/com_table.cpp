/*
 * Builds and reads the table that says which device each COM number opens. SystemSerialPorts()
 * lists the ports, and ChooseComTable() fills the table in the platform's own way; on Linux that
 * is AssignComPorts(), which starts from the earlier table so that numbers already given hold.
 * LiveComTable carries the state from one refresh to the next by handing its own table back in as
 * the earlier one. The lookups by name only read a table.
 */
#include "com_table.h"

#include "com_names.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace lumetra {

namespace {

// Name order with digit runs compared by value: ttyS2 < ttyS10.
bool NameBefore(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // For ttyS2 and ttyS10 the runs are 2 and 10: one digit against two, so ttyS2 comes first.
        // Comparing lengths and then text needs no conversion to a number, so a long run of digits
        // cannot overflow.
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Without leading zeros the longer run is the larger number.
            QStringView runA = QStringView(a).mid(i, endA - i);
            QStringView runB = QStringView(b).mid(j, endB - j);
            // The last digit is kept, so 000 becomes 0 and not an empty run.
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.mid(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            if (const int c = runA.compare(runB); c != 0)
                return c < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name has run out and the other has not: the shorter comes first, as ttyS before ttyS1.
    if ((i < a.size()) != (j < b.size()))
        return j < b.size();
    return a < b;  // equal by value ("ttyS01" and "ttyS1"): any fixed order
}

// The same device under another path (a /dev/serial/by-id link, say).
QString Canonical(const QString& path)
{
    // canonicalFilePath() is empty for a path that does not exist; an unplugged device is then
    // compared by the path as written.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

}  // namespace

bool IsAdapter(const SystemPort& port)
{
    return port.usb || port.name.startsWith(QLatin1String("ttyUSB")) || port.name.startsWith(QLatin1String("ttyACM"));
}

QList<SystemPort> InComOrder(QList<SystemPort> ports)
{
    std::sort(ports.begin(), ports.end(), [](const SystemPort& a, const SystemPort& b) {
        const bool adapterA = IsAdapter(a);
        if (adapterA != IsAdapter(b))
            return adapterA;
        return NameBefore(a.name, b.name);
    });
    return ports;
}

namespace {

ComPortKind KindOf(const SystemPort& port)
{
    return IsAdapter(port) ? ComPortKind::Adapter : ComPortKind::BuiltIn;
}

}  // namespace

ComTable AssignComPorts(const NamedDevices& named, const QList<SystemPort>& ports, const ComTable& before)
{
    ComTable table = before;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A named device replaces whatever held this number before. The port that loses its row
        // here can still take a free number below, like a new one.
        if (!named[i].isEmpty())
            table[i] = ComTableEntry{named[i], QString(), {}};
    }
    auto hasNumber = [&table](const QString& location) {
        return std::any_of(table.cbegin(), table.cend(),
                           [&](const ComTableEntry& com) { return com.device == location; });
    };

    // This cursor only moves forward, which is enough because nothing in the loop empties a row.
    auto freeNumber = table.begin();
    for (const SystemPort& port : InComOrder(ports)) {
        // A named device has its row already. Without this check the branch below would find it
        // there and fill in the description and kind that such rows leave unset.
        if (std::find(named.cbegin(), named.cend(), port.location) != named.cend())
            continue;
        if (hasNumber(port.location)) {
            for (ComTableEntry& com : table)
                if (com.device == port.location) {
                    com.description = port.description;
                    com.usbId = port.usbId;
                    com.kind = KindOf(port);
                }
            continue;
        }
        // Rows whose device is not in this scan count as held. If COM1 has /dev/ttyUSB0 from
        // before and that port is gone, a new /dev/ttyUSB1 takes COM2 when that is free, and COM1
        // waits for the old device.
        while (freeNumber != table.end() && !freeNumber->device.isEmpty())
            ++freeNumber;
        if (freeNumber == table.end())
            break;
        *freeNumber = ComTableEntry{port.location, port.description, port.usbId, KindOf(port)};
    }
    return table;
}

NamedDevices NamedComDevices(const NamedDevices& fromOptions)
{
    NamedDevices named = fromOptions;
    for (int n = 1; n <= ComCount; ++n) {
        QString& device = named[std::size_t(n - 1)];
        if (device.isEmpty())
            device = qEnvironmentVariable(qPrintable(QStringLiteral("LUMETRA_COM%1").arg(n)));
    }
    return named;
}

QList<SystemPort> SystemSerialPorts()
{
    QList<SystemPort> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos)
    {
        UsbId id;
        if (info.hasVendorIdentifier())
            id.vendor = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            id.product = info.productIdentifier();
        // The presence of a vendor identifier sets the usb flag, so IsAdapter() can recognise an
        // adapter whatever its port name is.
        ports.append(SystemPort{info.portName(), info.systemLocation(), info.description(),
                                info.hasVendorIdentifier(), id});
    }
    return ports;
}

ComTable ChooseComTable(const NamedDevices& named, const QList<SystemPort>& ports, const ComTable& before)
{
    ComTable table;
#if defined(Q_OS_WIN)
    Q_UNUSED(named);
    Q_UNUSED(before);
    // All eight names are filled in whether or not such a port exists; the scan only adds the
    // description and kind of those it finds.
    for (int n = 1; n <= ComCount; ++n) {
        ComTableEntry& com = table[std::size_t(n - 1)];
        com.device = QStringLiteral("COM%1").arg(n);
        for (const SystemPort& port : ports)
            if (port.name == com.device) {
                com.description = port.description;
                com.kind = KindOf(port);
            }
    }
#elif defined(Q_OS_LINUX)
    // A port named on purpose under another path is not offered twice.
    QStringList namedCanonical;
    for (const QString& device : named)
        if (!device.isEmpty())
            namedCanonical << Canonical(device);
    QList<SystemPort> unnamed = ports;
    // Both sides are resolved first: if COM3 is named by a link that leads to /dev/ttyUSB0, that
    // port drops out here and gets no second number.
    unnamed.removeIf([&](const SystemPort& port) { return namedCanonical.contains(Canonical(port.location)); });
    table = AssignComPorts(named, unnamed, before);
#else
    Q_UNUSED(ports);
    Q_UNUSED(before);
    // Neither the scan nor the earlier table counts here, so description and kind keep their
    // defaults.
    for (int n = 1; n <= ComCount; ++n) {
        const QString& device = named[std::size_t(n - 1)];
        table[std::size_t(n - 1)].device = device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : device;
    }
#endif
    return table;
}

ComTable ChooseComTable(const NamedDevices& named)
{
    return ChooseComTable(named, SystemSerialPorts());
}

QString DeviceInTable(const ComTable& table, const QString& comName)
{
    // ComNumber() gives 0 for names outside COM1 to COM8, so the index n - 1 stays inside the
    // table.
    const int n = ComNumber(comName);
    return n == 0 ? comName : table[std::size_t(n - 1)].device;
}

QStringList AvailableComNames(const ComTable& table)
{
    QStringList names;
#ifdef Q_OS_WIN
    Q_UNUSED(table);
    // Asks the system afresh at each call, while LiveComTable::availableNames() answers from its
    // latest scan.
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        names.append(info.portName());
#else
    for (int n = 1; n <= ComCount; ++n) {
        const QString& device = table[std::size_t(n - 1)].device;
        if (!device.isEmpty() && QFileInfo::exists(device))
            names.append(QStringLiteral("COM%1").arg(n));
    }
#endif
    return names;
}

}  // namespace lumetra

namespace lumetra {

LiveComTable::LiveComTable(const NamedDevices& named, Scan scan) : named_(named), scan_(std::move(scan)) {}

const ComTable& LiveComTable::refresh()
{
    // The scan is kept beside the table because availableNames() checks devices against it. The
    // new table is built as a separate value, so table_ can be both the input and the target of
    // the next line.
    latest_ = scan_();
    table_ = ChooseComTable(named_, latest_, table_);
    return table_;
}

QStringList LiveComTable::availableNames() const
{
#ifdef Q_OS_WIN
    QStringList names;
    for (const SystemPort& port : latest_)
        names << port.name;
    return names;
#else
    auto scanned = [this](const QString& device) {
        return std::any_of(latest_.cbegin(), latest_.cend(), [&](const SystemPort& p) { return p.location == device; });
    };
    QStringList names;
    for (int n = 1; n <= ComCount; ++n) {
        const QString& device = table_[std::size_t(n - 1)].device;
        // A row can outlive its device, so holding a number is not enough to be listed.
        if (!device.isEmpty() && (scanned(device) || QFileInfo::exists(device)))
            names.append(QStringLiteral("COM%1").arg(n));
    }
    return names;
#endif
}

}  // namespace lumetra
