/*
 * Builds the sentences the recorder prints about ports, boards, calibration, triggers and run
 * files, picking each text by the codes in the values passed in. The port messages share
 * PortWithDevice for the name and OpenCause for the cause, where a flag decides whether advice to
 * start the recorder again is added. Several functions return an empty string when the value holds
 * nothing to report, so an empty result means there is no line to print. Nothing is printed here,
 * but OpenCause asks the file system for the device's group.
 */
#include "record_reasons.h"

#include "number_format.h"
#include "trigger_level.h"
#include "trigger_wait.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace lumetra {

namespace {

// Ends the messages after which the recorder stops; texts about a run that goes on must not carry
// it.
const QString Exits = QStringLiteral("The recorder exits.");

QString Port(const QString& portName, const QString& device)
{
    return PortWithDevice(portName, device);
}

// Why the device did not open, and what to do about it, without the port's name.
QString OpenCause(const PortReason& reason, bool exiting)
{
    const OpenFailure& f = reason.failure;
    // Stays empty during a run, when the recorder is still working and needs no new start.
    const QString again = exiting ? QStringLiteral(", then start the recorder again") : QString();
    // The cases are errno values; a number without a case of its own falls to the default, which
    // quotes the system's text.
    switch (f.systemError) {
    case EACCES:
    case EPERM: {
        // QFileInfo gives an empty group when it cannot find one out, and the advice then has to
        // do without a group name.
        const QString group = QFileInfo(f.device).group();
        if (group.isEmpty())
            return QStringLiteral("no permission. Join the group that owns the device, log out and in again%1.")
                .arg(again);
        // One argument fills both places marked %1, so a group dialout appears in the explanation
        // and again in the adduser command.
        return QStringLiteral("no permission. The device belongs to the group '%1': join it (sudo adduser $USER %1), "
                              "log out and in again%2.")
            .arg(group, again);
    }
    case EBUSY:
        // Tells as much as is known of the holder: nothing, the process number, or program and
        // number. The brackets around the whole choice are needed, as without them the advice to
        // start again would be joined to the last branch only.
        return (!reason.holder.known() ? QStringLiteral("another program is using it.")
                : reason.holder.program.isEmpty()
                    ? QStringLiteral("another program is using it (process %1).").arg(reason.holder.pid)
                    : QStringLiteral("another program is using it: %1 (process %2).")
                          .arg(reason.holder.program)
                          .arg(reason.holder.pid))
               + (exiting ? QStringLiteral(" Start the recorder again once that program has let go of it.")
                          : QString());
    case ENOENT:
    case ENODEV:
    case ENXIO:
        // The three missing-device errors read differently by moment: before a run the board may
        // not be connected yet, during one the device was there and has vanished.
        return exiting ? QStringLiteral("there is no such device. Connect the board and start the recorder again.")
                       : QStringLiteral("the device is gone.");
    default: {
        const QString text = f.systemText.isEmpty() ? QStringLiteral("an unknown error") : f.systemText;
        // Adds a full stop only if the system's text lacks one, because the callers put another
        // sentence right behind it.
        return text + (text.endsWith(u'.') ? QString() : QStringLiteral("."));
    }
    }
}

}  // namespace

QString PortWithDevice(const QString& portName, const QString& device)
{
    // Keeps a port that was named by its device from appearing twice, as in "/dev/ttyUSB0
    // (/dev/ttyUSB0)". If both names are empty the result is empty.
    if (device.isEmpty() || device == portName)
        return QDir::toNativeSeparators(portName);
    if (portName.isEmpty())
        return QDir::toNativeSeparators(device);
    return QStringLiteral("%1 (%2)").arg(portName, QDir::toNativeSeparators(device));
}

QString PortExitReason(const PortReason& reason)
{
    if (reason.code != PortReason::Code::OpenFailed)
        return QString();
    // The texts go in through a single arg call, so a percent sign followed by a digit in a device
    // name or system text is not taken for another place to fill.
    return QStringLiteral("Cannot open %1: %2 %3")
        .arg(Port(reason.comName, reason.failure.device), OpenCause(reason, true), Exits);
}

QString BoardRestartingLine(const QString& portName)
{
    return QStringLiteral("The board on %1 restarts as its port opens; waiting for it to answer.").arg(portName);
}

QString NoBoardExitReason(const QString& portName, const QString& device, const PortReason& reason)
{
    // A failure to open outranks the other causes. Its text takes the port from reason, not from
    // portName and device.
    if (reason.code == PortReason::Code::OpenFailed)
        return PortExitReason(reason);
    const QString port = Port(portName, device);
    if (reason.code == PortReason::Code::RepliesDelayed)
        return QStringLiteral("No board answers in time on %1: its adapter holds the replies back for about %2 ms. "
                              "Set the adapter's latency timer to 1 ms and start the recorder again. %3")
            .arg(port)
            .arg(reason.replyDelayMs)
            .arg(Exits);
    // Serves both None and Problem, so a Problem code gets this general advice and no text of its
    // own.
    return QStringLiteral("No board answers on %1: check that the board is connected and switched on, that this is "
                          "its port, and the cable. %2")
        .arg(port, Exits);
}

