#pragma once
// Where Lumetra's file dialogs start (the main window's and the run view's): in the folder a file of the same
// kind was last chosen in, kept in the user's settings (QSettings "Lumetra",
// group "Ordner"), else in the documents folder, else at home; with a name made
// from the run's name or date.

#include <QString>

namespace lumetra {

enum class FileKind { DataFile, Export, Picture, Pdf, Setup };

QString LastFolder(FileKind kind);
// Notes the folder of a file the user chose in a dialog of `kind`.
void RememberFolder(FileKind kind, const QString& chosenPath);
// LastFolder(kind) joined with `baseName` and `suffix` ("csv", no dot).
QString SuggestedPath(FileKind kind, const QString& baseName, const QString& suffix);

}  // namespace lumetra
