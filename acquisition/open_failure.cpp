/*
 * Finds out why a serial device did not open and turns the cause into German text for the user.
 * One step maps the device's state to an errno code, which the caller stores in an OpenFailure;
 * the notice later picks its wording by that code. Separately, the lock files are searched for the
 * process holding the device, and the resulting text is passed to the notice as its holder.
 * Nothing is kept between calls, so each answer reflects the file system at that moment.
 */
#include "open_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(OpenFailure)
};

}  // namespace

int OpenFailureCause(const QString& device, bool permissionReported)
{
#ifdef Q_OS_UNIX
    // Must come before the access check: access() on a missing path fails with ENOENT, not EACCES,
    // and would fall through to the busy test.
    if (!QFileInfo::exists(device))
        return ENOENT;
    // errno means something only after access() has failed, hence the order of the two conditions.
    // A failure other than EACCES goes on to the last line.
    if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0 && errno == EACCES)
        return EACCES;
    return permissionReported ? EBUSY : 0;
#else
    // Windows names ports, not files; a port another program has open is
    // refused as a permission error.
    Q_UNUSED(device);
    return permissionReported ? EBUSY : 0;
#endif
}

LockOwner LockOwnerOf(const QString& device)
{
#ifdef Q_OS_UNIX
    // The serial port object locks a device by a file "LCK..<name>" in the
    // first of the usual lock folders it may write to; the name is the path
    // as opened, without "/dev/", with '/' turned into '_'. Another program
    // may have opened the same device by its own path.
    auto lockName = [](QString path) {
        if (path.startsWith(QLatin1String("/dev/")))
            path = path.mid(5);
        return path.replace(u'/', u'_');
    };
    // For "/dev/serial/by-id/x" linking to /dev/ttyUSB0 the candidates are "serial_by-id_x" and
    // "ttyUSB0"; opened as /dev/ttyUSB0, both names agree and only one is kept.
    QStringList candidates{lockName(device)};
    const QString canonical = QFileInfo(device).canonicalFilePath();
    if (!canonical.isEmpty() && !candidates.contains(lockName(canonical)))
        candidates << lockName(canonical);
    const char* folders[] = {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp",
                             "/var/tmp", "/var/lock/lockdev", "/run/lock"};
    for (const char* folder : folders) {
        for (const QString& candidate : candidates) {
            const QString path = QString::fromLatin1(folder) + QStringLiteral("/LCK..") + candidate;
            if (!QFileInfo::exists(path))
                continue;
            qint64 pid = 0;
            QString host;
            QString program;
            // Only constructed to read the file's contents; without a lock call it takes nothing.
            // An unreadable file or one without a positive pid does not end the search.
            QLockFile lock(path);
            if (!lock.getLockInfo(&pid, &host, &program) || pid <= 0)
                continue;
            return LockOwner{program, pid};
        }
    }
    return LockOwner{};
#else
    Q_UNUSED(device);
    return LockOwner{};
#endif
}

QString LockHolderText(const LockOwner& owner)
{
    if (!owner.known())
        return QString();
    return owner.program.isEmpty() ? Texts::tr("Prozess %1").arg(owner.pid)
                                   : Texts::tr("%1 (Prozess %2)").arg(owner.program).arg(owner.pid);
}

QString LockHolder(const QString& device)
{
    return LockHolderText(LockOwnerOf(device));
}

QString OpenFailureNotice(const QString& comName, const OpenFailure& failure, const QString& holder)
{
    if (!failure.failed())
        return QString();
    // The two-argument arg() fills both places in one pass, so a percent sign in the name is not
    // taken for a placeholder.
    const QString head = comName.isEmpty() || comName == failure.device
        ? Texts::tr("%1 kann nicht geöffnet werden: ").arg(failure.device)
        : Texts::tr("%1 (%2) kann nicht geöffnet werden: ").arg(comName, failure.device);
    switch (failure.systemError) {
    case EACCES:
    case EPERM: {
        const QString group = QFileInfo(failure.device).group();
        // Empty where the system has no file groups or the lookup fails, so the text then names no
        // group.
        if (group.isEmpty())
            return head
                + Texts::tr(
                       "Keine Berechtigung. Treten Sie der Gruppe bei, der das Gerät gehört, und "
                       "melden Sie sich danach ab und wieder an.");
        return head
            + Texts::tr(
                  "Keine Berechtigung. Das Gerät gehört der Gruppe „%1“: Treten Sie ihr bei "
                  "(sudo adduser $USER %1) und melden Sie sich danach ab und wieder an.")
                  .arg(group);
    }
    case EBUSY:
        return head
            + (holder.isEmpty() ? Texts::tr("Ein anderes Programm benutzt es.")
                                : Texts::tr("Ein anderes Programm benutzt es: %1.").arg(holder))
            + Texts::tr(" Lumetra öffnet es, sobald das Programm es freigibt.");
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return head + Texts::tr("Das Gerät ist nicht vorhanden. Lumetra öffnet es, sobald es angeschlossen ist.");
    // Also reached with code 0, where the system's own text is all there is; a full stop is added
    // only if it lacks one.
    default: {
        const QString text = failure.systemText.isEmpty() ? Texts::tr("Unbekannter Fehler") : failure.systemText;
        return head + text + (text.endsWith(u'.') ? QString() : QStringLiteral("."));
    }
    }
}

}  // namespace lumetra
