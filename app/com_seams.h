#pragma once
// The window's port seams: the port list it shows, the serial line that opens
// COMn as the table's device, and each COM item's hint.

#include "com_table.h"
#include "form1.h"

#include <memory>

// A table that stays as it is (tests, benchmarks).
void UseComTable(FormSeams& seams, const lumetra::ComTable& table);

// The table read again each time the window asks for the port list (the COM
// menu opening); the lines made open the device COMn has at that moment.
void UseLiveComTable(FormSeams& seams, std::shared_ptr<lumetra::LiveComTable> table);
