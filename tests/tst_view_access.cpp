// What a screen reader finds of the run view's menus: the menu bar with
// "Datei" (print, PDF, export, picture, close) and "Vergleichen", whose runs
// are read, chosen and added through the accessibility interfaces alone,
// without the run already shown among them.
#include "run_list_text.h"
#include "run_view_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <map>
#include <memory>

using namespace lumetra;

namespace {

constexpr qint64 TakenMs = 1797512589000;  // 17.12.2026

// Fifty records at 10 ms in which only channel 1 varies: record k holds k + lift codes. The lift
// tells runs apart later, since record 1 reads 1 with lift 0 and 10 with lift 9. The cast to eight
// bits wraps, so k + lift has to stay at 255 or below.
Run KeptShape(qint64 startedMsUtc, int lift)
{
    RunStart start;
    start.plannedCount = 50;
    start.intervalMs = 10;
    start.calFactor = 0.01965;
    start.startedMsUtc = startedMsUtc;
    Run run;
    run.begin(start, SampleRecord{});
    for (int k = 1; k <= 50; ++k)
        run.store(k, SampleRecord{std::uint8_t(k + lift), 100, 100, 100}, true);
    run.finish(RunStanding::Ended, 50);
    return run;
}

// The summary is filled from the run itself, so the start time and record count in a list entry
// cannot drift from the run that is opened for the same path.
KeptRun Kept(const QString& path, const Run& run)
{
    KeptRun kept;
    kept.path = path;
    kept.summary.known = true;
    kept.summary.begin = run.start();
    kept.summary.standing = RunStanding::Ended;
    kept.summary.recordCount = run.count();
    return kept;
}

// Looks at direct children only and returns the first match. The loop condition also tests the
// parent, so a null interface gives null and lookups can be chained without a check between them.
QAccessibleInterface* ChildByRole(QAccessibleInterface* parent, QAccessible::Role role)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (QAccessibleInterface* c = parent->child(i); c && c->role() == role)
            return c;
    return nullptr;
}

QAccessibleInterface* ChildByName(QAccessibleInterface* parent, const QString& name)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (QAccessibleInterface* c = parent->child(i); c && c->text(QAccessible::Name) == name)
            return c;
    return nullptr;
}

// Names in child order without the separators. A null parent gives an empty list, which then fails
// the caller's comparison.
QStringList Names(QAccessibleInterface* parent)
{
    QStringList names;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (QAccessibleInterface* c = parent->child(i); c && c->role() != QAccessible::Separator)
            names << c->text(QAccessible::Name);
    return names;
}

// A menu of the menu bar opened as a screen reader opens it; its interface.
QAccessibleInterface* OpenMenu(QAccessibleInterface* bar, const QString& title)
{
    QAccessibleInterface* item = ChildByName(bar, title);
    if (!item || !item->actionInterface())
        return nullptr;
    // This really pops the menu up, and it stays open until something hides it, which is why the
    // tests that call this end with hide().
    item->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    return item->childCount() > 0 ? item->child(0) : nullptr;
}

}  // namespace

class TestViewAccess : public QObject {
    Q_OBJECT

private slots:
    void menuBarReadsTheFileMenu();
    void compareListReadWithoutTheShownRun();
    void everyAcceleratorOnce();
};

void TestViewAccess::menuBarReadsTheFileMenu()
{
    RunViewWindow view(ViewedRunOf(KeptShape(TakenMs, 0)), QLatin1Char(','));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QAccessibleInterface* bar = ChildByRole(QAccessible::queryAccessibleInterface(&view), QAccessible::MenuBar);
    QVERIFY(bar);
    QCOMPARE(Names(bar), (QStringList{"Datei", "Vergleichen"}));
    QAccessibleInterface* file = OpenMenu(bar, QStringLiteral("Datei"));
    QVERIFY(file);
    QCOMPARE(Names(file), (QStringList{"Drucken…", "Als PDF speichern…", "Exportieren…", "Bild speichern…",
                                       "Schließen"}));
    view.menuBar()->activeAction()->menu()->hide();
}

