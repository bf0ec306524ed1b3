#pragma once
// The program's icon: a red sine over a dotted zero line on light yellow, in
// a black frame. Needs Qt Gui only (no application object), so the build can
// draw the installed icon sizes with it too.

#include <QImage>

namespace lumetra {

// The icon drawn at size x size pixels; 24 is the window icon's own size and
// every other size is the same drawing scaled.
QImage DrawWindowIcon(int size);

}  // namespace lumetra
