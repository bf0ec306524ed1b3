// A channel named and converted in the run view ("&Sensoren und Einheiten…")
// reads in its quantity wherever the view shows numbers of it, as a user
// finds them: the readout line and the differences at the cursors, the
// statistics table, a fit over time and one over it in XY, a fit over time of
// a calculated channel, the table of the
// records and the export, which still opens as the run it was.
#include "channels_dialog.h"
#include "csv_import.h"
#include "data_file_run.h"
#include "fit_panel.h"
#include "folders.h"
#include "number_format.h"
#include "record_table_model.h"
#include "run_view_window.h"
#include "view_controls.h"
#include "view_mouse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace lumetra;
using namespace view_controls;

namespace {

constexpr double Factor = 0.01965;
constexpr int Records = 200;
constexpr double A = 100.0;  // °C per volt
constexpr double B = -50.0;

// CH1 rises one count a record (record k reads k), 10 ms apart; CH2 is half of it.
ViewedRun RampRun()
{
    ViewedRun run;
    run.calFactor = Factor;
    run.plannedIntervalUs = 10000;
    for (int k = 1; k <= Records; ++k) {
        run.records.push_back(SampleRecord{std::uint8_t(k), std::uint8_t(k / 2), 50, 200});
        run.whole.push_back(k != 150);
    }
    return run;
}

double Celsius(int record)
{
    return A * (record * Factor) + B;  // as the view converts a reading
}

struct View {
    SaveChoice answer;
    std::unique_ptr<RunViewWindow> window;

