/*
 * Creates the labels for changing texts and updates them. Plain text format keeps characters such
 * as "<" in a name from being read as markup.
 */
#include "readout_label.h"

#include <QLabel>

namespace lumetra {

QLabel* ReadoutLabel(QWidget* parent, const QString& objectName, const QString& accessibleName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAccessibleName(accessibleName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void SetReadoutText(QLabel* label, const QString& text)
{
    label->setText(text);
    // Set with each new text, as the accessible name stays fixed.
    label->setAccessibleDescription(text);
}

}  // namespace lumetra
