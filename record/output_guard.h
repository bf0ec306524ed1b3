#pragma once
// The files a run writes never replace one that is there by chance: looked
// at before the port opens, so a refused run touches nothing.

#include <QString>

#include <optional>

namespace lumetra {

// Why `path` (given as --`option`) cannot be written to: it is a folder, or
// a file (or a link) is there already and `overwrite` was not given. Nothing
// when the run may write it.
std::optional<QString> OutputRefusal(const QString& path, const QString& option, bool overwrite);

}  // namespace lumetra
