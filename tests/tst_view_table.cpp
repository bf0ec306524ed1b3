// The run view's table of the records: its rows against the run's records
// (values in the run's units, times planned and measured, records without a
// whole reply, marked records), a run that grows while it is shown, the
// selection copied as tab-separated text with the regional separator, and
// the table in the window in step with the cursor both ways.
#include "record_columns.h"
#include "record_table_model.h"
#include "record_table_view.h"
#include "run_rules.h"
#include "run_view_window.h"
#include "view_mouse.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <set>

using namespace lumetra;

namespace {

constexpr double Factor = 0.01965;
// Numbers are 1-based records, so record 150 is row 149 of the model.
const std::set<int> Gaps{150, 151};  // records without a whole reply

// 300 records 10 ms apart as the simulated board plays PredictableSignals,
// each command sent 150 µs late, record 5's period without one; markers on
// records 20 (two of them), 200 (no text) and 300.
ViewedRun BoardRun(Unit unit = Unit::Volt)
{
    ViewedRun run;
    run.calFactor = Factor;
    run.unit = unit;
    run.plannedIntervalUs = 10000;
    // Kept outside the loop so that records 150 and 151 repeat the bytes of record 149. The table
    // can therefore recognise a missing reply only by the whole flag, not by zero values.
    SampleRecord previous{};
    for (int k = 1; k <= 300; ++k) {
        if (!Gaps.count(k)) {
            const auto r = PredictableReading(k);
            previous = SampleRecord{std::uint8_t(r[0]), std::uint8_t(r[1]), std::uint8_t(r[2]), std::uint8_t(r[3])};
        }
        run.records.push_back(previous);
        run.whole.push_back(!Gaps.count(k));
        // The 150 µs of delay make the two time columns differ: record 20 is planned at 0.20 s and
        // measured at 0.200150 s.
        run.measuredUs.push_back(k == 5 ? NoSentTime : k * 10000 + 150);
    }
    // Markers carry 1-based record numbers. Record 20 has two, to show how texts are joined and in
    // which order, and the tab in the second one would break the copied columns if it were passed
    // on.
    run.markers = {{20, QStringLiteral("Schalter geöffnet")}, {20, QStringLiteral("Eis\tzugegeben")},
                   {200, QString()}, {300, QStringLiteral("Ende")}};
    return run;
}

// Reads a row as displayed, in column order. Invalid data turns into an empty string, so a cell
// without data and one with empty text look the same here.
QStringList Row(const QAbstractItemModel& model, int row)
{
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c)
        cells << model.index(row, c).data().toString();
    return cells;
}

QStringList Titles(const QAbstractItemModel& model)
{
    QStringList titles;
    for (int c = 0; c < model.columnCount(); ++c)
        titles << model.headerData(c, Qt::Horizontal).toString();
    return titles;
}

// Shows a run in a real window for the tests that need geometry, focus or mouse events. The struct
// owns the window, so it must outlive every pointer taken from its helpers.
struct View {
    std::unique_ptr<RunViewWindow> window;
    explicit View(ViewedRun run, QChar sep = QLatin1Char(','))
    {
        window = std::make_unique<RunViewWindow>(std::move(run), sep);
        // The unique_ptr deletes the window. If closing deleted it as well, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // Cell positions and grabbed images need a window that is really on the screen, so wait
        // for that before a test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->plot()->replot();
    }
    RecordTableView* table() const { return window->recordTable(); }
    // Found by object name, as the readout is. Renaming either in the window makes findChild
    // return null here.
    QPushButton* tableButton() const { return window->findChild<QPushButton*>(QStringLiteral("Table")); }
    QString readout() const { return window->findChild<QLabel*>(QStringLiteral("Readout"))->text(); }
    // The whole first cell must lie inside the viewport, so a row cut off at the edge counts as
    // out of sight, as does any row when the table is scrolled sideways past that cell.
    bool rowInSight(int row) const
    {
        const QRect cell = table()->visualRect(table()->model()->index(row, 0));
        return cell.isValid() && table()->viewport()->rect().contains(cell);
    }
};

}  // namespace

