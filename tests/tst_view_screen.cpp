// The run view on a screen of 1400 × 1000 pixels (the offscreen platform
// configured so): it stays inside the screen at its own size and filling
// the screen, with a fixed cursor, runs compared and the fit open, and every
// button stays in sight; the legend lies beside the data, never on it; the
// time axis has 4 to 8 labelled ticks from the first paint, at any width,
// and the readout's time is in the axis's unit; the texts below the plot
// reach a screen reader and follow every change.
#include "event_waits.h"
#include "run_view_window.h"
#include "time_ticks.h"
#include "view_controls.h"
#include "view_mouse.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace lumetra;
using namespace view_controls;

namespace {

constexpr double Factor = 0.01965;
const QSize ScreenSize(1400, 1000);

// A run whose four channels climb at different rates, with a date, so that
// its captions are as long as a real one's.
ViewedRun Ramps(int records, std::int64_t intervalUs, int lift = 0)
{
    ViewedRun run;
    run.calFactor = Factor;
    run.plannedIntervalUs = intervalUs;
    run.taken = QDateTime(QDate(2026, 12, 17), QTime(14, 3, 9));
    for (int k = 1; k <= records; ++k) {
        const int step = k * 200 / records;
        run.records.push_back(SampleRecord{std::uint8_t(20 + step + lift), std::uint8_t(230 - step),
                                           std::uint8_t(128 + (k % 40)), std::uint8_t(7 + lift)});
        run.whole.push_back(true);
    }
    return run;
}

std::unique_ptr<RunViewWindow> Open(ViewedRun run, QSize size = {})
{
    auto view = std::make_unique<RunViewWindow>(std::move(run), QLatin1Char(','));
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    if (size.isValid())
        view->resize(size);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

QString Where(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class TestViewScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void staysInsideTheScreen_data();
    void staysInsideTheScreen();
    void legendNeverCoversTheData();
    void timeTicksFromTheFirstPaint_data();
    void timeTicksFromTheFirstPaint();
    void readoutTimeInTheAxisUnit();
    void screenReaderHearsTheReadouts();
};

void TestViewScreen::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), ScreenSize);
}

void TestViewScreen::staysInsideTheScreen_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("fixedCursor");
    QTest::addColumn<int>("compared");
    QTest::addColumn<bool>("fit");

    for (bool full : {false, true}) {
        const char* size = full ? "1400 × 1000" : "own size";
        QTest::addRow("%s", size) << full << false << 0 << false;
        QTest::addRow("%s, fixed cursor", size) << full << true << 0 << false;
        QTest::addRow("%s, two runs compared", size) << full << false << 2 << false;
        QTest::addRow("%s, fit open", size) << full << false << 0 << true;
        QTest::addRow("%s, all of them", size) << full << true << 2 << true;
    }
    // Eight runs and everything open is more than a screen holds: the panels
    // scroll, the window still stays on the screen.
    QTest::addRow("own size, eight runs, all open") << false << true << 7 << true;
}

