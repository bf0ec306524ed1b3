/*
 * Looks up a serial device's USB vendor and product numbers and matches them against one table of
 * known boards. The reset question and the display text both go through that match, so a further
 * row for an existing board value reaches both. Numbers that fit no row give UsbBoard::None, which
 * means no reset is expected and the hint stays empty.
 */
#include "usb_board.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace lumetra {

namespace {

struct KnownId {
    quint16 vendor;
    quint16 product;
    UsbBoard board;
};

constexpr KnownId KnownIds[] = {
    {0x2341, 0x0043, UsbBoard::ArduinoUno},
    {0x1a86, 0x7523, UsbBoard::Ch340},
    {0x0403, 0x6001, UsbBoard::Ftdi},
};

QString Hex4(quint16 value)
{
    // Pads with zeros to four digits in base 16, so 0x43 becomes "0043".
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

}  // namespace

UsbBoard UsbBoardOf(const UsbId& id)
{
    // Vendor and product must both match; a vendor's other products stay unknown.
    for (const KnownId& known : KnownIds)
        if (known.vendor == id.vendor && known.product == id.product)
            return known.board;
    return UsbBoard::None;
}

bool ResetsWhenOpened(UsbBoard board)
{
    return board != UsbBoard::None;
}

QString UsbBoardHint(const UsbId& id)
{
    QString board;
    switch (UsbBoardOf(id)) {
    case UsbBoard::None:
        return QString();
    case UsbBoard::ArduinoUno:
        board = QCoreApplication::translate("UsbBoard", "Arduino Uno");
        break;
    case UsbBoard::Ch340:
        board = QCoreApplication::translate("UsbBoard", "Arduino Nano oder Nachbau mit CH340");
        break;
    case UsbBoard::Ftdi:
        board = QCoreApplication::translate("UsbBoard", "Arduino Nano mit FTDI-Chip oder FTDI-Adapter");
        break;
    }
    return QStringLiteral("%1 (USB %2:%3)").arg(board, Hex4(id.vendor), Hex4(id.product));
}

UsbId UsbIdOfDevice(const QString& device)
{
    const QString canonical = QFileInfo(device).canonicalFilePath();
    // The port list is compared by system location, so a link has to be resolved to its device
    // node first; a name that resolves to nothing is compared as given.
    const QString location = canonical.isEmpty() ? device : canonical;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        if (info.systemLocation() != location)
            continue;
        UsbId id;
        if (info.hasVendorIdentifier())
            id.vendor = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            id.product = info.productIdentifier();
        return id;
    }
    return {};
}

}  // namespace lumetra
