// The run view as a user works it: the mouse over the plot, a drag and the
// wheel to zoom, a click for the fixed cursor and the table between the two,
// Escape and the double-click, the channel switches, export and picture.
#include "event_waits.h"
#include "run_check.h"
#include "run_view_window.h"
#include "run_values.h"
#include "view_mouse.h"

#include <QCheckBox>
#include <QLabel>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <memory>
#include <set>

using namespace lumetra;

namespace {

// Drives a real RunViewWindow with synthetic mouse, wheel and key events and checks what it then
// shows: axis ranges, cursor records, label texts, table cells and written files. Each test builds
// its own View around a run of 300 records, so no state passes from one test to the next. Save
// dialogs and error messages go through callbacks that View records, so no modal dialog blocks a
// test. The helpers and the displayed texts count records from 1, while the window's
// cursorRecord() and fixedRecord() count from 0, with -1 for no fixed cursor. Expected numbers
// follow from counts times the calibration factor.
constexpr double Factor = 0.01965;
// Record numbers counted from 1, so 150 and 151 sit at indexes 149 and 150 of the run's vectors.
const std::set<int> Gaps{150, 151};  // records without a whole reply

// 300 records 10 ms apart as the simulated board plays PredictableSignals.
ViewedRun BoardRun()
{
    ViewedRun run;
    run.calFactor = Factor;
    run.plannedIntervalUs = 10000;
    // Zeroed so that a gap at the very first record would still have a defined reading to push.
    SampleRecord previous{};
    for (int k = 1; k <= 300; ++k) {
        if (!Gaps.count(k)) {
            const auto r = PredictableReading(k);
            previous = SampleRecord{std::uint8_t(r[0]), std::uint8_t(r[1]), std::uint8_t(r[2]), std::uint8_t(r[3])};
        }
        // A gap still takes a slot, filled with the last whole reading (149's for records 150 and
        // 151). Skipping it would shift every later record to a lower index and an earlier time.
        // The flag pushed next to it is what marks the reading as not valid, so the two vectors
        // must grow together.
        run.records.push_back(previous);
        run.whole.push_back(!Gaps.count(k));
    }
    return run;
}

// Owns a shown window and gives the tests short names for what a user sees and does. The two
// callbacks capture this, so a View has to stay where it was built: a moved one would leave them
// pointing at the old object. Labels, table and buttons are looked up by object name, which ties
// the tests to those names in the window.
struct View {
    QStringList asked;  // titles of the save dialogs asked
    // Handed back for every save dialog. Left at its default it acts as a cancelled dialog, so a
    // test sets it before triggering a save.
    SaveChoice answer;
    QStringList errors;
    std::unique_ptr<RunViewWindow> window;

    explicit View(ViewedRun run = BoardRun())
    {
        ViewSeams seams;
        seams.askSaveFile = [this](QWidget*, const SaveRequest& request) {
            asked << request.title;
            return answer;
        };
        seams.showError = [this](QWidget*, const QString& text) { errors << text; };
        window = std::make_unique<RunViewWindow>(std::move(run), QLatin1Char(','), seams);
        // The unique_ptr owns the window; if closing deleted it too, it would be destroyed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // QCustomPlot settles its layout during a replot. Without one here, the conversion from
        // records to pixels could use axis rectangles that do not match the shown size yet.
        window->plot()->replot();
    }

    QCustomPlot* plot() const { return window->plot(); }
    QPoint at(int record) const { return RecordPoint(*window, record); }
    QString readout() const { return window->findChild<QLabel*>(QStringLiteral("Readout"))->text(); }
    QString difference() const { return window->findChild<QLabel*>(QStringLiteral("Difference"))->text(); }
    QString statsHeading() const { return window->findChild<QLabel*>(QStringLiteral("StatisticsRange"))->text(); }
    QTableWidget* table() const { return window->findChild<QTableWidget*>(QStringLiteral("Statistics")); }
    // The four cells of a channel's row, in the order minimum, maximum, mean and standard
    // deviation; channel counts from 0.
    QStringList row(int channel) const
    {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << table()->item(channel, c)->text();
        return cells;
    }
    void escape() { QTest::keyClick(plot(), Qt::Key_Escape); }
    void moveTo(int record) { MoveOverRecord(*window, record); }
    void drag(int from, int to) { DragAcross(*window, from, to); }
};

}  // namespace