    View()
    {
        ViewSeams seams;
        seams.askSaveFile = [this](QWidget*, const SaveRequest&) { return answer; };
        window = std::make_unique<RunViewWindow>(RampRun(), QLatin1Char(','), seams);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // CH1 named, with its unit and conversion, through the dialog.
    void convertFirstChannel(const QString& name, const QString& unit, const QString& a, const QString& b)
    {
        window->findChild<QPushButton*>(QStringLiteral("Channels"))->click();
        ChannelsDialog* dialog = nullptr;
        for (ChannelsDialog* d : window->findChildren<ChannelsDialog*>())
            if (d->isVisible())
                dialog = d;
        QVERIFY(dialog);
        dialog->nameField(0)->setText(name);
        dialog->unitField(0)->setText(unit);
        dialog->aField(0)->setText(a);
        dialog->bField(0)->setText(b);
        dialog->tryAccept();
        QVERIFY(!dialog->isVisible());
    }
};

}  // namespace

class TestViewQuantityReadouts : public QObject {
    Q_OBJECT
private slots:
    void readoutsAndStatisticsInTheQuantity();
    void fitsInTheQuantity();
    void fitsACalculatedChannelOverTime();
    void tableAndExportInTheQuantity();
    void followedRunReadsItsNewRecordsInTheQuantity();
    void runsComparedInTheQuantity();
};

void TestViewQuantityReadouts::readoutsAndStatisticsInTheQuantity()
{
    View v;
    v.convertFirstChannel(QStringLiteral("Temperatur"), QStringLiteral("°C"), QStringLiteral("100"),
                          QStringLiteral("-50"));
    MoveOverRecord(*v.window, 101);
    const QString readout = Readout(*v.window)->text();
    // 100 · 1,985 V − 50 = 148,5 °C, shown to the degree; the volts beside it.
    QVERIFY2(readout.contains(QStringLiteral("Temperatur = 148 °C (CH1 = 1,98 V)")), qPrintable(readout));
    QVERIFY2(readout.contains(QStringLiteral("CH2 = ") + FormatFixed(50 * Factor, 2, QLatin1Char(',')) + QStringLiteral(" V")),
             qPrintable(readout));

    // The fixed cursor at record 51: the difference in °C (b drops out) and per second.
    ClickRecord(*v.window, 51);
    MoveOverRecord(*v.window, 101);
    QVERIFY(v.window->fixedRecord() == 50 && v.window->cursorRecord() == 100);
    const QString difference = Difference(*v.window)->text();
    const double rise = A * (50 * Factor);  // 98,25 °C over 0,5 s
    QVERIFY2(difference.contains(QStringLiteral("ΔTemperatur = 98 °C (%1 °C/s)").arg(SlopeText(rise / 0.5, QLatin1Char(',')))),
             qPrintable(difference));

    // The statistics: the channel's row by its name, in °C with one decimal more.
    QTableWidget* stats = Statistics(*v.window);
    QVERIFY(stats->isVisible());
    QCOMPARE(stats->verticalHeaderItem(0)->text(), QStringLiteral("Temperatur"));
    QCOMPARE(stats->item(0, 0)->text(), FormatFixed(Celsius(51), 1, QLatin1Char(',')) + QStringLiteral(" °C"));
    QCOMPARE(stats->item(0, 1)->text(), FormatFixed(Celsius(101), 1, QLatin1Char(',')) + QStringLiteral(" °C"));
    QCOMPARE(stats->item(0, 2)->text(), FormatFixed(Celsius(76), 1, QLatin1Char(',')) + QStringLiteral(" °C"));
    QCOMPARE(stats->verticalHeaderItem(1)->text(), QStringLiteral("CH2"));
    QVERIFY(stats->item(1, 0)->text().endsWith(QStringLiteral(" V")));
    QVERIFY(AccessibleText(stats, QAccessible::Description).contains(QStringLiteral("Temperatur: Minimum ")));

    // A calculated channel gets a row of its own; made plain again, CH1 reads in volts.
    QCOMPARE(v.window->addCalculatedChannel({QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("CH1 + 273.15"), 5}, {}),
             QString());
    QCOMPARE(stats->rowCount(), 5);
    QCOMPARE(stats->verticalHeaderItem(4)->text(), QStringLiteral("K"));
    QCOMPARE(stats->item(4, 2)->text(), FormatFixed(Celsius(76) + 273.15, 1, QLatin1Char(',')) + QStringLiteral(" K"));
    v.window->setChannelQuantities({});
    QVERIFY2(Readout(*v.window)->text().contains(QStringLiteral("CH1 = 1,98 V   CH2")), qPrintable(Readout(*v.window)->text()));
    QCOMPARE(stats->verticalHeaderItem(0)->text(), QStringLiteral("CH1"));
}

void TestViewQuantityReadouts::fitsInTheQuantity()
{
    View v;
    v.convertFirstChannel(QStringLiteral("Temperatur"), QStringLiteral("°C"), QStringLiteral("100"),
                          QStringLiteral("-50"));
    v.window->openFit();
    auto* channel = v.window->findChild<QComboBox*>(QStringLiteral("FitChannel"));
    QCOMPARE(channel->itemText(0), QStringLiteral("Temperatur"));
    channel->setCurrentIndex(0);
    v.window->fitNow();
    // Over time: a line of 100 · 19,65 mV per 10 ms = 196,5 °C/s, through −50 °C.
    QVERIFY(v.window->fitResult().ok());
    QVERIFY(std::abs(v.window->fitResult().parameters[0].value - A * Factor / 0.01) < 1e-6);
    QVERIFY(std::abs(v.window->fitResult().parameters[1].value - B) < 1e-6);
    const QString text = FitResultLabel(*v.window)->text();
    QVERIFY2(text.startsWith(QStringLiteral("Linear (a·t + b) an Temperatur der Messung 1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" °C/s\nb = ")), qPrintable(text));
    // Drawn on the converted trace's axis, through its values.
    QCPGraph* fit = v.window->fitGraph();
    QCOMPARE(fit->valueAxis(), v.window->convertedGraph(0)->valueAxis());
    QVERIFY(std::abs(fit->data()->at(0)->value - Celsius(1)) < 1e-6);

    // In XY, CH2 over the temperature: CH2 = ⌊k / 2⌋ counts, a line of 1/200 V per °C.
    v.window->setXSeries(0);
    channel->setCurrentIndex(1);
    v.window->fitNow();
    const QString xy = FitResultLabel(*v.window)->text();
    QVERIFY2(xy.startsWith(QStringLiteral("Linear (a·t + b) an CH2 über Temperatur")), qPrintable(xy));
    QVERIFY2(xy.contains(QStringLiteral(" V/°C\nb = ")), qPrintable(xy));
    QVERIFY(std::abs(v.window->fitResult().parameters[0].value - 1.0 / (2 * A)) < 0.01 / (2 * A));
}

void TestViewQuantityReadouts::fitsACalculatedChannelOverTime()
{
    View v;
    // 2 · CH1 + 1 where CH1 reaches 0,5 V (record 26 on); before, the root of a negative number.
    QCOMPARE(v.window->addCalculatedChannel({QStringLiteral("Y"), QStringLiteral("mA"),
                                             QStringLiteral("2 * CH1 + 1 + 0 * sqrt(CH1 - 0.5)"), 5},
                                            {}),
             QString());
    v.window->openFit();
    auto* channel = v.window->findChild<QComboBox*>(QStringLiteral("FitChannel"));
    QCOMPARE(channel->count(), 5);
    QCOMPARE(channel->itemText(4), QStringLiteral("Y"));
    QTest::keyClick(channel, Qt::Key_End);  // as a user picks it
    QCOMPARE(channel->currentIndex(), 4);
    // Record k at k · 10 ms reads k counts: a line of 2 · 19,65 mV per 10 ms through 1 mA.
    const FitResult& fit = v.window->fitResult();
    QVERIFY(fit.ok());
    QCOMPARE(fit.count, Records - 25 - 1);  // nor record 150, without a whole reply
    QVERIFY(std::abs(fit.parameters[0].value - 2 * Factor / 0.01) < 1e-9);
    QVERIFY(std::abs(fit.parameters[1].value - 1.0) < 1e-9);
    const QString text = FitResultLabel(*v.window)->text();
    QVERIFY2(text.startsWith(QStringLiteral("Linear (a·t + b) an Y der Messung 1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" mA/s\nb = ")) && text.contains(QStringLiteral(" mA\nRMSE = ")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Ausgelassen: 1 Datensatz ohne vollständige Antwort, 25 Datensätze ohne Wert")),
             qPrintable(text));
    // Drawn on the calculated channel's axis, through its values.
    QCPGraph* drawn = v.window->fitGraph();
    QVERIFY(drawn->visible());
    QCOMPARE(drawn->valueAxis(), v.window->calculatedGraph(0)->valueAxis());
    QVERIFY(std::abs(drawn->data()->at(0)->value - (2 * 26 * Factor + 1)) < 1e-6);

    // A run compared: the same formula over its records, 11 counts higher.
    ViewedRun higher = RampRun();
    for (SampleRecord& r : higher.records)
        r.Ch1 = std::uint8_t(r.Ch1 + 11);
    higher.whole.assign(higher.whole.size(), true);
    QVERIFY(v.window->addRun(higher));
    auto* run = v.window->findChild<QComboBox*>(QStringLiteral("FitRun"));
    run->setCurrentIndex(1);
    v.window->fitNow();
    QCOMPARE(channel->currentIndex(), 4);
    QVERIFY(v.window->fitResult().ok());
    QCOMPARE(v.window->fitResult().count, Records - 14);  // 0,5 V from 26 − 11 = 15 counts on
    QVERIFY(std::abs(v.window->fitResult().parameters[1].value - (1.0 + 2 * 11 * Factor)) < 1e-9);
    QVERIFY(FitResultLabel(*v.window)->text().startsWith(QStringLiteral("Linear (a·t + b) an Y der Messung 2")));
}

void TestViewQuantityReadouts::tableAndExportInTheQuantity()
{
    View v;
    // A name with the field separator and a quote, a unit beyond ASCII.
    const QString name = QStringLiteral("I; \"Shunt\"");
    v.convertFirstChannel(name, QStringLiteral("µA"), QStringLiteral("-2"), QStringLiteral("1"));
    v.window->showTable(true);
    RecordTableModel* model = v.window->recordTableModel();
    const QString title = name + QStringLiteral(" [µA]");
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == title)
            column = c;
    QVERIFY2(column >= 0, qPrintable(title));
    QCOMPARE(model->headerData(column - 1, Qt::Horizontal).toString(), QStringLiteral("CH4 [V]"));
    // Record 10: −2 · 0,1965 V + 1.
    QCOMPARE(model->data(model->index(9, column)).toString(), FormatFixed(-2 * (10 * Factor) + 1, 2, QLatin1Char(',')));
    QCOMPARE(model->data(model->index(149, column)).toString(), QStringLiteral("–"));  // no whole reply
    // A calculated channel joins the table after it.
    QCOMPARE(v.window->addCalculatedChannel({QStringLiteral("Ω²"), QString(), QStringLiteral("CH1 * 2"), 5}, {}),
             QString());
    QCOMPARE(model->headerData(column + 1, Qt::Horizontal).toString(), QStringLiteral("Ω²"));

    QTemporaryDir dir;
    v.answer = {dir.filePath(QStringLiteral("run.csv")), 0};
    v.window->exportCsv();
    const QByteArray bytes = ReadAll(v.answer.path);
    const QString heading = QString::fromUtf8(bytes).remove(QChar(0xFEFF)).section(QStringLiteral("\r\n"), 0, 0);
    QVERIFY2(heading.endsWith(QStringLiteral(";vollständig;\"I; \"\"Shunt\"\" [µA]\";Ω²")), qPrintable(heading));
    const Parsed<Run> read = ReadCsvExport(bytes, CsvFactors(Factor));
    QVERIFY2(read, qPrintable(read.why()));
    QCOMPARE(read.value().count(), Records);
}

void TestViewQuantityReadouts::followedRunReadsItsNewRecordsInTheQuantity()
{
    // A run still being taken: 50 records when the view opens, 150 more after
    // its channel was converted and a calculated channel made.
    Run run;
    RunStart start;
    start.plannedCount = Records;
    start.intervalMs = 10;
    start.calFactor = Factor;
    run.begin(start, SampleRecord{});
    run.setCalFactor(Factor);
    auto take = [&](int from, int to) {
        for (int k = from; k <= to; ++k)
            run.store(k, SampleRecord{std::uint8_t(k), std::uint8_t(k / 2), 50, 200}, true, qint64(k) * 10'000);
    };
    take(1, 50);
    RunViewWindow view(ViewedRunOf(run), QLatin1Char(','));
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    view.followRun();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showTable(true);
    RecordTableModel* model = view.recordTableModel();
    take(51, 60);
    view.takeGrownRun(run);
    QCOMPARE(model->rowCount(), 60);  // the table grows with the run
    std::array<ChannelQuantity, ConvertedChannels> channels{};
    channels[0] = {QStringLiteral("Temperatur"), QStringLiteral("°C"), A, B};
    view.setChannelQuantities(channels);
    QCOMPARE(view.addCalculatedChannel({QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("CH1 + 273.15"), 5}, {}),
             QString());
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    take(61, Records);
    view.takeGrownRun(run);
    QCOMPARE(view.run().count(), Records);
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.cursorRecord(), Records - 1);
    QVERIFY2(Readout(view)->text().contains(QStringLiteral("Temperatur = %1 °C").arg(FormatFixed(Celsius(Records), 0, QLatin1Char(',')))),
             qPrintable(Readout(view)->text()));
    QCOMPARE(view.calculatedValues(0).size(), std::size_t(Records));
    QVERIFY(std::abs(view.calculatedValues(0).back() - (Celsius(Records) + 273.15)) < 1e-9);
    QCOMPARE(view.convertedGraph(0)->dataCount(), Records);
    // The table's rows taken since read in the quantity too, and it kept its place.
    QCOMPARE(model->rowCount(), Records);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(model->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Temperatur [°C]"));
    QCOMPARE(model->data(model->index(Records - 1, 7)).toString(), FormatFixed(Celsius(Records), 0, QLatin1Char(',')));
    QCOMPARE(model->data(model->index(Records - 1, 8)).toString(),
             FormatFixed(Celsius(Records) + 273.15, 0, QLatin1Char(',')));
}

void TestViewQuantityReadouts::runsComparedInTheQuantity()
{
    // A second run 11 counts above the first on CH1: 11 · 19,65 mV · 100 = 21,615 °C apart.
    View v;
    ViewedRun higher = RampRun();
    for (SampleRecord& r : higher.records)
        r.Ch1 = std::uint8_t(r.Ch1 + 11);
    higher.whole.assign(higher.whole.size(), true);
    QVERIFY(v.window->addRun(higher));
    v.convertFirstChannel(QStringLiteral("Temperatur"), QStringLiteral("°C"), QStringLiteral("100"),
                          QStringLiteral("-50"));
    // The difference's choice names the channels as the view does.
    auto* channel = v.window->findChild<QComboBox*>(QStringLiteral("DifferenceChannel"));
    QCOMPARE(channel->count(), 5);
    QCOMPARE(channel->itemText(0), QStringLiteral("keine"));
    QCOMPARE(channel->itemText(1), QStringLiteral("Temperatur"));
    QCOMPARE(channel->itemText(2), QStringLiteral("CH2"));
    QCOMPARE(channel->currentIndex(), 0);
    QTest::keyClick(channel, Qt::Key_Down);  // as a user picks it
    QCOMPARE(v.window->differenceGraph()->valueAxis()->label(), QStringLiteral("ΔTemperatur [°C]"));
    v.window->showDifference(0, 1, 0);
    const double apart = A * (11 * Factor);
    for (double d : v.window->differenceTrace().values)
        QVERIFY(std::isnan(d) || std::abs(d - apart) < 1e-9);
    QCOMPARE(v.window->differenceGraph()->valueAxis()->label(), QStringLiteral("ΔTemperatur [°C]"));
    const QString stats = Label(*v.window, "DifferenceStats")->text();
    QVERIFY2(stats.startsWith(QStringLiteral("ΔTemperatur = Messung 2 − Messung 1 über die ganze Messung:")), qPrintable(stats));
    QVERIFY2(stats.contains(QStringLiteral("Mittelwert = 21,6 °C")), qPrintable(stats));
    MoveOverRecord(*v.window, 101);
    const QString compared = CompareReadout(*v.window)->text();
    QVERIFY2(compared.contains(QStringLiteral("Messung 2:   Temperatur = %1 °C").arg(FormatFixed(Celsius(112), 0, QLatin1Char(',')))),
             qPrintable(compared));
}

QTEST_MAIN(TestViewQuantityReadouts)
#include "tst_view_quantity_readouts.moc"
