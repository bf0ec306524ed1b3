#pragma once
// The window's pictures, drawn by the program itself.

#include <QColor>
#include <QPixmap>

namespace lumetra::pictures {

QPixmap MorseOperator();              // 113 x 89: an operator at a Morse key
QPixmap MinimalCircuit();             // 324 x 175: the minimal interface circuit
QPixmap Lamp(const QColor& colour);   // 19 x 17 indicator lamp
QPixmap SingleShotGlyph();            // 24 x 24: magenta zig-zag arrow on black
QPixmap WindowIcon();                 // 24 x 24

}  // namespace lumetra::pictures
