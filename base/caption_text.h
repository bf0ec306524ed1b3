#pragma once
// Menu captions as a message quotes them. A caption carries its accelerator
// as "&" ("&Letzte Messungen"); quoted in a sentence the user reads it
// without one ("Letzte Messungen"). The captions that messages quote live
// here, so the menu and the message name an item alike.

#include <QString>

namespace lumetra {

// The kept runs' menu under "&Datei", in the language in force.
QString RecentRunsCaption();

// `caption` without its accelerator mark: a single "&" goes, "&&" (a literal
// ampersand) becomes "&". "Messdaten ö&ffnen…" -> "Messdaten öffnen…".
QString CaptionInText(const QString& caption);

}  // namespace lumetra
