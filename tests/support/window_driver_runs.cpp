// The window driver: kept runs, data files and the run view.
#include "window_driver.h"

#include "fake_prompts.h"
#include "form1.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

using Part = WindowDriver::Part;

// ---- kept runs, data files, the run view

namespace {

QMenu* FileMenu(TForm1& form)
{
    auto* menu = form.findChild<QMenu*>(QStringLiteral("MenuItem1"));
    if (!menu)
        qFatal("WindowDriver: the window has no menu named MenuItem1");
    return menu;
}

QMenu* RecentRunsMenu(TForm1& form)
{
    auto* menu = form.findChild<QMenu*>(QStringLiteral("RecentRunsMenu"));
    if (!menu)
        qFatal("WindowDriver: the window has no menu named RecentRunsMenu");
    return menu;
}

}  // namespace

// Opens both menus, copies the entries into plain values while they are up, then closes the
// submenu before its parent. The copies stay valid if the menu is filled anew later.
QList<WindowDriver::MenuEntry> WindowDriver::recentRunsMenu()
{
    QMenu* file = FileMenu(*form_);
    QMenu* menu = RecentRunsMenu(*form_);
    // The file menu must be up first: the submenu's place is taken from the geometry of its entry
    // there.
    file->popup(form_->mapToGlobal(QPoint(8, 8)));
    // Where the pointer resting on its entry would open it.
    menu->popup(file->mapToGlobal(file->actionGeometry(menu->menuAction()).topRight()));
    QList<MenuEntry> entries;
    for (const QAction* a : menu->actions())
        entries << MenuEntry{a->text(), a->isEnabled(), a->isSeparator()};
    menu->hide();
    file->hide();
    return entries;
}

QStringList WindowDriver::recentRuns()
{
    QStringList captions;
    for (const MenuEntry& entry : recentRunsMenu()) {
        // The runs stand before the first separator; the entries behind it are not runs and are
        // left out.
        if (entry.separator)
            break;
        captions << entry.text;
    }
    return captions;
}

void WindowDriver::openRecentRun(int i)
{
    // Runs the handler for the menu's opening first, without a popup, so that the items exist when
    // they are looked up.
    form_->RecentRunsMenuShow();
    auto* menu = form_->findChild<QMenu*>(QStringLiteral("RecentRunsMenu"));
    if (!menu)
        qFatal("WindowDriver: the window has no menu named RecentRunsMenu");
    // `i` indexes all the menu's actions, separators included, so it must stay below the size of
    // recentRuns().
    menu->actions().at(i)->trigger();
}

void WindowDriver::openKeptRun(const QString& journalPath)
{
    form_->OpenKeptRun(journalPath);
}

void WindowDriver::deleteShownRun()
{
    form_->DeleteShownRunClick();
}

void WindowDriver::deleteSavedRuns()
{
    form_->DeleteSavedRunsClick();
}

void WindowDriver::openDataFile(const QString& path)
{
    // Queued before the handler runs, since the dialog takes its answer during that call.
    prompts().openAnswers << path;
    form_->OpenDataFileClick();
}

void WindowDriver::openSetup(const QString& path)
{
    prompts().openAnswers << path;
    // trigger() does nothing on a greyed item; the queued path would then stay for the next dialog
    // that takes an open answer, openDataFile()'s included.
    action(Part::OpenSetupItem)->trigger();
}

void WindowDriver::openSetupFile(const QString& path)
{
    form_->OpenSetupFile(path);
}

void WindowDriver::saveSetup(const QString& path)
{
    prompts().saveAnswers << path;
    action(Part::SaveSetupItem)->trigger();
}

// Reads the item while the menu is up, after the updates that its opening sets off.
bool WindowDriver::isOpenDataFileEnabled()
{
    QMenu* menu = FileMenu(*form_);
    menu->popup(form_->mapToGlobal(QPoint(10, 10)));
    const bool enabled = action(Part::OpenDataFileItem)->isEnabled();
    menu->hide();
    return enabled;
}

bool WindowDriver::isViewRunEnabled()
{
    QMenu* menu = FileMenu(*form_);
    menu->popup(form_->mapToGlobal(QPoint(10, 10)));
    const bool enabled = action(Part::ViewRunItem)->isEnabled();
    menu->hide();
    return enabled;
}

bool WindowDriver::popUpFileMenu()
{
    QMenu* menu = FileMenu(*form_);
    menu->popup(form_->mapToGlobal(QPoint(8, 8)));
    // Read before hide(), which would make it false in any case.
    const bool opened = menu->isVisible();
    menu->hide();
    return opened;
}

void WindowDriver::viewRun()
{
    // Does not pop the menu up, so the item keeps the state it last had, and nothing happens if
    // that is greyed.
    action(Part::ViewRunItem)->trigger();
}

bool WindowDriver::isLiveViewEnabled()
{
    QMenu* menu = FileMenu(*form_);
    menu->popup(form_->mapToGlobal(QPoint(10, 10)));
    const bool enabled = action(Part::LiveViewItem)->isEnabled();
    menu->hide();
    return enabled;
}

void WindowDriver::openLiveView()
{
    action(Part::LiveViewItem)->trigger();
}

void WindowDriver::doubleClickPlot()
{
    // With no position given, the double click lands in the middle of the plot.
    QTest::mouseDClick(widget(Part::Plot), Qt::LeftButton);
}

// recordsWithoutReplyShown() takes its count from this text.
QString WindowDriver::plotDescription() const
{
    return widget(Part::Plot)->accessibleDescription();
}

QImage WindowDriver::plotImage() const
{
    // grab() paints the widget itself, so windows lying over it do not show in the image.
    return widget(Part::Plot)->grab().toImage();
}
