// The window driver: naming a run and marking records.
#include "window_driver.h"

#include "form1.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

using Part = WindowDriver::Part;

bool WindowDriver::nameRun()
{
    auto* menu = form_->findChild<QMenu*>(QStringLiteral("MenuItem1"));
    if (!menu)
        qFatal("WindowDriver: the window has no menu named MenuItem1");
    menu->popup(form_->mapToGlobal(QPoint(8, 8)));
    QAction* item = action(Part::NameRunItem);
    const bool enabled = item->isEnabled();
    menu->hide();
    if (enabled)
        item->trigger();
    return enabled;
}

void WindowDriver::pressMarkerKey()
{
    QWidget* focus = form_->focusWidget() ? form_->focusWidget() : form_;
    QTest::keyClick(focus, Qt::Key_M);
}

void WindowDriver::clickMarkerButton()
{
    QTest::mouseClick(widget(Part::MarkerButton), Qt::LeftButton);
}

void WindowDriver::typeMarkerText(const QString& text, bool confirm)
{
    auto* line = qobject_cast<QLineEdit*>(widget(Part::MarkerTextLine));
    if (!line)
        qFatal("WindowDriver: the marker's text is not a line edit");
    QTest::keyClicks(line, text);
    QTest::keyClick(line, confirm ? Qt::Key_Return : Qt::Key_Escape);
}