void TestViewAccess::compareListReadWithoutTheShownRun()
{
    const Run shown = KeptShape(TakenMs, 0);
    // The shown run is in the store too, and the seam below lists all three, so dropping the first
    // is left to the view. The map iterates by path, which puts b before c in the expected names.
    std::map<QString, Run> kept{{QStringLiteral("/runs/a.journal"), shown},
                                {QStringLiteral("/runs/b.journal"), KeptShape(TakenMs + 600000, 5)},
                                {QStringLiteral("/runs/c.journal"), KeptShape(TakenMs + 1200000, 9)}};
    ViewSeams seams;
    seams.keptRuns = [&] {
        QList<KeptRun> list;
        for (const auto& [path, run] : kept)
            list << Kept(path, run);
        return list;
    };
    // Both seams capture the map by reference, so it is declared before the view and outlives it.
    seams.openKept = [&](const QString& path) { return Parsed<Run>::of(kept.at(path)); };
    RunViewWindow view(ViewedRunOf(shown), QLatin1Char(','), seams);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QAccessibleInterface* bar = ChildByRole(QAccessible::queryAccessibleInterface(&view), QAccessible::MenuBar);
    QAccessibleInterface* menu = OpenMenu(bar, QStringLiteral("Vergleichen"));
    QVERIFY(menu);
    const KeptRun keptB = Kept(QStringLiteral("/runs/b.journal"), kept.at(QStringLiteral("/runs/b.journal")));
    const KeptRun keptC = Kept(QStringLiteral("/runs/c.journal"), kept.at(QStringLiteral("/runs/c.journal")));
    const QString b = KeptRunCaption(keptB.summary, keptB.saved);
    const QString c = KeptRunCaption(keptC.summary, keptC.saved);
    QCOMPARE(Names(menu), (QStringList{b, c, QStringLiteral("Messdaten-Datei…")}));

    // Chosen as a screen reader chooses it: the run is laid over the first.
    QAccessibleInterface* item = ChildByName(menu, c);
    // QVERIFY returns from the test on failure, so the calls below never go through a null
    // interface.
    QVERIFY(item && item->actionInterface());
    QVERIFY(item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(view.runCount(), 2);
    // Record 1 plus the lift of 9 gives 10; the other listed run would give 6, so this proves
    // which one was added.
    QCOMPARE(view.runAt(1).records[0].Ch1, 10);
    view.compareMenu()->hide();
}

void TestViewAccess::everyAcceleratorOnce()
{
    // With every panel open, each Alt+letter reaches one control.
    RunViewWindow view(ViewedRunOf(KeptShape(TakenMs, 0)), QLatin1Char(','));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A second run, the fit and the table bring their controls into view; the loops below skip
    // whatever is hidden.
    QVERIFY(view.addRun(ViewedRunOf(KeptShape(TakenMs + 1000, 3))));
    view.openFit();
    view.showTable(true);
    QStringList captions;
    for (QAbstractButton* b : view.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&view))
            captions << b->text();
    // A label passes its Alt+letter on only to a buddy, so labels without one do not count.
    for (QLabel* l : view.findChildren<QLabel*>())
        if (l->isVisibleTo(&view) && l->buddy())
            captions << l->text();
    for (QAction* a : view.menuBar()->actions())
        captions << a->text();
    QMap<QChar, QStringList> byKey;
    for (const QString& caption : captions) {
        // "&&" is a literal ampersand, not an accelerator. Its replacement is equally long, so the
        // index still fits the original caption: in "A && &B" the marker is found at 5 and the key
        // B at 6.
        const qsizetype at = QString(caption).replace(QStringLiteral("&&"), QStringLiteral("__")).indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < caption.size())
            byKey[caption.at(at + 1).toLower()] << caption;
    }
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(QStringLiteral(" | "))));
    // Without a minimum, the loop above would pass even if no captions had been collected.
    QVERIFY(byKey.size() >= 12);
}

QTEST_MAIN(TestViewAccess)
#include "tst_view_access.moc"
