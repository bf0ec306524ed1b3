#pragma once
// Writing a file whole: the one way the program replaces a file. QSaveFile
// writes a temporary beside the target; the target is replaced only when every
// write and the commit succeeded, so a failure never leaves half a file where
// a good one was.

#include "outcome.h"

#include <QSaveFile>
#include <QString>

#include <functional>

namespace lumetra {

// Opens `path`, lets `write` fill it (write returns false when a write came
// short) and commits. A failure's text to show is "Cannot write <path>:
// <reason>", the reason being the system's (after a failed write the commit
// discards the temporary and keeps the real one, e.g. no space left). An
// empty path is refused before anything is opened.
Outcome WriteWholeFile(const QString& path, const std::function<bool(QSaveFile&)>& write);

}  // namespace lumetra