// The slots down to copiesTabSeparated check the model alone. The later ones drive the window with
// mouse and keys. Each test builds its own run, so none depends on what an earlier one left
// behind, except for the clipboard, which is shared and cleared before use.
class TestViewTable : public QObject {
    Q_OBJECT

private slots:
    void rowsAreTheRecords_data();
    void rowsAreTheRecords();
    void columnsFollowTheUnit();
    void growingRunAddsRows();
    void copiesTabSeparated_data();
    void copiesTabSeparated();
    void tableOpensAndFollowsTheCursor();
    void tableMovesTheCursor();
    void markedRowsStandOut();
    void copiesWithTheKeys();
};

void TestViewTable::rowsAreTheRecords_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<QStringList>("cells");
    const QString dash = QStringLiteral("–");
    // Record 20: counts 20, 200, 40 and 7.
    QTest::newRow("plain") << 21 << QStringList{"21", "0,21", "0,210150", "0,41", "3,93", "0,83", "0,14", "ja", ""};
    QTest::newRow("two markers") << 20
        << QStringList{"20", "0,20", "0,200150", "0,39", "3,93", "0,79", "0,14", "ja",
                       "Schalter geöffnet; Eis\tzugegeben"};
    // Only the measured time is missing; the reply came, so the channel values stay.
    QTest::newRow("no time of its own") << 5 << QStringList{"5", "0,05", dash, "0,10", "3,93", "0,20", "0,14", "ja", ""};
    // The opposite case: the command was sent and has its time, but the values repeated from
    // record 149 must not be shown.
    QTest::newRow("no whole reply") << 150 << QStringList{"150", "1,50", "1,500150", dash, dash, dash, dash, "nein", ""};
    // An empty marker text still has to be visible, hence the fixed word in its place.
    QTest::newRow("marker without text") << 200
        << QStringList{"200", "2,00", "2,000150", "3,93", "3,93", "2,83", "0,14", "ja", "(markiert)"};
    // Readings are single bytes, so channel 1 has wrapped: 300 - 256 = 44 counts, and 44 * 0.01965
    // = 0.86 V.
    QTest::newRow("last") << 300 << QStringList{"300", "3,00", "3,000150", "0,86", "3,93", "1,73", "0,14", "ja", "Ende"};
}

void TestViewTable::rowsAreTheRecords()
{
    QFETCH(int, record);
    QFETCH(QStringList, cells);
    const ViewedRun run = BoardRun();
    RecordTableModel model(QLatin1Char(','));
    // Attached before the run is set, so the change from empty to 300 rows is checked too. It
    // reports any breach of the model rules as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRun(&run);
    QCOMPARE(model.rowCount(), 300);
    QCOMPARE(Titles(model), (QStringList{"Datensatz", "geplant [s]", "gemessen [s]", "CH1 [V]", "CH2 [V]", "CH3 [V]",
                                         "CH4 [V]", "vollständig", "Markierung"}));
    QCOMPARE(Row(model, record - 1), cells);
    // Marked rows say so where the mouse rests, the others not.
    const QVariant tip = model.index(record - 1, 3).data(Qt::ToolTipRole);
    // The tip is asked of a channel column, not the marker column, so it has to hold for cells
    // along the row. A marker without text counts as marked, since its last cell is not empty.
    QCOMPARE(tip.isValid(), !cells.last().isEmpty());
}

void TestViewTable::columnsFollowTheUnit()
{
    const ViewedRun run = BoardRun(Unit::Celsius100);
    RecordTableModel model(QLatin1Char('.'));
    model.setRun(&run);
    // Channels 1 and 2 on the temperature scale with one decimal, 3 and 4 in volts.
    QCOMPARE(Titles(model).mid(3, 4), (QStringList{"CH1 [°C]", "CH2 [°C]", "CH3 [V]", "CH4 [V]"}));
    // Row 19 is record 20. Channel 1 has 20 counts: 20 * 0.01965 V is 0.393 V, and at 20 degrees
    // per volt 7.86, shown as 7.9. The slice leaves out the record number and the marker.
    QCOMPARE(Row(model, 19).mid(1, 7),
             (QStringList{"0.20", "0.200150", "7.9", "78.6", "0.79", "0.14", "ja"}));
}

