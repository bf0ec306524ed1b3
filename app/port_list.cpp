/*
 * Writes the port texts of the start screen and reads the COM numbers back out of such a caption,
 * so the caption's wording decides which items are enabled.
 */
#include "port_list.h"

#include "com_names.h"

#include <QCoreApplication>

namespace lumetra {

QString PortListCaption(const QStringList& portNames)
{
    return QStringLiteral("Verfügbare Ports: ") + JoinPortNames(portNames);
}

std::array<bool, 8> ComItemsEnabledBy(const QString& caption)
{
    // All items start disabled. A caption listing only COM3 sets index 2.
    std::array<bool, 8> enabled{};
    for (int n = 1; n <= 8; ++n)
        enabled[static_cast<std::size_t>(n - 1)] = caption.contains(QStringLiteral("COM%1").arg(n));
    return enabled;
}

QString ComItemHint(const ComTableEntry& port)
{
    QString hint = port.device;
    // A description that merely repeats the device is dropped, so the name is not shown twice.
    if (!port.description.isEmpty() && port.description != port.device)
        hint += QStringLiteral(" - ") + port.description;
    // Which is the board's adapter and which a port of the machine itself.
    if (port.kind == ComPortKind::Adapter)
        hint += QCoreApplication::translate("PortList", " (USB-Adapter)");
    else if (port.kind == ComPortKind::BuiltIn)
        hint += QCoreApplication::translate("PortList", " (eingebauter Anschluss)");
    return hint;
}

}  // namespace lumetra
