#pragma once
// The run view's labels whose text changes (readouts, statistics lines,
// notes): they wrap rather than widen the window, the text can be selected
// and copied, and a screen reader finds the text as the label's description
// while its name says what it is.

#include <QString>

class QLabel;
class QWidget;

namespace lumetra {

QLabel* ReadoutLabel(QWidget* parent, const QString& objectName, const QString& accessibleName);
// Shows `text` and gives it to screen readers.
void SetReadoutText(QLabel* label, const QString& text);

}  // namespace lumetra
