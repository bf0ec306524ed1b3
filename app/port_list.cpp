/*
 * Joins port names into a caption and decides which COM items to enable by searching that
 * caption's text.
 */
#include "port_list.h"

#include "com_names.h"

namespace lumetra {

QString PortListCaption(const QStringList& portNames)
{
    return QStringLiteral("Verfügbare Ports: ") + JoinPortNames(portNames);
}

std::array<bool, 8> ComItemsEnabledBy(const QString& caption)
{
    std::array<bool, 8> enabled{};
    for (int n = 1; n <= 8; ++n)
        enabled[static_cast<std::size_t>(n - 1)] = caption.contains(QStringLiteral("COM%1").arg(n));
    return enabled;
}

QString ComItemHint(const ComTableEntry& port)
{
    // A description that only repeats the device name is dropped, or the hint would show it twice.
    if (port.description.isEmpty() || port.description == port.device)
        return port.device;
    return port.device + QStringLiteral(" - ") + port.description;
}

}  // namespace lumetra