void TestViewScreen::staysInsideTheScreen()
{
    QFETCH(bool, fullScreen);
    QFETCH(bool, fixedCursor);
    QFETCH(int, compared);
    QFETCH(bool, fit);

    // 32000 records of 10 ms: the longest readout lines there are.
    auto view = Open(Ramps(32000, 10000));
    QVERIFY(view);
    const QRect screen = view->screen()->availableGeometry();
    QVERIFY2(screen.contains(view->frameGeometry()), qPrintable(Where(view->frameGeometry())));
    if (fullScreen) {
        const QSize frame = view->frameGeometry().size() - view->size();
        view->setGeometry(QRect(screen.topLeft() + QPoint(frame.width() / 2, frame.height() / 2),
                                screen.size() - frame));
        QCOMPARE(view->frameGeometry().size(), ScreenSize);
    }
    for (int i = 0; i < compared; ++i)
        QVERIFY(view->addRun(Ramps(30000 + 100 * i, 10000, i + 1)));
    if (fixedCursor) {
        ClickRecord(*view, 12000);
        MoveOverRecord(*view, 30080);
        QVERIFY(std::abs(view->fixedRecord() - 11999) < 50);  // a pixel holds some records
        QVERIFY(Statistics(*view)->isVisible());
    }
    if (fit)
        view->findChild<QPushButton*>(QStringLiteral("Fit"))->click();
    QCoreApplication::processEvents();

    // The window's frame, and the least size it asks for, fit on the screen.
    QVERIFY2(screen.contains(view->frameGeometry()), qPrintable(Where(view->frameGeometry())));
    QVERIFY(view->minimumSizeHint().width() <= screen.width());
    QVERIFY(view->minimumSizeHint().height() <= screen.height());
    // Every button lies inside the window where it can be seen. With all
    // panels open at once those below the plot may need the panels scrolled
    // to, but never the window widened.
    const bool allOpen = fixedCursor && compared > 0 && fit;
    const std::vector<ShownControl> controls = ShownControls(*view);
    QVERIFY(controls.size() >= 9);
    for (const ShownControl& c : controls) {
        const QString where = c.name + QStringLiteral(" at ") + Where(c.inWindow) + QStringLiteral(" in ")
            + Where(view->rect());
        if (!allOpen || !c.belowPlot) {
            QVERIFY2(c.seen, qPrintable(where));
            continue;
        }
        BelowPlot(*view)->ensureWidgetVisible(c.button, 0, 0);
        const auto scrolled = ShownControls(*view);
        const auto it = std::find_if(scrolled.begin(), scrolled.end(),
                                     [&](const ShownControl& s) { return s.button == c.button; });
        QVERIFY2(it != scrolled.end() && it->seen, qPrintable(where));
    }
    QVERIFY(view->findChild<QPushButton*>(QStringLiteral("SavePicture"))->isVisible());
    // The readout keeps the line it would have needed a wider window for, wrapped.
    QVERIFY(Readout(*view)->text().startsWith(fixedCursor ? QStringLiteral("Datensatz %1 ").arg(view->cursorRecord() + 1)
                                                          : QStringLiteral("Maus über den Verlauf")));
}

void TestViewScreen::legendNeverCoversTheData()
{
    auto view = Open(Ramps(3000, 10000));
    QVERIFY(view);
    for (int i = 0; i < 7; ++i)
        QVERIFY(view->addRun(Ramps(3000 - 100 * i, 10000, i + 1)));
    view->openFit();
    for (QSize size : {QSize(900, 600), QSize(600, 480), QSize(1400, 1000)}) {
        view->resize(size);
        view->plot()->replot();
        const QRect data = view->plot()->axisRect()->rect();
        const QRect legend = view->plot()->legend->outerRect();
        QVERIFY2(!legend.intersects(data), qPrintable(Where(legend) + QStringLiteral(" on ") + Where(data)));
        // Every entry is in the legend and inside the plot: 4 channels, 8 runs, the fit.
        QVERIFY(view->plot()->rect().contains(legend));
        int entries = 0;
        for (int i = 0; i < view->plot()->legend->itemCount(); ++i)
            entries += view->plot()->legend->item(i) ? 1 : 0;
        QCOMPARE(entries, 4 + 8 + 1);
        QVERIFY2(data.height() > 100, qPrintable(Where(data)));
    }
}

void TestViewScreen::timeTicksFromTheFirstPaint_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<qint64>("intervalUs");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("title");

    struct Length {
        const char* name;
        int records;
        qint64 intervalUs;
        const char* title;
    };
    const Length lengths[] = {
        {"single shot", 1000, 1000, "Zeit [s]"},
        {"300 x 10 ms", 300, 10000, "Zeit [s]"},
        {"500 x 10 ms, QCustomPlot's own first range", 500, 10000, "Zeit [s]"},
        {"300 x 200 ms", 300, 200000, "Zeit [s]"},
        {"32000 x 10 ms", 32000, 10000, "Zeit [min]"},
        {"1000 x 59:59", 1000, qint64(3599) * 1000000, "Zeit [h]"},
    };
    for (const Length& l : lengths)
        for (int width : {560, 900, 1390})
            QTest::addRow("%s, %d px", l.name, width) << l.records << l.intervalUs << width << QString(l.title);
}

