#include "com_seams.h"

#include "port_list.h"
#include "qt_serial_line.h"
#include "usb_board.h"

namespace {

std::array<QString, lumetra::ComCount> Hints(const lumetra::ComTable& table)
{
    std::array<QString, lumetra::ComCount> hints;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A board Lumetra knows by its USB identifiers is named after the device.
        const QString board = lumetra::UsbBoardHint(table[i].usbId);
        hints[i] = lumetra::ComItemHint(table[i]);
        if (!board.isEmpty() && !hints[i].isEmpty())
            hints[i] += QStringLiteral(" · ") + board;
    }
    return hints;
}

std::array<QString, lumetra::ComCount> Devices(const lumetra::ComTable& table)
{
    std::array<QString, lumetra::ComCount> devices;
    for (std::size_t i = 0; i < table.size(); ++i)
        devices[i] = table[i].device;
    return devices;
}

}  // namespace

void UseComTable(FormSeams& seams, const lumetra::ComTable& table)
{
    seams.makeSerialLine = [table] { return std::make_unique<lumetra::QtSerialLine>(table); };
    seams.systemPortNames = [table] { return lumetra::AvailableComNames(table); };
    seams.comHints = [table] { return Hints(table); };
    seams.comDevices = [table] { return Devices(table); };
}

void UseLiveComTable(FormSeams& seams, std::shared_ptr<lumetra::LiveComTable> table)
{
    // A COM number never changes its device once given, so the line may keep
    // the table as it is when the line is made.
    seams.makeSerialLine = [table] { return std::make_unique<lumetra::QtSerialLine>(table->table()); };
    seams.systemPortNames = [table] {
        table->refresh();
        return table->availableNames();
    };
    seams.comHints = [table] { return Hints(table->table()); };
    seams.comDevices = [table] { return Devices(table->table()); };
}
