// Removing a calculated channel in the run view as a user does it: in the
// "Rechenkanal…" dialog, "&Vorhandene Rechenkanäle:" and "Entfe&rnen". The
// channel goes from the plot, its axis, the readout under the cursor, the
// choices of the tangent, the area and the x axis, the table, the export and what the
// run keeps; the others stay as they were, the x axis on the same channel
// (or back on time when it was the one removed), and no box asks anything.
#include "folders.h"
#include "formula_dialog.h"
#include "quantities_bytes.h"
#include "quantity_panel.h"
#include "record_table_model.h"
#include "run_view_window.h"
#include "seamed_view.h"
#include "view_mouse.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <memory>

using namespace lumetra;

namespace {

constexpr int Records = 200;

// CH1 counts up, CH2 down, CH3 and CH4 stay; record 50 without a whole reply.
ViewedRun CountingRun()
{
    ViewedRun run;
    run.calFactor = 0.02;
    run.plannedIntervalUs = 10000;
    for (int k = 1; k <= Records; ++k) {
        run.records.push_back(SampleRecord{std::uint8_t(k), std::uint8_t(255 - k), 100, 50});
        run.whole.push_back(k != 50);
    }
    return run;
}

struct View : SeamedView {
    explicit View(ViewedRun run = CountingRun()) : SeamedView(std::move(run)) {}

    // "Rec&henkanal…" clicked: the dialog it opens.
    FormulaDialog* openDialog()
    {
        window->findChild<QPushButton*>(QStringLiteral("Formula"))->click();
        for (FormulaDialog* d : window->findChildren<FormulaDialog*>(QStringLiteral("FormulaDialog")))
            if (d->isVisible())
                return d;
        return nullptr;
    }

    // In the dialog's choice, `caption` picked and "Entfe&rnen" clicked; the dialog stays open.
    FormulaDialog* remove(const QString& caption)
    {
        FormulaDialog* dialog = openDialog();
        if (!dialog)
            return nullptr;
        const int at = dialog->madeChoice()->findText(caption);
        if (at < 0)
            return nullptr;
        dialog->madeChoice()->setCurrentIndex(at);
        dialog->removeButton()->click();
        return dialog;
    }

    QStringList exportedTitles()
    {
        QTemporaryDir dir;
        answer = {dir.filePath(QStringLiteral("run.csv")), 0};
        window->exportCsv();
        const QString text = QString::fromUtf8(ReadAll(answer.path)).remove(QChar(0xFEFF));
        return CsvFields(text.section(QStringLiteral("\r\n"), 0, 0));
    }

    // A line's fields as a spreadsheet reads them: quoted where they hold ';' or '"' ("" for a quote).
    static QStringList CsvFields(const QString& line)
    {
        QStringList fields{QString()};
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                fields.last() += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = !quoted;
            } else if (c == QLatin1Char(';') && !quoted) {
                fields << QString();
            } else {
                fields.last() += c;
            }
        }
        return fields;
    }

    // The table's column titled `title`, -1 when none.
    int tableColumn(const QString& title) const
    {
        const RecordTableModel* model = window->recordTableModel();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    }
    QString tableCell(int record, int column) const
    {
        const RecordTableModel* model = window->recordTableModel();
        return model->data(model->index(record - 1, column)).toString();
    }

    QStringList seriesChoices(const char* name) const
    {
        QStringList items;
        const QComboBox* box = window->findChild<QComboBox*>(QLatin1String(name));
        for (int i = 0; box && i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

// The same values record by record, no value where the other has none.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::isnan(a[i]) ? !std::isnan(b[i]) : a[i] != b[i])
            return false;
    return true;
}

const QString IName = QStringLiteral("I „R“; \"1\"");

void MakeThree(RunViewWindow& w)
{
    const std::vector<NamedConstant> r{{QStringLiteral("R"), 100.0}};
    QCOMPARE(w.addCalculatedChannel({IName, QStringLiteral("µA"), QStringLiteral("CH1 / R * 1e6"), 5}, r), QString());
    QCOMPARE(w.addCalculatedChannel({QStringLiteral("P"), QStringLiteral("W"), QStringLiteral("CH1 * CH2"), 5}, r),
             QString());
    QCOMPARE(w.addCalculatedChannel({QStringLiteral("Ω"), QStringLiteral("kΩ"), QStringLiteral("CH2 / CH1"), 5}, r),
             QString());
}

}  // namespace

