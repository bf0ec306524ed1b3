// The window driver: naming a run and marking records.
#include "window_driver.h"

#include "fake_prompts.h"
#include "form1.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

using Part = WindowDriver::Part;

// Pops the menu up before reading the item, because popup() emits aboutToShow and whatever the
// window updates on that signal must be in place first. The menu is hidden again before trigger(),
// which runs the handler at once, so the dialog does not open over a popup.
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

std::optional<lumetra::RunLabel> WindowDriver::shownLabel()
{
    FakePrompts& answers = prompts();
    if (!answers.labelAnswers.isEmpty() || answers.cancelLabel)
        qFatal("WindowDriver: shownLabel leaves the dialog unchanged; answers are queued");
    const qsizetype before = answers.labelShown.size();
    if (!nameRun())
        return std::nullopt;
    // Exactly one new entry proves that this call opened the dialog; without the check, last()
    // could return the label of an earlier one.
    if (answers.labelShown.size() != before + 1)
        qFatal("WindowDriver: \"Messung benennen\" opened no naming dialog");
    return answers.labelShown.last();
}

void WindowDriver::pressMarkerKey()
{
    // With no focus widget the key goes to the window itself.
    QWidget* focus = form_->focusWidget() ? form_->focusWidget() : form_;
    QTest::keyClick(focus, Qt::Key_M);
}

void WindowDriver::pressMarkerAccelerator()
{
    QWidget* focus = form_->focusWidget() ? form_->focusWidget() : form_;
    QTest::keyClick(focus, Qt::Key_M, Qt::AltModifier);
}

void WindowDriver::clickMarkerButton()
{
    QTest::mouseClick(widget(Part::MarkerButton), Qt::LeftButton);
}

void WindowDriver::typeMarkerText(const QString& text, TextEnd end)
{
    auto* line = qobject_cast<QLineEdit*>(widget(Part::MarkerTextLine));
    if (!line)
        qFatal("WindowDriver: the marker's text is not a line edit");
    // Typed at the cursor: text already in the line is not cleared first.
    QTest::keyClicks(line, text);
    if (end != TextEnd::None)
        QTest::keyClick(line, end == TextEnd::Return ? Qt::Key_Return : Qt::Key_Escape);
}
