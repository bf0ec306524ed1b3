// Room for the plot: with any of the panels open (statistics, fit, runs
// compared, the table) the plot keeps at least half of the view's height;
// on a screen wider than tall the panels stand beside it, on one taller than
// wide below it. Two screens: a landscape 1400 × 1000 and a portrait
// 1000 × 1400 beside it.
#include "run_view_window.h"
#include "view_mouse.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <memory>

using namespace lumetra;

namespace {

// Builds records counted from 1. `step` climbs from 0 to 200 by integer division, so with 3000
// records it is k / 15 and record 1500 gives 100: the first value is then 120 + lift, the second
// 130. `lift` raises the first and last value only; above 35 the first would pass 255 and wrap in
// its byte.
ViewedRun Ramps(int records, int lift = 0)
{
    ViewedRun run;
    run.calFactor = 0.01965;
    run.plannedIntervalUs = 10000;
    run.taken = QDateTime(QDate(2026, 12, 17), QTime(14, 3, 9));
    for (int k = 1; k <= records; ++k) {
        const int step = k * 200 / records;
        run.records.push_back(SampleRecord{std::uint8_t(20 + step + lift), std::uint8_t(230 - step),
                                           std::uint8_t(128 + (k % 40)), std::uint8_t(7 + lift)});
        run.whole.push_back(true);
    }
    return run;
}

// Finds a screen by the name that main() wrote into the platform's configuration; null when the
// platform has none of that name, which the test checks before going on.
QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

QString Where(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class TestViewRoom : public QObject {
    Q_OBJECT

private slots:
    void plotKeepsHalfTheHeight_data();
    void plotKeepsHalfTheHeight();
};

// Each row fills the columns by position, in the order they are added here. `beside` is the
// expected place of the panels: on the wide screen it is true unless runs are compared, on the
// tall one false.
void TestViewRoom::plotKeepsHalfTheHeight_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("fixedCursor");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<int>("compared");
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("wholeScreen");
    QTest::addColumn<bool>("beside");
    for (const QString& screen : {QStringLiteral("Wide"), QStringLiteral("Tall")}) {
        const bool wide = screen == QLatin1String("Wide");
        QTest::addRow("%s, statistics", qPrintable(screen)) << screen << true << false << 0 << false << false << wide;
        QTest::addRow("%s, fit", qPrintable(screen)) << screen << false << true << 0 << false << false << wide;
        QTest::addRow("%s, table", qPrintable(screen)) << screen << false << false << 0 << true << false << wide;
        QTest::addRow("%s, statistics and fit", qPrintable(screen)) << screen << true << true << 0 << false << false << wide;
        QTest::addRow("%s, all but comparing, whole screen", qPrintable(screen))
            << screen << true << true << 0 << true << true << wide;
        QTest::addRow("%s, everything, whole screen", qPrintable(screen)) << screen << true << true << 2 << true << true
                                                                          << false;
    }
    // Where the panels' rows want more than half of the window's width (the
    // fit's choices with a run to choose, the runs compared), they go below
    // the plot, which keeps its width.
    QTest::addRow("Wide, runs compared") << QStringLiteral("Wide") << false << false << 2 << false << false << false;
}

void TestViewRoom::plotKeepsHalfTheHeight()
{
    QFETCH(QString, screen);
    QFETCH(bool, fixedCursor);
    QFETCH(bool, fit);
    QFETCH(int, compared);
    QFETCH(bool, table);
    QFETCH(bool, wholeScreen);
    QFETCH(bool, beside);
    QScreen* on = ScreenNamed(screen);
    QVERIFY(on);
    auto view = std::make_unique<RunViewWindow>(Ramps(3000), QLatin1Char(','));
    // The unique_ptr owns the window; deleting itself on close as well would free it twice.
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    view->setScreen(on);
    // Screen positions share one desktop: on "Tall", which starts at x = 1400, the window is put
    // at 1420,20.
    view->move(on->availableGeometry().topLeft() + QPoint(20, 20));
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    if (wholeScreen) {
        // setGeometry() places the window without its frame, so the frame's size is taken off and
        // half of it left on each side. It can be measured only once the window is shown.
        const QSize frame = view->frameGeometry().size() - view->size();
        view->setGeometry(QRect(on->availableGeometry().topLeft() + QPoint(frame.width() / 2, frame.height() / 2),
                                on->availableGeometry().size() - frame));
    }
    QCOMPARE(view->screen(), on);

    // Two compared runs have 2900 and 3000 records, lifted by 1 and 2, so their values differ from
    // those of the run shown.
    for (int i = 0; i < compared; ++i)
        QVERIFY(view->addRun(Ramps(2900 + 100 * i, i + 1)));
    if (fixedCursor) {
        ClickRecord(*view, 1000);
        MoveOverRecord(*view, 2000);
    }
    if (fit)
        view->findChild<QPushButton*>(QStringLiteral("Fit"))->click();
    if (table)
        view->findChild<QPushButton*>(QStringLiteral("Table"))->click();
    // Layout changes from the panels just opened are posted as events; they have to be carried out
    // before anything is measured.
    QCoreApplication::processEvents();

    const QWidget* panels = view->findChild<QWidget*>(QStringLiteral("Panels"));
    QVERIFY(panels && panels->isVisible());
    // Both rectangles are mapped to the window's coordinates, since positions relative to
    // different parents could not be compared.
    const QRect plot(view->plot()->mapTo(view.get(), QPoint(0, 0)), view->plot()->size());
    const QRect side(panels->mapTo(view.get(), QPoint(0, 0)), panels->size());
    const QString where = QStringLiteral("plot %1, panels %2 in %3×%4")
                              .arg(Where(plot), Where(side))
                              .arg(view->width())
                              .arg(view->height());
    // Doubling the plot avoids rounding: in a window 999 high, a plot of 499 gives 998 and fails,
    // while 999 / 2 would let it pass.
    QVERIFY2(plot.height() * 2 >= view->height(), qPrintable(where));
    QVERIFY2(!plot.intersects(side), qPrintable(where));
    // QRect's right() and bottom() are the last pixel inside, so >= alone would allow one pixel
    // shared; the intersection check above rules that out.
    if (beside)
        QVERIFY2(side.left() >= plot.right() && side.top() < plot.bottom(), qPrintable(where));
    else
        QVERIFY2(side.top() >= plot.bottom(), qPrintable(where));
    QVERIFY2(on->availableGeometry().contains(view->frameGeometry()), qPrintable(Where(view->frameGeometry())));
}

// The platform reads its screens when the QApplication is constructed, so the file must be written
// and closed and the variable set before that. `dir` is declared first and so outlives the
// application.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write("{\"screens\": ["
               "{\"name\": \"Wide\", \"x\": 0, \"y\": 0, \"width\": 1400, \"height\": 1000, \"logicalDpi\": 96},"
               "{\"name\": \"Tall\", \"x\": 1400, \"y\": 0, \"width\": 1000, \"height\": 1400, \"logicalDpi\": 96}]}");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestViewRoom test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_view_room.moc"