class TestViewRemoveChannel : public QObject {
    Q_OBJECT
private slots:
    void removedFromEverything();
    void xAxisFollowsTheRemoval();
    void nothingToRemove();
};

void TestViewRemoveChannel::removedFromEverything()
{
    View v;
    MakeThree(*v.window);
    const std::vector<double> p = v.window->calculatedValues(1);
    const int graphs = v.window->plot()->graphCount();
    const auto axes = v.window->plot()->axisRect()->axes(QCPAxis::atRight).size();
    // The name with its quotes and semicolon comes back from the file as it was.
    QVERIFY2(v.exportedTitles().contains(IName + QStringLiteral(" [µA]")), qPrintable(v.exportedTitles().join('|')));
    // The tangent and the area taken of it, between the cursors.
    QuantityPanel* panel = v.window->quantityPanel();
    panel->seriesBox()->setCurrentText(IName);
    panel->tangentBox()->setChecked(true);
    panel->areaBox()->setChecked(true);
    ClickRecord(*v.window, 60);
    MoveOverRecord(*v.window, 120);
    QVERIFY(v.window->tangent().valid && v.window->area().valid);
    QCOMPARE(v.window->areaGraph()->valueAxis()->label(), IName + QStringLiteral(" [µA]"));
    QVERIFY(v.window->findChild<QLabel*>(QStringLiteral("CalculatedReadout"))->text().contains(IName));
    // In the table: record 120 holds 120 counts, 2,4 V, 24000 µA through 100 Ω; record 50 none.
    v.window->showTable(true);
    const int column = v.tableColumn(IName + QStringLiteral(" [µA]"));
    QVERIFY(column > 0);
    QCOMPARE(v.tableCell(120, column).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 24000.0);
    QCOMPARE(v.tableCell(50, column), QStringLiteral("–"));
    const int columns = v.window->recordTableModel()->columnCount();
    v.kept.clear();

    FormulaDialog* dialog = v.remove(IName + QStringLiteral(" [µA]"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->removedText(), QStringLiteral("Rechenkanal %1 [µA] entfernt.").arg(IName));
    QCOMPARE(dialog->madeChoice()->count(), 2LL);
    QCOMPARE(dialog->madeChoice()->itemText(0), QStringLiteral("P [W]"));
    dialog->reject();

    // Gone from what the view shows and keeps, its records' values with it; the others unchanged.
    QCOMPARE(v.window->quantities().calculated.size(), std::size_t(2));
    QCOMPARE(v.window->quantities().calculated[0].name, QStringLiteral("P"));
    QVERIFY(SameValues(v.window->calculatedValues(0), p));
    QCOMPARE(v.window->plot()->graphCount(), graphs - 1);
    QCOMPARE(v.window->plot()->axisRect()->axes(QCPAxis::atRight).size(), axes - 1);
    for (int g = 0; g < v.window->plot()->graphCount(); ++g)
        QVERIFY(!v.window->plot()->graph(g)->name().startsWith(QStringLiteral("I ")));
    QCOMPARE(v.kept.size(), 1);
    const std::optional<RunQuantities> kept = QuantitiesFromBytes(v.kept.last());
    QVERIFY(kept);
    QCOMPARE(kept->calculated.size(), std::size_t(2));
    QCOMPARE(kept->calculated[1].name, QStringLiteral("Ω"));
    QCOMPARE(kept->constants.size(), std::size_t(1));  // R stays: it is the run's
    const QStringList titles = v.exportedTitles();
    QVERIFY2(!titles.join(QLatin1Char('|')).contains(QStringLiteral("I „R“")), qPrintable(titles.join('|')));
    QVERIFY(titles.contains(QStringLiteral("P [W]")));
    QVERIFY(titles.contains(QStringLiteral("Ω [kΩ]")));
    QCOMPARE(v.tableColumn(IName + QStringLiteral(" [µA]")), -1);
    QCOMPARE(v.window->recordTableModel()->columnCount(), columns - 1);
    QVERIFY(v.tableColumn(QStringLiteral("P [W]")) > 0);
    QVERIFY(!v.seriesChoices("XAxis").contains(IName));
    QVERIFY(v.seriesChoices("XAxis").contains(QStringLiteral("Ω")));
    // The tangent and the area were taken of it: now of the first channel, on its axis.
    QCOMPARE(panel->series(), 0);
    QCOMPARE(panel->seriesBox()->currentText(), QStringLiteral("CH1"));
    QVERIFY(v.window->tangent().valid && v.window->area().valid);
    QCOMPARE(v.window->areaGraph()->valueAxis(), v.window->plot()->yAxis);
    QCOMPARE(v.window->tangentLine()->start->valueAxis(), v.window->plot()->yAxis);
    MoveOverRecord(*v.window, 121);
    QVERIFY(!v.window->findChild<QLabel*>(QStringLiteral("CalculatedReadout"))->text().contains(IName));
    QVERIFY(v.errors.isEmpty());

    // Opened again with what it kept: the two left, the removed one not.
    ViewedRun run = CountingRun();
    run.quantities = v.kept.last();
    View again(run);
    QCOMPARE(again.window->quantities().calculated.size(), std::size_t(2));
    QCOMPARE(again.window->quantities().calculated[0].name, QStringLiteral("P"));
    QVERIFY(SameValues(again.window->calculatedValues(0), p));
}

void TestViewRemoveChannel::xAxisFollowsTheRemoval()
{
    View v;
    MakeThree(*v.window);
    v.window->setXSeries(ViewChannels + 2);  // Ω on x
    QVERIFY(!v.window->xyCurves().empty());
    // One before it goes: Ω stays on x, one place up.
    QVERIFY(v.remove(QStringLiteral("P [W]")));
    QCOMPARE(v.window->xSeries(), ViewChannels + 1);
    QCOMPARE(v.window->findChild<QComboBox*>(QStringLiteral("XAxis"))->currentText(), QStringLiteral("Ω"));
    QCOMPARE(v.window->plot()->xAxis->label(), QStringLiteral("Ω [kΩ]"));
    for (QCPCurve* curve : v.window->xyCurves())
        QVERIFY(!curve->name().startsWith(QStringLiteral("P ")));
    // The one on x goes: back on time.
    QVERIFY(v.remove(QStringLiteral("Ω [kΩ]")));
    QCOMPARE(v.window->xSeries(), -1);
    QVERIFY(v.window->xyCurves().empty());
    QCOMPARE(v.window->findChild<QComboBox*>(QStringLiteral("XAxis"))->currentIndex(), 0);
    QCOMPARE(v.window->quantities().calculated.size(), std::size_t(1));
    QVERIFY(v.window->calculatedGraph(0)->visible());
    QVERIFY(v.errors.isEmpty());
}

void TestViewRemoveChannel::nothingToRemove()
{
    View v;
    FormulaDialog* dialog = v.openDialog();
    QVERIFY(dialog);
    QVERIFY(!dialog->removeButton()->isVisibleTo(dialog));
    dialog->reject();
    QVERIFY(!v.window->removeCalculatedChannel(0));
    QVERIFY(v.kept.isEmpty());
    // The last one removed: the choice goes with it.
    QCOMPARE(v.window->addCalculatedChannel({QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("CH1"), 5}, {}),
             QString());
    dialog = v.remove(QStringLiteral("U [V]"));
    QVERIFY(dialog);
    QVERIFY(!dialog->removeButton()->isVisibleTo(dialog));
    QVERIFY(v.window->quantities().calculated.empty());
    QCOMPARE(QuantitiesFromBytes(v.kept.last())->calculated.size(), std::size_t(0));
}

QTEST_MAIN(TestViewRemoveChannel)
#include "tst_view_remove_channel.moc"