// Qt Test calls the private slots one by one as test functions, so a new test only has to be
// declared here and defined below.
class TestViewWindow : public QObject {
    Q_OBJECT

private slots:
    void readoutFollowsTheMouse();
    void dragZoomsToTheTimeRange();
    void wheelZoomsAroundTheMouse();
    void twoCursorsShowDifferencesAndTable();
    void doubleClickReturnsToTheWholeRun();
    void keysMoveAndFixTheCursor();
    void channelsSwitchOnAndOff();
    void temperatureRunKeepsVoltsForChannelsThreeAndFour();
    void exportsInTheChosenConvention();
    void savesPngAndSvg();
    void fontsGrowWithTheWindow();
    void datesReadInOneForm();
};

void TestViewWindow::readoutFollowsTheMouse()
{
    View v;
    QCOMPARE(v.window->shownFrom(), 0.0);
    // Record k lies at k times 10 ms, so the last of 300 ends the axis at 3.0 s.
    QCOMPARE(v.window->shownTo(), 3.0);
    QCOMPARE(v.plot()->xAxis->label(), QStringLiteral("Zeit [s]"));
    QCOMPARE(v.plot()->yAxis->label(), QStringLiteral("Spannung [V]"));

    v.moveTo(20);
    // Record 20 in the readout is index 19 here.
    QCOMPARE(v.window->cursorRecord(), 19);
    // Record 20 of the board: counts 20, 200, 40 and 7.
    QCOMPARE(v.readout(),
             QStringLiteral("Datensatz 20   t = 0,20 s   CH1 = 0,39 V   CH2 = 3,93 V   CH3 = 0,79 V   CH4 = 0,14 V"));
    v.moveTo(151);
    QCOMPARE(v.readout(), QStringLiteral("Datensatz 151   t = 1,51 s   keine vollständige Antwort"));
    // Records without a whole reply are gaps in the traces.
    QVERIFY(std::isnan(v.plot()->graph(0)->data()->at(150)->value));
    // Index 151 is record 152, the first whole one after the gap, which shows that the trace
    // resumes with its own value and not a repeated one.
    QCOMPARE(v.plot()->graph(0)->data()->at(151)->value, 152 * Factor);
}

void TestViewWindow::dragZoomsToTheTimeRange()
{
    View v;
    // Records 100 and 200 lie at 1.0 s and 2.0 s, the range expected below.
    v.drag(100, 200);
    // Within a pixel's worth of time (3 s over some hundred pixels).
    QVERIFY2(std::abs(v.window->shownFrom() - 1.0) < 0.02, qPrintable(QString::number(v.window->shownFrom())));
    QVERIFY2(std::abs(v.window->shownTo() - 2.0) < 0.02, qPrintable(QString::number(v.window->shownTo())));
    QCOMPARE(v.window->fixedRecord(), -1);  // a drag sets no cursor
    // The value axis stays as it was.
    QCOMPARE(v.plot()->yAxis->range().lower, 0.0);

    // The readout follows the new scale.
    v.moveTo(160);
    // The same record now lies at another pixel. A cursor still reckoning with the old scale would
    // land on a different record.
    QCOMPARE(v.window->cursorRecord(), 159);
    QVERIFY(v.readout().startsWith(QStringLiteral("Datensatz 160   t = 1,60 s")));

    // With no fixed cursor to clear, a single Escape goes straight to the whole run.
    v.escape();
    QCOMPARE(v.window->shownFrom(), 0.0);
    QCOMPARE(v.window->shownTo(), 3.0);
}