QString PortTroubleDuringRun(const PortReason& reason)
{
    switch (reason.code) {
    case PortReason::Code::OpenFailed:
        // Passing false drops the advice to start again. The device comes from the failure here,
        // while the delayed case below reads it from the reason itself.
        return QStringLiteral("%1: %2 The run goes on; its records are marked until the board answers again.")
            .arg(Port(reason.comName, reason.failure.device), OpenCause(reason, false));
    case PortReason::Code::RepliesDelayed:
        return QStringLiteral("The adapter of %1 holds the board's replies back for about %2 ms; records may be "
                              "marked. Set its latency timer to 1 ms.")
            .arg(Port(reason.comName, reason.device))
            .arg(reason.replyDelayMs);
    // Problem yields an empty string just as None does, so the caller gets no line for it.
    case PortReason::Code::Problem:
    case PortReason::Code::None:
        break;
    }
    return QString();
}

QString TriggerWaitLine(const TriggerSetting& trigger, Unit unitMenu, double calFactor, const SampleRecord& latest)
{
    const Unit shownUnit = ShownUnitOfChannel(trigger.channel, unitMenu);
    // The latest code is converted with the same unit that labels the level, so the two numbers in
    // the line can be compared directly.
    const double now = ShownValue(ChannelCode(latest, trigger.channel), calFactor, shownUnit);
    const QChar point = QLatin1Char('.');
    return QStringLiteral("waiting for CH%1 %2 %3, now %4")
        .arg(trigger.channel)
        .arg(trigger.condition == TriggerCondition::RisesAbove ? QLatin1Char('>') : QLatin1Char('<'))
        .arg(LevelText(trigger.level, shownUnit, point), LevelText(now, shownUnit, point));
}

QString CalibrationReason(const QString& path, const CalibrationLoad& load, bool named, double factor)
{
    QString cause;
    switch (load.trouble) {
    case CalibrationTrouble::Unreadable:
        cause = QStringLiteral("it cannot be read (%1)").arg(load.systemReason);
        break;
    case CalibrationTrouble::FirstLineTooLong:
        cause = QStringLiteral("its first line is too long (\"%1\")").arg(load.unusableText);
        break;
    case CalibrationTrouble::FirstLineEmpty:
        cause = QStringLiteral("its first line is empty");
        break;
    case CalibrationTrouble::FirstLineNotANumber:
        cause = QStringLiteral("its first line is not a number (\"%1\")").arg(load.unusableText);
        break;
    case CalibrationTrouble::None:
        // Leaves before the sentence is put together, so a file that loaded without trouble gives
        // an empty string.
        return QString();
    }
    // The path is made absolute so that a bare file name shows which folder was meant.
    const QString head = QStringLiteral("The calibration file %1 cannot be used: %2.")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), cause);
    // The factor argument plays no part here, since no run follows.
    if (named)
        return head + QStringLiteral(" Its first line must be the factor, for example 0.01965. ") + Exits;
    // The arg call belongs to the literal alone, as it binds tighter than the plus. A percent sign
    // in the path or in the text quoted from the file is therefore left as it is.
    return head + QStringLiteral(" The run uses the built-in factor %1.").arg(FormatFixed(factor, 5, QLatin1Char('.')));
}

QString NoJournalReason(RunKeeper::Slot slot, RunKeeper::SlotTrouble trouble, const QString& folder)
{
    const QString after = QStringLiteral(" The run is kept only in the files it writes.");
    const QString shown = QDir::toNativeSeparators(folder);
    // The trouble argument counts only for Failed; Busy is explained by the slot value alone.
    switch (slot) {
    case RunKeeper::Slot::Busy:
        return QStringLiteral("No run journal is kept: %1 other recordings hold every journal slot in %2.")
                   .arg(OwnJournalSlots)
                   .arg(shown)
               + after;
    case RunKeeper::Slot::Failed:
        return (trouble == RunKeeper::SlotTrouble::LockFile
                    ? QStringLiteral("No run journal is kept: no lock file can be made in %1.").arg(shown)
                    : QStringLiteral("No run journal is kept: the folder %1 cannot be made.").arg(shown))
               + after;
    // No journal wanted and a slot obtained are both no cause for a message.
    case RunKeeper::Slot::Off:
    case RunKeeper::Slot::Ours:
        break;
    }
    return QString();
}

QString JournalFailedDuringRun(const RunKeeper::JournalFailure& failure)
{
    // Brings its own space and brackets, so that nothing is left dangling when the system gave no
    // reason.
    const QString reason = failure.systemReason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(failure.systemReason);
    return QStringLiteral("The run journal %1 cannot be written%2. The run goes on in memory and is written to the "
                          "files named when it ends; what the journal holds so far stays there.")
        .arg(QDir::toNativeSeparators(failure.journal), reason);
}

