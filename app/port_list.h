#pragma once
// The port-list text of the start screen and which COM items it enables.

#include <QString>
#include <QStringList>

#include <array>

namespace lumetra {

// "Verfügbare Ports: " followed by the comma-joined names.
QString PortListCaption(const QStringList& portNames);

// Item N-1 is enabled when "COM" followed by the digit N occurs anywhere in
// the caption (a plain substring test: a listed COM10 also enables COM1).
std::array<bool, 8> ComItemsEnabledBy(const QString& caption);

}  // namespace lumetra