void TestViewWindow::wheelZoomsAroundTheMouse()
{
    View v;
    const QPoint p = v.at(75);
    v.moveTo(75);
    // An angle delta of 120 is one notch of a common wheel, turned forward to zoom in.
    QWheelEvent wheel(p, v.plot()->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v.plot(), &wheel);
    const double from = v.window->shownFrom();
    const double to = v.window->shownTo();
    // One notch has to narrow the 3 s range, yet leave more than a third of it. The exact zoom
    // step is left open.
    QVERIFY2(to - from < 3.0 && to - from > 1.0, qPrintable(QStringLiteral("%1..%2").arg(from).arg(to)));
    // The time under the mouse stays where it was.
    QVERIFY(std::abs(v.plot()->xAxis->pixelToCoord(p.x()) - 0.75) < 0.02);

    // Zooming out never goes past the run.
    QWheelEvent out(p, v.plot()->mapToGlobal(p), QPoint(), QPoint(0, -120 * 20), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    // Twenty notches back at once, far more than the one notch in, so that the range has to be
    // held at both ends of the run.
    QCoreApplication::sendEvent(v.plot(), &out);
    QCOMPARE(v.window->shownFrom(), 0.0);
    QCOMPARE(v.window->shownTo(), 3.0);
}

void TestViewWindow::twoCursorsShowDifferencesAndTable()
{
    View v;
    // The table belongs to the pair of cursors, so it stays hidden until there is a fixed one.
    QVERIFY(v.table()->isHidden());
    QTest::mouseClick(v.plot(), Qt::LeftButton, {}, v.at(140));
    QCOMPARE(v.window->fixedRecord(), 139);
    v.moveTo(160);
    QCOMPARE(v.window->cursorRecord(), 159);
    QVERIFY(v.table()->isVisible());

    // Records 140..160 without 150 and 151: channel 1 counts 140..160 less two.
    double sum = 0, squares = 0;
    int n = 0;
    for (int k = 140; k <= 160; ++k) {
        if (Gaps.count(k))
            continue;
        const double volts = k * Factor;
        sum += volts;
        squares += volts * volts;
        ++n;
    }
    const double mean = sum / n;
    // The sample standard deviation, dividing by n - 1, from the running sums: the squares less n
    // times the squared mean.
    const double deviation = std::sqrt((squares - n * mean * mean) / (n - 1));
    // 140 to 160 inclusive are 21 records, less the two gaps.
    QCOMPARE(n, 19);
    // 140 × 0.01965 = 2.751 V and 160 × 0.01965 = 3.144 V. The mean and deviation are formatted
    // with a point and then given the decimal comma that the window was created with.
    QCOMPARE(v.row(0), (QStringList{QStringLiteral("2,751 V"), QStringLiteral("3,144 V"),
                                    QString::number(mean, 'f', 3).replace('.', ',') + QStringLiteral(" V"),
                                    QString::number(deviation, 'f', 3).replace('.', ',') + QStringLiteral(" V")}));
    // Channel 2 stays at 200 counts, so minimum, maximum and mean agree at 3.930 V and the
    // deviation is zero.
    QCOMPARE(v.row(1), (QStringList{QStringLiteral("3,930 V"), QStringLiteral("3,930 V"), QStringLiteral("3,930 V"),
                                    QStringLiteral("0,000 V")}));
    QCOMPARE(v.statsHeading(), QStringLiteral("Datensätze 140 bis 160: N = 19 mit vollständiger Antwort (2 ohne)"));
    // 20 counts of channel 1 and 40 of channel 3 in 0.2 s.
    QCOMPARE(v.difference(), QStringLiteral("Δ zu Datensatz 140:   Δt = 0,20 s   ΔCH1 = 0,39 V (1,965 V/s)"
                                            "   ΔCH2 = 0,00 V (0,000 V/s)   ΔCH3 = 0,79 V (3,930 V/s)"
                                            "   ΔCH4 = 0,00 V (0,000 V/s)"));

    // The statistics follow a zoom: the cursor stays on its record.
    v.drag(100, 200);
    QCOMPARE(v.window->fixedRecord(), 139);
    v.moveTo(141);
    // Only the first two cells are compared: 141 × 0.01965 = 2.77065, shown as 2,771 V.
    QCOMPARE(v.row(0).mid(0, 2), (QStringList{QStringLiteral("2,751 V"), QStringLiteral("2,771 V")}));
    QCOMPARE(v.statsHeading(), QStringLiteral("Datensätze 140 bis 141: N = 2 mit vollständiger Antwort"));

    v.escape();  // clears the fixed cursor, keeps the zoom
    QCOMPARE(v.window->fixedRecord(), -1);
    QVERIFY(v.table()->isHidden());
    // The zoom spans about 1 s, so a width below 1.5 s tells it from the whole 3 s.
    QVERIFY(v.window->shownTo() - v.window->shownFrom() < 1.5);
    v.escape();  // then the whole run
    QCOMPARE(v.window->shownTo(), 3.0);
}

void TestViewWindow::doubleClickReturnsToTheWholeRun()
{
    View v;
    // Fixes record 50 at 0.5 s, which the following drag leaves outside the shown 1 to 2 s. The
    // cursor has to survive out of sight.
    QTest::mouseClick(v.plot(), Qt::LeftButton, {}, v.at(50));
    v.drag(100, 200);
    QVERIFY(v.window->shownTo() < 2.1);

    // A double-click: press, release, double-click, release.
    QTest::mouseClick(v.plot(), Qt::LeftButton, {}, v.at(150));
    // Sent right after a plain click at the same point. Had either click kept its usual effect,
    // the fixed cursor would end up near record 150 instead of on index 49.
    QTest::mouseDClick(v.plot(), Qt::LeftButton, {}, v.at(150));
    QCOMPARE(v.window->shownFrom(), 0.0);
    QCOMPARE(v.window->shownTo(), 3.0);
    // The fixed cursor set before stays; the double-click's clicks set none.
    QCOMPARE(v.window->fixedRecord(), 49);
}

void TestViewWindow::keysMoveAndFixTheCursor()
{
    View v;
    v.plot()->setFocus();
    QTest::keyClick(v.plot(), Qt::Key_Right);  // from the left edge: record 1
    QCOMPARE(v.window->cursorRecord(), 0);
    // Shift makes the step ten records: index 0 to 10, which is record 11.
    QTest::keyClick(v.plot(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(v.window->cursorRecord(), 10);
    QTest::keyClick(v.plot(), Qt::Key_Space);
    QCOMPARE(v.window->fixedRecord(), 10);
    QTest::keyClick(v.plot(), Qt::Key_End);
    QCOMPARE(v.window->cursorRecord(), 299);
    QVERIFY(v.readout().startsWith(QStringLiteral("Datensatz 300   t = 3,00 s")));
    // From record 11 to record 300 are 289 steps of 10 ms, hence 2,89 s.
    QVERIFY(v.difference().startsWith(QStringLiteral("Δ zu Datensatz 11:   Δt = 2,89 s")));
    QTest::keyClick(v.plot(), Qt::Key_Right);  // stays on the last record
    QCOMPARE(v.window->cursorRecord(), 299);
    QTest::keyClick(v.plot(), Qt::Key_Home);
    QCOMPARE(v.window->cursorRecord(), 0);
    // At the first record a step left has no effect, just as a step right had none at the last.
    QTest::keyClick(v.plot(), Qt::Key_Left);
    QCOMPARE(v.window->cursorRecord(), 0);
}

void TestViewWindow::channelsSwitchOnAndOff()
{
    View v;
    auto* ch2 = v.window->findChild<QCheckBox*>(QStringLiteral("ShowCH2"));
    QVERIFY(ch2);
    // The ampersand marks the 2 as the keyboard mnemonic and is not displayed as such.
    QCOMPARE(ch2->text(), QStringLiteral("CH&2"));
    QVERIFY(v.plot()->graph(1)->visible());
    QCOMPARE(v.plot()->legend->itemCount(), 4);
    ch2->click();
    QVERIFY(!v.plot()->graph(1)->visible());
    // A hidden trace also gives up its legend entry, so the legend lists just the channels drawn.
    QCOMPARE(v.plot()->legend->itemCount(), 3);
    ch2->click();
    QVERIFY(v.plot()->graph(1)->visible());
    // The traces in the main plot's colours.
    QCOMPARE(v.plot()->graph(0)->pen().color(), QColor(0, 0, 0));
    QCOMPARE(v.plot()->graph(1)->pen().color(), QColor(255, 0, 0));
    QCOMPARE(v.plot()->graph(2)->pen().color(), QColor(0, 0, 255));
    QCOMPARE(v.plot()->graph(3)->pen().color(), QColor(0, 255, 0));
}

void TestViewWindow::temperatureRunKeepsVoltsForChannelsThreeAndFour()
{
    ViewedRun run = BoardRun();
    // In this unit a volt reads as ten degrees on channels 1 and 2: 20 counts are 0.393 V and show
    // as 3,9 °C, 200 counts as 39,3 °C. Channels 3 and 4 keep volts and therefore need the second
    // value axis.
    run.unit = Unit::Celsius50;
    View v(std::move(run));
    QCOMPARE(v.plot()->yAxis->label(), QStringLiteral("Temperatur [°C]"));
    QVERIFY(v.plot()->yAxis2->visible());
    QCOMPARE(v.plot()->graph(0)->valueAxis(), v.plot()->yAxis);
    QCOMPARE(v.plot()->graph(2)->valueAxis(), v.plot()->yAxis2);
    v.moveTo(30);
    v.moveTo(20);
    QCOMPARE(v.readout(),
             QStringLiteral("Datensatz 20   t = 0,20 s   CH1 = 3,9 °C   CH2 = 39,3 °C   CH3 = 0,79 V   CH4 = 0,14 V"));
}

void TestViewWindow::exportsInTheChosenConvention()
{
    View v;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    // The index of the file type chosen in the dialog selects the convention. Both rounds write to
    // the same path, so the second also shows that an existing file is replaced completely.
    for (int filter : {0, 1}) {
        v.answer = {path, filter};
        v.window->findChild<QPushButton*>(QStringLiteral("Export"))->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const CsvConvention convention = filter == 0 ? CsvConvention::SemicolonRegional : CsvConvention::CommaPoint;
        // Compared byte for byte with the formatter's output for the same run, so this checks the
        // choice of convention and the writing, not the CSV format itself.
        QCOMPARE(bytes, CsvBytes(v.window->run(), convention, QLatin1Char(',')));
    }
    QCOMPARE(v.asked, (QStringList{QStringLiteral("Exportieren"), QStringLiteral("Exportieren")}));
    QCOMPARE(CsvFileTypes(QLatin1Char(',')).value(0), QStringLiteral("CSV mit Semikolon und Dezimalkomma (*.csv)"));

    // Cancelled: nothing written; unwritable: said so.
    v.answer = {};
    v.window->exportCsv();
    // The folder "missing" does not exist in the temporary directory, so the file cannot be opened
    // for writing.
    v.answer = {dir.filePath(QStringLiteral("missing/run.csv")), 0};
    v.window->exportCsv();
    // Exactly one message: the two exports and the cancelled dialog must not have added any.
    QCOMPARE(v.errors.size(), 1);
    QVERIFY(v.errors[0].contains(QStringLiteral("missing")));
}

void TestViewWindow::savesPngAndSvg()
{
    ViewedRun run = BoardRun();
    run.label.name = QStringLiteral("Versuch 3: Kondensator");
    run.taken = QDateTime(QDate(2026, 12, 17), QTime(14, 3, 9));
    View v(std::move(run));
    QTest::mouseClick(v.plot(), Qt::LeftButton, {}, v.at(100));
    QTemporaryDir dir;
    v.answer = {dir.filePath(QStringLiteral("run.png")), 0};
    v.window->findChild<QPushButton*>(QStringLiteral("SavePicture"))->click();
    QImage png(dir.filePath(QStringLiteral("run.png")));
    // The plot at its width, with the title and date above it.
    QCOMPARE(png.width(), v.plot()->width());
    // The height of the band holding title and date; the SVG check below uses it again.
    const int above = png.height() - v.plot()->height();
    QVERIFY2(above > 20, qPrintable(QString::number(above)));
    // The picture holds the traces: black pixels of channel 1 among the white,
    // and the title's dark text in the band above the plot.
    auto dark = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; y += 2)
            for (int x = 0; x < png.width(); x += 2)
                n += png.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        return n;
    };
    QVERIFY(dark(above, png.height()) > 50);
    QVERIFY(dark(0, above) > 20);

    // The SVG file type, or a name ending in .svg; with a fit, its result
    // stands below the plot.
    v.window->openFit();
    // The first choice has no extension and becomes an SVG through the file type, the second
    // through its name despite file type 0. Both are read back under exactly the chosen path, so
    // nothing may be appended to a name.
    for (const SaveChoice& choice : {SaveChoice{dir.filePath(QStringLiteral("run-a")), 1},
                                     SaveChoice{dir.filePath(QStringLiteral("run-b.svg")), 0}}) {
        v.answer = choice;
        v.window->savePicture();
        QSvgRenderer svg(choice.path);
        QVERIFY2(svg.isValid(), qPrintable(choice.path));
        QCOMPARE(svg.viewBox().width(), v.plot()->width());
        // Higher than plot and title band together, since the fit's result adds its own lines
        // below.
        QVERIFY(svg.viewBox().height() > v.plot()->height() + above);
        QFile file(choice.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& shown : {QStringLiteral("Versuch 3: Kondensator"), QStringLiteral("17.12.2026 14:03:09"),
                                     QStringLiteral("Linear (a·t + b) an CH1")})
            QVERIFY2(text.contains(shown.toHtmlEscaped()), qPrintable(shown));
    }
    QVERIFY(v.errors.isEmpty());
}

void TestViewWindow::fontsGrowWithTheWindow()
{
    View v;
    v.window->resize(900, 600);
    const qreal small = v.plot()->xAxis->tickLabelFont().pointSizeF();
    v.window->resize(1800, 1200);
    // The fonts may follow the resize only after events have run, so this waits up to 2 s. A
    // timeout shows in the next check, which then fails.
    RunUntil([&] { return v.plot()->xAxis->tickLabelFont().pointSizeF() > small; }, 2000);
    // Twice the window size should double the fonts; 1.9 leaves room for rounding.
    QVERIFY(v.plot()->xAxis->tickLabelFont().pointSizeF() >= 1.9 * small);
    QVERIFY(v.window->findChild<QLabel*>(QStringLiteral("Readout"))->font().pointSizeF() >= 1.9 * small);
}

void TestViewWindow::datesReadInOneForm()
{
    // Title, legend and the compared run's switch: "17.12.2026 14:03:09", local time.
    ViewedRun run = BoardRun();
    run.taken = QDateTime(QDate(2026, 12, 17), QTime(14, 3, 9));
    ViewedRun other = BoardRun();
    // A single-digit hour and minute, to show that both are padded to 09:05:00.
    other.taken = QDateTime(QDate(2026, 12, 18), QTime(9, 5, 0));
    View v(std::move(run));
    QCOMPARE(v.window->windowTitle(), QStringLiteral("Messung: 300 Datensätze vom 17.12.2026 14:03:09"));
    QVERIFY(v.window->addRun(std::move(other)));
    QStringList legend;
    // A legend can hold other kinds of items, so the cast picks out those that belong to a
    // plottable and have its name.
    for (int i = 0; i < v.plot()->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(v.plot()->legend->item(i)))
            legend << item->plottable()->name();
    QVERIFY2(legend.contains(QStringLiteral("1: 17.12.2026 14:03:09, 300 Datensätze, 10 ms")), qPrintable(legend.join('|')));
    QVERIFY2(legend.contains(QStringLiteral("2: 18.12.2026 09:05:00, 300 Datensätze, 10 ms")), qPrintable(legend.join('|')));
    // The runs in their order.
    QVERIFY2(legend.indexOf(QStringLiteral("1: 17.12.2026 14:03:09, 300 Datensätze, 10 ms"))
                 < legend.indexOf(QStringLiteral("2: 18.12.2026 09:05:00, 300 Datensätze, 10 ms")),
             qPrintable(legend.join('|')));
    // The switch carries the compared run's number, 2, in its object name and the same text as the
    // legend.
    QCOMPARE(v.window->findChild<QCheckBox*>(QStringLiteral("CompareShown2"))->text(),
             QStringLiteral("2: 18.12.2026 09:05:00, 300 Datensätze, 10 ms"));
    QCOMPARE(v.window->windowTitle(),
             QStringLiteral("Messung: 300 Datensätze vom 17.12.2026 14:03:09 – im Vergleich mit einer weiteren"));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestViewWindow)
#include "tst_view_window.moc"