QString FilingFailedReason(const RunKeeper::FilingFailure& failure, const QString& dataFolder)
{
    // Both texts keep a %1 of their own for the journal. It is filled before the sentence is
    // inserted below, so it cannot be mixed up with the outer %1, the kept folder.
    const QString where = failure.setAside
        ? QStringLiteral("it stays as %1, where the window still lists it.")
        : QStringLiteral("it stays in %1, and until it is filed new runs there are kept only in memory.");
    return QStringLiteral("The run cannot be filed in %1: %2 Make sure that %3 may be written (no file named %4 in "
                          "the way) and has room.")
        .arg(QDir::toNativeSeparators(failure.keptFolder), where.arg(QDir::toNativeSeparators(failure.journal)),
             QDir::toNativeSeparators(dataFolder), KeptRunsFolderName);
}

QString FileNotWrittenReason(const QString& option, const QString& path, const Outcome& failed)
{
    const QString reason = failed.systemReason().isEmpty() ? QStringLiteral("the system gives no reason")
                                                           : failed.systemReason();
    // The option is expected without its dashes: "csv" is printed as --csv.
    return QStringLiteral("Cannot write --%1 %2: %3. The run stays among the kept runs.")
        .arg(option, QDir::toNativeSeparators(path), reason);
}

QString TriggerRefusal(const TriggerFault& fault)
{
    using Code = TriggerFault::Code;
    const QChar point = QLatin1Char('.');
    const QString channel = QStringLiteral("CH%1").arg(fault.channel);
    // Formatted ahead of the switch for the cases that quote it; LevelNotNumber leaves it out of
    // its text.
    const QString level = LevelText(fault.level, fault.shownUnit, point);
    const QString never = QStringLiteral("The trigger would never fire: ");
    switch (fault.code) {
    case Code::Channel:
        return QStringLiteral("The trigger's channel must be CH1, CH2, CH3 or CH4.");
    case Code::LevelNotNumber:
        return QStringLiteral("The trigger's level must be a number.");
    case Code::Hysteresis:
        return QStringLiteral("--hysteresis takes 0 to %1 steps, not %2.").arg(MaxHysteresisSteps).arg(fault.hysteresisSteps);
    case Code::NoPreTrigger:
        // In this case limit is the number of records in the run.
        return QStringLiteral("A run of %1 records can have no --pretrigger.").arg(fault.limit);
    case Code::PreTrigger:
        // Here limit is the largest value allowed instead: with --count 100 it is 99.
        return QStringLiteral("--pretrigger takes 0 to %1 records for this run (one less than --count).").arg(fault.limit);
    case Code::Delay:
        return QStringLiteral("--trigger-delay takes 0 to %1 seconds.").arg(MaxTriggerDelaySeconds);
    case Code::Factor:
        return QStringLiteral("No trigger level can be placed with the calibration factor %1.")
            .arg(FormatFixed(fault.calFactor, 5, point));
    case Code::BeyondRange:
        // The end is the channel's extreme on the side the trigger waits for: the highest reading
        // for a rising trigger, the lowest for a falling one.
        return never
            + QStringLiteral("%1 reads %2 %3.")
                  .arg(channel, fault.rises ? QStringLiteral("at most") : QStringLiteral("at least"),
                       LevelText(fault.end, fault.shownUnit, point));
    case Code::NeverOtherSide:
        // Firing takes a crossing, so a rising trigger needs readings below its level first. One
        // that can never be below has nothing to cross.
        return never
            + QStringLiteral("%1 is never %2 %3.").arg(channel, fault.rises ? QStringLiteral("below") : QStringLiteral("above"), level);
    case Code::HysteresisTooWide: {
        const QString steps = fault.hysteresisSteps == 1 ? QStringLiteral("1 step")
                                                         : QStringLiteral("%1 steps").arg(fault.hysteresisSteps);
        // The words turn with the direction. A rising trigger has to fall below the level by the
        // hysteresis first, so a higher level gives it room; a falling one needs a lower level.
        return never
            + QStringLiteral("%1 cannot %2 the hysteresis of %3 %4 %5. Choose a %6 level or a smaller --hysteresis.")
                  .arg(channel, fault.rises ? QStringLiteral("fall") : QStringLiteral("rise"), steps,
                       fault.rises ? QStringLiteral("below") : QStringLiteral("above"), level,
                       fault.rises ? QStringLiteral("higher") : QStringLiteral("lower"));
    }
    }
    return QString();
}

QString TriggeredLine(int preTriggerKept, int preTriggerAsked)
{
    // Must be tested first: with none asked for and none kept, the next test would also match and
    // report missing records.
    if (preTriggerKept >= preTriggerAsked)
        return preTriggerAsked > 0
            ? QStringLiteral("Triggered: the run begins with the %1 records from before the trigger.").arg(preTriggerAsked)
            : QStringLiteral("Triggered: the run begins.");
    if (preTriggerKept <= 0)
        return QStringLiteral("Triggered before any record from before it was taken: the run begins without them "
                              "(%1 asked for).")
            .arg(preTriggerAsked);
    // Left for a part of the records, for example 3 kept of 10 asked for; the 3 is printed twice.
    return QStringLiteral("Triggered after %1 of the %2 records asked for from before it: the run begins with these %1.")
        .arg(preTriggerKept)
        .arg(preTriggerAsked);
}

}  // namespace lumetra
