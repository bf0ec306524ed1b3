/*
 * Runs the recorder as a console program. The command line is read first, so help and usage errors
 * end without an application object. Otherwise the port, the journal folder and the output
 * function are gathered in RecorderSeams and handed to the Recorder. Stop and marker requests
 * reach it as Qt signals, and its finished() signal carries the exit code out of the event loop.
 */
#include "record_main.h"

#include "com_table.h"
#include "number_format.h"
#include "qt_serial_line.h"
#include "record_options.h"
#include "recorder.h"
#include "run_keeper.h"
#include "marker_requests.h"
#include "stop_signals.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace lumetra {

namespace {

bool StandardErrorIsTerminal()
{
#ifdef Q_OS_UNIX
    return ::isatty(STDERR_FILENO) == 1;
#elif defined(Q_OS_WIN)
    return ::_isatty(_fileno(stderr)) != 0;
#else
    return false;
#endif
}

void WriteError(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

bool IsRecordCommand(int argc, char* argv[])
{
    return argc >= 2 && std::strcmp(argv[1], "record") == 0;
}

int RecordMain(int argc, char* argv[])
{
    // Decoded by hand, since QCoreApplication::arguments() needs an application object and none
    // exists yet.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const RecordCommandLine line = ParseRecordOptions(arguments);
    if (line.exitNow) {
        std::fputs(line.standardOutput.toLocal8Bit().constData(), stdout);
        WriteError(line.standardError);
        return line.exitCode;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMETRA_VERSION));

    RecorderSeams seams;
    if (line.options.com > 0) {
        // The window's own table: LUMETRA_COMn, else the system's ports in its order.
        auto table = std::make_shared<LiveComTable>(NamedComDevices());
        table->refresh();
        // The lambda shares ownership of the table, which therefore outlives this block for as
        // long as the recorder may ask for a line.
        seams.makeSerialLine = [table] { return std::make_unique<QtSerialLine>(table->table()); };
        seams.portName = QStringLiteral("COM%1").arg(line.options.com);
    } else {
        seams.makeSerialLine = [] { return std::make_unique<QtSerialLine>(); };
        seams.portName = line.options.port;
    }
    seams.journalFolder = RunJournalFolder();  // after the application name is set
    seams.writeError = WriteError;
    seams.terminal = StandardErrorIsTerminal();
    seams.separator = SystemDecimalSeparator();

    // Declared after `app`, so it is destroyed before it. The seams are moved from here and must
    // not be used below.
    Recorder recorder(line.options, std::move(seams));
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopAsked, &recorder, &Recorder::stop);
    // Needs `app` to exist already: its socket notifiers work through the application's event
    // dispatcher.
    MarkerRequests markerRequests;
    QObject::connect(&markerRequests, &MarkerRequests::markerAsked, &recorder, &Recorder::mark);
    // The code given to exit() is what exec() returns, and so what the process ends with.
    QObject::connect(&recorder, &Recorder::finished, &app, [](int code) { QCoreApplication::exit(code); });
    recorder.start();
    return QCoreApplication::exec();
}

}  // namespace lumetra