void TestViewTable::growingRunAddsRows()
{
    ViewedRun run = BoardRun();
    const ViewedRun whole = run;
    // The three vectors run in parallel and are cut together. The markers are left alone, so those
    // on records 200 and 300 point past the end until the run grows.
    run.records.resize(100);
    run.whole.resize(100);
    run.measuredUs.resize(100);
    RecordTableModel model(QLatin1Char(','));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRun(&run);
    // The spies start after setRun, so its own signals are not counted below.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Assigning to the same object keeps the address the model was given. The model learns of the
    // new records only through followRun.
    run = whole;  // the run shown grew in place
    model.followRun();
    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 are the first and last new row: 100 rows were known, so rows 100 to 299
    // arrive in one insertion.
    QCOMPARE(inserted.at(0).at(1).toInt(), 100);
    QCOMPARE(inserted.at(0).at(2).toInt(), 299);
    QCOMPARE(model.rowCount(), 300);
    QCOMPARE(Row(model, 299).first(), QStringLiteral("300"));
    // A reset would make an attached view lose its selection and current row, so growth must not
    // cause one.
    QCOMPARE(reset.count(), 0);

    model.followRun();  // nothing new
    QCOMPARE(inserted.count(), 1);

    run.records.resize(10);  // another, shorter run in its place
    run.whole.resize(10);
    run.measuredUs.resize(10);
    model.followRun();
    // Fewer records than before cannot be a continuation, so the model starts afresh instead of
    // removing rows.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 10);
}

void TestViewTable::copiesTabSeparated_data()
{
    // The separator changes only the decimal sign in the numbers; the columns stay separated by
    // tabs in both cases.
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("expected");
    // Records 19 to 21, planned time to channel 2 and the marker; a missing
    // value is an empty cell, a tab inside a marker's text a blank.
    QTest::newRow("German") << QChar(',')
        << QStringLiteral("geplant [s]\tgemessen [s]\tCH1 [V]\tCH2 [V]\tMarkierung\n"
                          "0,19\t0,190150\t0,37\t3,93\t\n"
                          "0,20\t0,200150\t0,39\t3,93\tSchalter geöffnet; Eis zugegeben\n"
                          "0,21\t0,210150\t0,41\t3,93\t\n");
    QTest::newRow("English") << QChar('.')
        << QStringLiteral("geplant [s]\tgemessen [s]\tCH1 [V]\tCH2 [V]\tMarkierung\n"
                          "0.19\t0.190150\t0.37\t3.93\t\n"
                          "0.20\t0.200150\t0.39\t3.93\tSchalter geöffnet; Eis zugegeben\n"
                          "0.21\t0.210150\t0.41\t3.93\t\n");
}

void TestViewTable::copiesTabSeparated()
{
    QFETCH(QChar, sep);
    QFETCH(QString, expected);
    const ViewedRun run = BoardRun();
    RecordTableModel model(sep);
    model.setRun(&run);
    QModelIndexList cells;
    for (int row : {20, 18, 19})  // in the order a selection comes
        for (int c : {1, 2, 3, 4, 8})
            cells << model.index(row, c);
    // The rows were handed over as 20, 18, 19 and are expected as records 19, 20, 21, so copyText
    // has to sort them. Only the titles of the chosen columns appear, and the last line ends in a
    // line break too.
    QCOMPARE(model.copyText(cells), expected);

    // Without a whole reply the values stay empty for a spreadsheet.
    QCOMPARE(model.copyText({model.index(149, 3), model.index(149, 7)}),
             QStringLiteral("CH1 [V]\tvollständig\n\tnein\n"));
}

