#pragma once
// The window's port seams for a fixed COM table: the port list it shows, the
// serial line that opens COMn as the table's device, and each COM item's hint.

#include "com_table.h"
#include "form1.h"

void UseComTable(FormSeams& seams, const lumetra::ComTable& table);
