/*
 * Turns the argument list into a StartOptions without printing or exiting; the caller writes the
 * texts and ends the program when exitNow is set. It uses the parser's parse() rather than
 * process(), which would need an application object and would exit by itself. Checks run in a
 * fixed order, syntax, help, version, setup file and then devices, and the first one that settles
 * the outcome returns.
 */
#include "start_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Registering and looking up the options both go through this name, so they cannot drift apart.
QString ComOptionName(int n)
{
    return QStringLiteral("com%1").arg(n);
}

// Qt names the program in the usage line only once an application object
// exists, which it does not yet here.
QString WithProgramName(QString help, const QString& program)
{
    // Only the first line is replaced, giving for example "Usage: lumetra [options]
    // [FILE.lumetra]". Help that does not begin with "Usage: " or has no line break, where the
    // index is -1, is returned unchanged.
    const qsizetype end = help.indexOf(u'\n');
    if (help.startsWith(QLatin1String("Usage: ")) && end > 0)
        help.replace(0, end, QStringLiteral("Usage: %1 [options] [FILE.lumetra]").arg(program));
    return help;
}

}  // namespace

QString LumetraVersion()
{
    return QStringLiteral(LUMETRA_VERSION);
}

StartOptions ParseStartOptions(const QStringList& arguments)
{
    // Only the file name is kept for the messages: /usr/bin/lumetra becomes lumetra.
    const QString program = arguments.isEmpty() ? QStringLiteral("lumetra") : QFileInfo(arguments.first()).fileName();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Live display, data logger and alarm monitor for a four-channel 8-bit\n"
        "converter board on a serial port.\n"
        "\n"
        "COM1 to COM8 in the COM-Port menu open the devices that --comN or the\n"
        "variable LUMETRA_COMn name (the option wins). On Linux every other COM item\n"
        "is the next serial port the system reports: USB and ACM adapters first,\n"
        "then the built-in ports, each in name order.\n"
        "\n"
        "FILE.lumetra is a setup (Datei > Einstellungen speichern): the window\n"
        "opens with its interval, record count, unit, trigger, alarms and port.\n"
        "\n"
        "To record a run without a window (no display needed): lumetra record;\n"
        "see lumetra record --help."));
    // Declared by hand instead of with addHelpOption(), which would also add --help-all.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    parser.addOption(help);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE.lumetra"), QStringLiteral("A setup to open the window with."),
                                 QStringLiteral("[FILE.lumetra]"));
    for (int n = 1; n <= lumetra::ComCount; ++n)
        parser.addOption(QCommandLineOption(
            ComOptionName(n),
            QStringLiteral("The device COM%1 opens, for example /dev/ttyUSB0.").arg(n),
            QStringLiteral("DEVICE")));

    StartOptions options;
    // Returns a copy of the options marked as refused, so a caller of this lambda can return it
    // directly.
    auto refuse = [&](const QString& why) {
        options.exitNow = true;
        options.exitCode = 1;
        options.standardError = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, why);
        return options;
    };

    // parse() skips the first entry as the program's name, so an empty list gets one.
    if (!parser.parse(arguments.isEmpty() ? QStringList{program} : arguments))
        return refuse(parser.errorText());
    // Help is answered before files are checked, so --help with a wrong file name still prints it;
    // an unknown option has already been refused above.
    if (parser.isSet(help)) {
        options.exitNow = true;
        options.standardOutput = WithProgramName(parser.helpText(), program);
        return options;
    }
    if (parser.isSet(version)) {
        options.exitNow = true;
        options.standardOutput = QStringLiteral("Lumetra %1\n").arg(LumetraVersion());
        return options;
    }
    const QStringList files = parser.positionalArguments();
    // Names are checked before they are counted: a.lumetra with b.txt is refused because of b.txt,
    // not for being two files. Whether the file exists is not checked here.
    for (const QString& file : files)
        if (!file.endsWith(QStringLiteral(".lumetra"), Qt::CaseInsensitive))
            return refuse(QStringLiteral("Unexpected argument '%1' (a setup file's name ends in .lumetra).").arg(file));
    if (files.size() > 1)
        return refuse(QStringLiteral("One setup file at a time, not '%1' and '%2'.").arg(files[0], files[1]));
    if (!files.isEmpty())
        options.setupFile = files.first();
    for (int n = 1; n <= lumetra::ComCount; ++n) {
        if (!parser.isSet(ComOptionName(n)))
            continue;
        // When an option is given more than once, value() returns the last one. Writing --com3=
        // sets the option with an empty value and is refused, while a valid --com3 fills index 2.
        const QString device = parser.value(ComOptionName(n));
        if (device.isEmpty())
            return refuse(QStringLiteral("--%1 needs a device.").arg(ComOptionName(n)));
        options.comDevices[std::size_t(n - 1)] = device;
    }
    return options;
}