void TestViewTable::tableOpensAndFollowsTheCursor()
{
    ViewedRun run = BoardRun();
    View v(std::move(run));
    QVERIFY(v.table()->isHidden());
    v.tableButton()->click();
    QVERIFY(v.table()->isVisible());
    QVERIFY(v.tableButton()->isChecked());
    QCOMPARE(v.table()->model()->rowCount(), 300);

    // The helper takes the 1-based record, while cursorRecord and the table rows count from 0:
    // record 250 is row 249.
    MoveOverRecord(*v.window, 250);
    QCOMPARE(v.window->cursorRecord(), 249);
    QCOMPARE(v.table()->currentIndex().row(), 249);
    QVERIFY(v.rowInSight(249));
    // Row 0 being out of sight shows that the table really scrolled, and was not just tall enough
    // for both rows.
    QVERIFY(!v.rowInSight(0));
    // The key goes to the plot, not the table, so the table has to follow the keyboard as well as
    // the mouse.
    QTest::keyClick(v.window->plot(), Qt::Key_Home);
    QCOMPARE(v.table()->currentIndex().row(), 0);
    QVERIFY(v.rowInSight(0));

    v.tableButton()->click();
    QVERIFY(v.table()->isHidden());
}

void TestViewTable::tableMovesTheCursor()
{
    View v(BoardRun());
    v.window->showTable(true);
    v.table()->setFocus();
    const QModelIndex row40 = v.table()->model()->index(39, 0);
    // Item views take mouse events on their viewport, and visualRect is in the viewport's
    // coordinates.
    QTest::mouseClick(v.table()->viewport(), Qt::LeftButton, {}, v.table()->visualRect(row40).center());
    QCOMPARE(v.window->cursorRecord(), 39);
    QVERIFY(v.readout().startsWith(QStringLiteral("Datensatz 40   t = 0,40 s")));
    // No click this time: the cursor has to follow the table's current row however that changes.
    QTest::keyClick(v.table(), Qt::Key_Down);
    QCOMPARE(v.window->cursorRecord(), 40);
    QVERIFY(v.readout().startsWith(QStringLiteral("Datensatz 41   ")));
    // With Ctrl the End key goes to the last row; alone it would only move within the row.
    QTest::keyClick(v.table(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(v.window->cursorRecord(), 299);
}

void TestViewTable::markedRowsStandOut()
{
    View v(BoardRun());
    v.window->showTable(true);
    // Takes the 0-based row, here record 20. Its neighbours, records 19 and 21, carry no marker
    // and serve as the comparison.
    v.table()->showRecord(19);
    QCoreApplication::processEvents();
    // Grabbed once, after the scrolling is done, so the cell positions read below still fit the
    // image.
    const QImage shown = v.table()->viewport()->grab().toImage();
    // A pixel of the row's background beside its text, in a column of numbers.
    auto background = [&](int row) {
        const QRect cell = v.table()->visualRect(v.table()->model()->index(row, 4));
        return shown.pixelColor(cell.left() + 2, cell.center().y());
    };
    QCOMPARE(background(19), QColor(255, 236, 179));
    QVERIFY(background(20) != QColor(255, 236, 179));
    QVERIFY(background(18) != QColor(255, 236, 179));
}

void TestViewTable::copiesWithTheKeys()
{
    View v(BoardRun());
    v.window->showTable(true);
    QAbstractItemModel* model = v.table()->model();
    v.table()->setFocus();
    v.table()->selectionModel()->select(QItemSelection(model->index(19, 0), model->index(20, 3)),
                                        QItemSelectionModel::ClearAndSelect);
    // Emptied first, so that text left from an earlier copy cannot pass for the new one.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(v.table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Datensatz\tgeplant [s]\tgemessen [s]\tCH1 [V]\n"
                            "20\t0,20\t0,200150\t0,39\n"
                            "21\t0,21\t0,210150\t0,41\n"));
    // The same through the context menu's item.
    QGuiApplication::clipboard()->clear();
    QAction* copy = v.table()->findChild<QAction*>(QStringLiteral("CopyRecords"));
    QVERIFY(copy);
    QCOMPARE(copy->text(), QStringLiteral("&Kopieren"));
    // Triggered directly, without opening a menu, which would wait for input.
    copy->trigger();
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Datensatz\t")));
}

// Widgets and the clipboard need an application object, which this macro creates.
QTEST_MAIN(TestViewTable)
#include "tst_view_table.moc"
