#pragma once
// The command line, read before the window or any display exists: --help and
// --version answer and end the program; --com1 DEVICE .. --com8 DEVICE name
// the device behind a COM item, over the variable LUMETRA_COMn; a file whose
// name ends in .lumetra is a setup the window opens once it is shown.

#include "com_table.h"

#include <QString>
#include <QStringList>

struct StartOptions {
    lumetra::NamedDevices comDevices;  // --comN's device at index n-1; empty where not given
    QString setupFile;                 // FILE.lumetra; empty: the window starts as always
    bool exitNow = false;              // answered (or refused): end without a window
    int exitCode = 0;                  // 0 after --help or --version, 1 for a wrong command line
    QString standardOutput;            // what to print on standard output before ending
    QString standardError;             // why the command line was refused
};

// `arguments` as the program received them, the program's path first.
StartOptions ParseStartOptions(const QStringList& arguments);

// Lumetra's version, as --version shows it.
QString LumetraVersion();
