#pragma once
// The port-list text of the start screen, which COM items it enables, and
// the hints that tell what each COM item opens.

#include "com_table.h"

#include <QString>
#include <QStringList>

#include <array>

namespace lumetra {

// "Verfügbare Ports: " followed by the comma-joined names.
QString PortListCaption(const QStringList& portNames);

// Item N-1 is enabled when "COM" followed by the digit N occurs anywhere in
// the caption (a plain substring test: a listed COM10 also enables COM1).
std::array<bool, 8> ComItemsEnabledBy(const QString& caption);

// A COM item's hint: the device it opens, with the system's description of it
// when there is one, and whether it is an adapter or a port built into the
// machine ("/dev/ttyUSB0 - FT232R USB UART (USB-Adapter)"); empty when the
// item stands for no device.
QString ComItemHint(const ComTableEntry& port);

}  // namespace lumetra
