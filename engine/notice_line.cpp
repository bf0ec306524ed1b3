/*
 * Words the notice line in German and puts its parts together. The fixed texts go through
 * QCoreApplication::translate under the context NoticeLine, so an installed translation can
 * replace them. Notice() settles on what to say about the port, then adds the other parts that
 * have text.
 */
#include "notice_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace lumetra {

namespace {

QString PortWithDevice(const QString& comName, const QString& device)
{
    // An unknown device, or one chosen by its own name, adds nothing, so the name stands alone.
    if (device.isEmpty() || device == comName)
        return comName;
    if (comName.isEmpty())
        return QDir::toNativeSeparators(device);
    // COM1 on /dev/ttyUSB0 becomes "COM1 (/dev/ttyUSB0)". Both values go into one arg() call, so a
    // percent marker inside the name is not replaced by the device.
    return QStringLiteral("%1 (%2)").arg(comName, QDir::toNativeSeparators(device));
}

}  // namespace

QString NoBoardNotice(const QString& comName, const QString& device)
{
    return QCoreApplication::translate("NoticeLine",
                                       "Auf %1 antwortet kein Interface, Kanal 1 ist simuliert: Platine "
                                       "angeschlossen und eingeschaltet, richtiger Eintrag im Menü „COM-Port“, "
                                       "Kabel fest?")
        .arg(PortWithDevice(comName, device));
}

QString BoardStartingNotice()
{
    return QCoreApplication::translate("NoticeLine", "Die Platine startet neu …");
}

QString RecRefusedNotice(const QString& comName, bool portProblemShown)
{
    // The short form leaves out that REC depends on nothing else: it names the port, while the
    // general form below does not use comName.
    if (portProblemShown)
        return QCoreApplication::translate("NoticeLine",
                                           "REC startet keine Messung, solange auf %1 kein Interface antwortet.")
            .arg(comName);
    return QCoreApplication::translate("NoticeLine", "REC startet keine Messung, solange kein Interface antwortet.");
}

QString SingleShotWithoutBoardNotice(const QString& comName)
{
    return QCoreApplication::translate("NoticeLine",
                                       "Die Einzelmessung lief, während auf %1 kein Interface antwortete: "
                                       "ihre Werte kommen nicht von der Platine.")
        .arg(comName);
}

QString ChoosePortNotice()
{
    return QCoreApplication::translate("NoticeLine",
                                       "Wählen Sie im Menü „COM-Port“ den Eintrag Ihrer Platine, oder „Simulation“ "
                                       "zum Ausprobieren.");
}

QString SpeechUnavailableNotice(const QString& reason)
{
    return QCoreApplication::translate("NoticeLine",
                                       "Sprachausgabe nicht verfügbar (%1). Alarme und Werte stehen weiter im Fenster.")
        .arg(reason);
}

QString Notice(const NoticeParts& parts)
{
    QStringList lines;
    if (parts.noPortChosen)
        lines << ChoosePortNotice();
    // The first match wins: the port's own problem, then a restarting board, then no board.
    // boardStarting alone says nothing, as it counts only while the link is missing.
    if (!parts.port.isEmpty())
        lines << parts.port;
    else if (parts.linkMissing && parts.boardStarting)
        lines << BoardStartingNotice();
    else if (parts.linkMissing)
        lines << NoBoardNotice(parts.comName, parts.device);
    // The order of this list is the order of the lines on screen.
    for (const QString& part : {parts.refusal, parts.trigger, parts.keeper, parts.speech, parts.setup})
        if (!part.isEmpty())
            lines << part;
    // With no lines this gives an empty string, and there is no trailing line break.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace lumetra
