#pragma once
// Refusals by permission bits and by a full disk, which only some users see:
// root passes every permission bit, and only root may mount a small
// filesystem to fill. CI runs the permission tests once more as an ordinary
// user (scripts/test-unprivileged.sh).

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

inline bool RunningAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// Skips a test whose refusal root would never meet.
#define SKIP_AS_ROOT()                                                                                   \
    do {                                                                                                 \
        if (RunningAsRoot())                                                                             \
            QSKIP("Permission bits do not stop root; scripts/test-unprivileged.sh runs this as nobody"); \
    } while (false)

// A tmpfs of `kib` KiB mounted on an empty folder for as long as it lives,
// to see what a full disk does. mounted() is false where this process may
// not mount (not root, or a container that forbids it).
class SmallFilesystem {
public:
    SmallFilesystem(const QString& folder, int kib) : folder_(folder)
    {
        if (!RunningAsRoot() || !QDir().mkpath(folder))
            return;
        mounted_ = QProcess::execute(QStringLiteral("mount"),
                                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                      QStringLiteral("size=%1k").arg(kib), QStringLiteral("lumetra-test"), folder})
                   == 0;
    }
    ~SmallFilesystem()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }

private:
    QString folder_;
    bool mounted_ = false;
};