void TestViewScreen::timeTicksFromTheFirstPaint()
{
    QFETCH(int, records);
    QFETCH(qint64, intervalUs);
    QFETCH(int, width);
    QFETCH(QString, title);

    // Shown at its size, never resized after: what the first paint drew. The
    // widest is as tall as the screen too, so its fonts are half as large again.
    auto view = Open(Ramps(records, intervalUs), QSize(width, width > 1000 ? 990 : 600));
    QVERIFY(view);
    QCOMPARE(view->width(), width);
    const QStringList labels = TimeTickLabels(*view);
    QVERIFY2(labels.size() >= 4 && labels.size() <= 8, qPrintable(labels.join(QStringLiteral(" | "))));
    // The labels are those of the range shown, as the tick rules choose them.
    const QCPRange range = view->plot()->xAxis->range();
    QCOMPARE(labels, ChooseTimeTicks(range.lower, range.upper, 8, QLatin1Char(',')).labels);
    QCOMPARE(view->plot()->xAxis->label(), title);
    // Each label has room inside the plot: QCustomPlot leaves out a label
    // that the widget's border would cut.
    const QFontMetrics metrics(view->plot()->xAxis->tickLabelFont());
    const QVector<double> ticks = view->plot()->xAxis->tickVector();
    QCOMPARE(ticks.size(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        const double x = view->plot()->xAxis->coordToPixel(ticks[i]);
        const double half = metrics.horizontalAdvance(labels[i]) / 2.0;
        QVERIFY2(!labels[i].isEmpty() && x - half >= 0 && x + half <= view->plot()->width() - 1,
                 qPrintable(QStringLiteral("%1 at %2 of %3").arg(labels[i]).arg(x).arg(view->plot()->width())));
    }
    // So has the value axis's top label, with a pixel or two to spare.
    const QVector<double> values = view->plot()->yAxis->tickVector();
    QVERIFY(!values.isEmpty());
    const double top = view->plot()->yAxis->coordToPixel(values.last());
    QVERIFY2(top - QFontMetrics(view->plot()->yAxis->tickLabelFont()).height() / 2.0 - 2 >= 0,
             qPrintable(QStringLiteral("%1 at %2").arg(view->plot()->yAxis->tickVectorLabels().last()).arg(top)));

    // A zoom keeps 4 to 8.
    DragAcross(*view, records / 3, records / 3 + records / 7);
    const QStringList zoomed = TimeTickLabels(*view);
    QVERIFY2(zoomed.size() >= 4 && zoomed.size() <= 8, qPrintable(zoomed.join(QStringLiteral(" | "))));
}

void TestViewScreen::readoutTimeInTheAxisUnit()
{
    // 32000 records of 10 ms: 320 s on a minute axis.
    auto view = Open(Ramps(32000, 10000));
    QVERIFY(view);
    QCOMPARE(view->plot()->xAxis->label(), QStringLiteral("Zeit [min]"));
    MoveOverRecord(*view, 30080);
    const int shown = view->cursorRecord() + 1;  // a pixel holds some records
    const QString minutes = QString::number(shown * 0.01 / 60, 'f', 4).replace('.', ',');
    QVERIFY2(Readout(*view)->text().startsWith(QStringLiteral("Datensatz %1   t = %2 min   ").arg(shown).arg(minutes)),
             qPrintable(Readout(*view)->text()));
    ClickRecord(*view, 2000);
    MoveOverRecord(*view, 30080);
    QVERIFY2(Difference(*view)->text().contains(QStringLiteral("   Δt = ")) &&
                 Difference(*view)->text().section(QStringLiteral("Δt = "), 1).section(QStringLiteral("   "), 0, 0)
                     .endsWith(QStringLiteral(" min")),
             qPrintable(Difference(*view)->text()));

    // Zoomed to under five minutes the axis, and the readout, are in seconds.
    DragAcross(*view, 10000, 20000);
    QCOMPARE(view->plot()->xAxis->label(), QStringLiteral("Zeit [s]"));
    MoveOverRecord(*view, 15000);
    const int now = view->cursorRecord() + 1;
    QVERIFY2(Readout(*view)->text().startsWith(
                 QStringLiteral("Datensatz %1   t = %2 s   ").arg(now).arg(QString::number(now * 0.01, 'f', 2).replace('.', ','))),
             qPrintable(Readout(*view)->text()));
}

void TestViewScreen::screenReaderHearsTheReadouts()
{
    auto view = Open(Ramps(300, 10000));
    QVERIFY(view);
    QLabel* readout = Readout(*view);
    // The name says what it is; the description is the text, at every change.
    QCOMPARE(AccessibleText(readout, QAccessible::Name), QStringLiteral("Werte am Cursor"));
    QCOMPARE(AccessibleText(readout, QAccessible::Description), readout->text());
    for (int record : {20, 150, 299}) {
        MoveOverRecord(*view, record);
        QVERIFY(readout->text().startsWith(QStringLiteral("Datensatz %1   ").arg(record)));
        QCOMPARE(AccessibleText(readout, QAccessible::Description), readout->text());
    }

    // The statistics table reads whole: its range, N and every cell.
    ClickRecord(*view, 100);
    MoveOverRecord(*view, 200);
    QTableWidget* table = Statistics(*view);
    const QString said = AccessibleText(table, QAccessible::Description);
    QVERIFY2(said.startsWith(QStringLiteral("Datensätze 100 bis 200: N = 101 mit vollständiger Antwort. CH1: Minimum ")
                             + table->item(0, 0)->text() + QStringLiteral(", Maximum ") + table->item(0, 1)->text()
                             + QStringLiteral(", Mittelwert ") + table->item(0, 2)->text()),
             qPrintable(said));
    for (int c = 0; c < 4; ++c)
        QVERIFY2(said.contains(QStringLiteral("CH%1: Minimum %2").arg(c + 1).arg(table->item(c, 0)->text())),
                 qPrintable(said));
    QCOMPARE(AccessibleText(StatsRange(*view), QAccessible::Description), StatsRange(*view)->text());
    QCOMPARE(AccessibleText(Difference(*view), QAccessible::Description), Difference(*view)->text());
    MoveOverRecord(*view, 250);
    QVERIFY(AccessibleText(table, QAccessible::Description).startsWith(QStringLiteral("Datensätze 100 bis 250")));
    // A channel switched off leaves the table and what is said of it.
    view->findChild<QCheckBox*>(QStringLiteral("ShowCH3"))->click();
    QVERIFY(!AccessibleText(table, QAccessible::Description).contains(QStringLiteral("CH3:")));

    // The runs compared at the cursor, and the fit's result.
    QVERIFY(view->addRun(Ramps(300, 10000, 3)));
    MoveOverRecord(*view, 120);
    QLabel* compare = CompareReadout(*view);
    QVERIFY(compare->text().startsWith(QStringLiteral("Am Cursor, t = 1,20 s:")));
    QCOMPARE(AccessibleText(compare, QAccessible::Description), compare->text());
    MoveOverRecord(*view, 130);
    QCOMPARE(AccessibleText(compare, QAccessible::Description), compare->text());
    view->openFit();
    QLabel* fit = FitResultLabel(*view);
    QVERIFY(fit->text().startsWith(QStringLiteral("Linear (a·t + b) an CH1")));
    QCOMPARE(AccessibleText(fit, QAccessible::Description), fit->text());
}

int main(int argc, char** argv)
{
    // One screen of 1400 × 1000, as the laptop on which the view once grew past it.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"Laptop\", \"x\": 0, \"y\": 0, \"width\": %1, "
                              "\"height\": %2, \"logicalDpi\": 96}]}")
                   .arg(ScreenSize.width())
                   .arg(ScreenSize.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestViewScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_view_screen.moc"
