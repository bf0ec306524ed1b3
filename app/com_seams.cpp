#include "com_seams.h"

#include "port_list.h"
#include "qt_serial_line.h"

void UseComTable(FormSeams& seams, const lumetra::ComTable& table)
{
    seams.makeSerialLine = [table] { return std::make_unique<lumetra::QtSerialLine>(table); };
    seams.systemPortNames = [table] { return lumetra::AvailableComNames(table); };
    for (std::size_t i = 0; i < table.size(); ++i)
        seams.comHints[i] = lumetra::ComItemHint(table[i]);
}
