/*
 * Maps COM names to the devices behind them, lists the names that can be opened and joins names
 * into one comma-separated string. Off Windows, AvailableComNames asks DeviceForComName about each
 * of the eight names, so listing and opening follow the same mapping. No mapping is kept between
 * calls, so a changed environment variable counts at the next one.
 */
#include "com_names.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

namespace lumetra {

namespace {

bool NeedsQuotes(const QString& name)
{
    for (const QChar c : name) {
        if (c == u' ' || c == u',' || c == u'"' || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

}  // namespace

int ComNumber(const QString& name)
{
    // Case-sensitive, with a single digit: "com1", "COM9" and "COM10" all give 0, which callers
    // treat as not a COM name.
    static const QRegularExpression pattern(QStringLiteral("^COM([1-8])$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString DeviceForComName(const QString& comName)
{
#ifdef Q_OS_WIN
    return comName;
#else
    const int n = ComNumber(comName);
    if (n == 0)
        return comName;
    // A variable that is set but empty counts as unset and falls through to the built-in port, so
    // COM1 becomes /dev/ttyS0.
    const QString fromEnvironment = qEnvironmentVariable(qPrintable(QStringLiteral("LUMETRA_COM%1").arg(n)));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

QStringList AvailableComNames()
{
    QStringList names;
#ifdef Q_OS_WIN
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        names.append(info.portName());
#else
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        if (QFileInfo::exists(DeviceForComName(name)))
            names.append(name);
    }
#endif
    return names;
}

QString JoinPortNames(const QStringList& names)
{
    QStringList parts;
    parts.reserve(names.size());
    for (const QString& name : names) {
        if (NeedsQuotes(name)) {
            QString quoted = name;
            // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b".
            quoted.replace(u'"', QStringLiteral("\"\""));
            parts.append(u'"' + quoted + u'"');
        } else {
            parts.append(name);
        }
    }
    return parts.join(u',');
}

}  // namespace lumetra
