// Calculated channels, the tangent and the area in the run view as a user
// works them: "Rechenkanal…" with its dialog (and a formula it refuses inside
// it), the channel drawn on its own axis with its unit and exported, the
// tangent to an exponential decay at the moving and the fixed cursor, and the
// area under a constant, drawn shaded between the cursors.
#include "event_waits.h"
#include "folders.h"
#include "channels_dialog.h"
#include "formula_dialog.h"
#include "quantities_bytes.h"
#include "run_journal.h"
#include "quantity_panel.h"
#include "run_view_window.h"
#include "seamed_view.h"
#include "view_mouse.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace lumetra;

namespace {

constexpr double Factor = 0.01965;
constexpr double Amplitude = 5.0;  // V, for the decay on CH1
constexpr double Tau = 1.0;        // s
constexpr int Records = 400;       // 10 ms apart: 4 s
constexpr int ConstantCount = 100;  // CH3 all along: 1.965 V
constexpr int GapRecord = 250;      // no whole reply (1-based)

// CH1 decays as A·e^(−t/τ), CH2 = CH1 / 2 as through a divider, CH3 stays, CH4 rises by one count a record.
ViewedRun DecayRun()
{
    ViewedRun run;
    run.calFactor = Factor;
    run.plannedIntervalUs = 10000;
    for (int k = 1; k <= Records; ++k) {
        const double t = k * 0.01;
        const auto ch1 = static_cast<std::uint8_t>(std::lround(Amplitude * std::exp(-t / Tau) / Factor));
        run.records.push_back(SampleRecord{ch1, std::uint8_t(ch1 / 2), std::uint8_t(ConstantCount),
                                           std::uint8_t(k % 256)});
        run.whole.push_back(k != GapRecord);
    }
    return run;
}

struct View : SeamedView {
    explicit View(ViewedRun run = DecayRun()) : SeamedView(std::move(run)) {}

    QuantityPanel* panel() const { return window->quantityPanel(); }
    QString text(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name))->text(); }
    bool shown(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name))->isVisible(); }

    // "Rechenkanal…" clicked, the dialog filled in and "Anlegen" clicked; the dialog, still open on a refusal.
    FormulaDialog* makeChannel(const QString& name, const QString& unit, const QString& formula,
                               const QString& constants = {}, int points = 5)
    {
        window->findChild<QPushButton*>(QStringLiteral("Formula"))->click();
        FormulaDialog* dialog = nullptr;
        for (FormulaDialog* d : window->findChildren<FormulaDialog*>(QStringLiteral("FormulaDialog")))
            if (d->isVisible())
                dialog = d;
        if (!dialog)
            return nullptr;
        // As typed (QTest's key clicks know ASCII only).
        dialog->nameField()->insert(name);
        dialog->unitField()->insert(unit);
        dialog->formulaField()->insert(formula);
        if (!constants.isNull())
            dialog->constantsField()->setText(constants);
        dialog->pointsField()->setValue(points);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("An&legen"))
                b->click();
        return dialog;
    }
};

// With LUMETRA_SCREENSHOT_DIR set, the window as it stands is saved there.
void SaveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->resize(1200, 950);
    QCoreApplication::processEvents();
    QVERIFY(window->grab().save(QDir(folder).filePath(name)));
}

// The records' CH2 / R in mA, as a formula over the converted channel gives them.
double CurrentAt(const ViewedRun& run, int i, double ohms)
{
    return run.records[std::size_t(i)].Ch2 * Factor / ohms * 1000.0;
}

}  // namespace

class TestViewCalculus : public QObject {
    Q_OBJECT
private slots:
    void calculatedChannelWithItsUnit();
    void formulaRefusedInsideTheDialog_data();
    void formulaRefusedInsideTheDialog();
    void calculatedChannelExportedAndReadBack();
    void recordsWithoutValueAreSaidOnce();
    void tangentToDecayAtTau();
    void areaUnderConstantBetweenCursors();
    void keptWithTheRunAndOpenedAgain();
    void channelNamedAndConverted();
    void noMoreThanTheJournalHolds();
};

void TestViewCalculus::calculatedChannelWithItsUnit()
{
    View v;
    FormulaDialog* dialog = v.makeChannel(QStringLiteral("I"), QStringLiteral("mA"), QStringLiteral("CH2 / R * 1000"),
                                          QStringLiteral("R = 220"));
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(v.window->quantities().calculated.size(), std::size_t(1));
    QCOMPARE(v.window->quantities().constants.front().value, 220.0);
    QCPGraph* graph = v.window->calculatedGraph(0);
    QCOMPARE(graph->name(), QStringLiteral("I [mA]"));
    QCOMPARE(graph->valueAxis()->label(), QStringLiteral("I [mA]"));
    QVERIFY(graph->valueAxis()->visible());
    QCOMPARE(graph->dataCount(), Records);
    // The legend names it with its unit.
    bool inLegend = false;
    for (int i = 0; i < v.window->plot()->legend->itemCount(); ++i) {
        auto* item = qobject_cast<QCPPlottableLegendItem*>(v.window->plot()->legend->item(i));
        inLegend = inLegend || (item && item->plottable() == graph);
    }
    QVERIFY(inLegend);
    // Its value at the cursor, with the regional separator and its unit.
    MoveOverRecord(*v.window, 10);
    const double expected = CurrentAt(v.window->run(), 9, 220.0);
    QVERIFY2(v.text("CalculatedReadout").contains(QStringLiteral("I = %1 mA")
                                                      .arg(QString::number(expected, 'f', 1).replace('.', ','))),
             qPrintable(v.text("CalculatedReadout")));
    // On the record without a whole reply: no number.
    MoveOverRecord(*v.window, GapRecord);
    QVERIFY2(v.text("CalculatedReadout").contains(QStringLiteral("I = kein Wert")), qPrintable(v.text("CalculatedReadout")));
    // It can be chosen for the tangent and the area.
    QCOMPARE(v.panel()->seriesBox()->itemText(4), QStringLiteral("I"));
    QVERIFY(v.errors.isEmpty());
    MoveOverRecord(*v.window, 60);
    SaveScreenshot(v.window.get(), QStringLiteral("view-calculated-channel.png"));
}

void TestViewCalculus::formulaRefusedInsideTheDialog_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("constants");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown name") << "CH2 / X" << "" << "An Stelle 7: „X“ ist kein bekannter Name";
    QTest::newRow("bracket") << "(CH1 + 1" << "" << "An Stelle 9: Eine Klammer wird nicht geschlossen.";
    QTest::newRow("constant no number") << "CH1 / R" << "R = zehn" << "Konstanten: „zehn“ ist keine Zahl.";
    QTest::newRow("constant named as a channel") << "CH1" << "CH2 = 1" << "„CH2“ ist als Name einer Konstanten";
    QTest::newRow("name taken") << "CH1" << "" << "Der Name „CH3“ ist schon vergeben.";
    QTest::newRow("constant still needed") << "CH1" << "" << "Der Rechenkanal „I“ braucht die Konstanten weiter: "
                                                               "An Stelle 7: „R“ ist kein bekannter Name";
}

void TestViewCalculus::formulaRefusedInsideTheDialog()
{
    QFETCH(QString, formula);
    QFETCH(QString, constants);
    QFETCH(QString, said);
    View v;
    if (said.contains(QStringLiteral("weiter")))
        QVERIFY(v.makeChannel(QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("CH2 / R"), QStringLiteral("R = 1")));
    const std::size_t before = v.window->quantities().calculated.size();
    const QString name = said.contains(QStringLiteral("vergeben")) ? QStringLiteral("CH3") : QStringLiteral("P");
    FormulaDialog* dialog = v.makeChannel(name, QStringLiteral("W"), formula, constants);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY2(dialog->problemText().contains(said), qPrintable(dialog->problemText()));
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("FormulaProblem"))->isVisible());
    // Nothing made, no box of its own.
    QCOMPARE(v.window->quantities().calculated.size(), before);
    QVERIFY(v.errors.isEmpty());
    // Put right, the channel is made.
    dialog->formulaField()->setText(QStringLiteral("CH1 * CH2"));
    dialog->constantsField()->setText(before ? QStringLiteral("R = 1") : QString());
    dialog->nameField()->setText(QStringLiteral("P"));
    dialog->tryAccept();
    QCOMPARE(v.window->quantities().calculated.size(), before + 1);
    QTRY_VERIFY(!dialog->isVisible());
}

void TestViewCalculus::calculatedChannelExportedAndReadBack()
{
    View v;
    QVERIFY(v.makeChannel(QStringLiteral("I, durch R"), QStringLiteral("mA"), QStringLiteral("CH2 / R * 1000"),
                          QStringLiteral("R = 220")));
    QVERIFY(v.makeChannel(QStringLiteral("Q"), QStringLiteral("mA·s"), QStringLiteral("integral(CH2 / 0.22)")));
    QTemporaryDir dir;
    v.answer = {dir.filePath(QStringLiteral("run.csv")), 0};
    v.window->findChild<QPushButton*>(QStringLiteral("Export"))->click();
    QVERIFY(v.errors.isEmpty());
    const QString text = QString::fromUtf8(ReadAll(v.answer.path)).remove(QChar(0xFEFF));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), Records + 1);
    // A name holding the separator's neighbour and a unit with a middle dot survive.
    QVERIFY2(lines[0].endsWith(QStringLiteral(";vollständig;I, durch R [mA];Q [mA·s]")), qPrintable(lines[0]));
    double charge = 0.0;
    for (int i = 0; i < Records; ++i) {
        const QStringList fields = lines[i + 1].split(QLatin1Char(';'));
        QCOMPARE(fields.size(), 9);
        if (i + 1 == GapRecord) {
            QCOMPARE(fields[7], QString());
            QCOMPARE(fields[8], QString());
            continue;
        }
        bool ok = false;
        const double current = QString(fields[7]).replace(',', '.').toDouble(&ok);
        QVERIFY(ok);
        QVERIFY2(std::abs(current - CurrentAt(v.window->run(), i, 220.0)) < 0.006, qPrintable(lines[i + 1]));
        // The charge read back: the running sum of the exported currents, trapezoidal, bridging the gap.
        const double q = QString(fields[8]).replace(',', '.').toDouble(&ok);
        QVERIFY(ok);
        if (i > 0) {
            const int prev = i == GapRecord ? i - 2 : i - 1;
            charge += 0.5 * (CurrentAt(v.window->run(), i, 220.0) + CurrentAt(v.window->run(), prev, 220.0)) *
                      (i - prev) * 0.01;
        }
        QVERIFY2(std::abs(q - charge) < 0.01, qPrintable(lines[i + 1]));
    }
}

void TestViewCalculus::recordsWithoutValueAreSaidOnce()
{
    View v;
    // ln of CH4: record 256 reads 0 counts (ln 0); record 250 has no whole reply.
    QVERIFY(v.makeChannel(QStringLiteral("L"), QString(), QStringLiteral("ln(CH4)")));
    QVERIFY(v.window->quantities().calculated.size() == 1);
    QCOMPARE(v.text("CalculatedNotes"),
             QStringLiteral("L: 2 Datensätze ohne Wert: 1 ohne Ergebnis (Division durch null oder außerhalb des "
                            "Definitionsbereichs, etwa Wurzel einer negativen Zahl oder Logarithmus von 0), "
                            "1 ohne vollständige Antwort."));
    QVERIFY(v.shown("CalculatedNotes"));
    MoveOverRecord(*v.window, 256);
    QVERIFY(v.text("CalculatedReadout").endsWith(QStringLiteral("L = kein Wert")));
    QVERIFY(std::isnan(v.window->calculatedValues(0)[255]));
    QVERIFY(v.errors.isEmpty());
}

void TestViewCalculus::tangentToDecayAtTau()
{
    View v;
    const double expected = -Amplitude / Tau * std::exp(-1.0);
    v.panel()->pointsBox()->setValue(41);
    v.panel()->tangentBox()->setChecked(true);
    // At the moving cursor on t = τ (record 100).
    MoveOverRecord(*v.window, 100);
    TangentLine line = v.window->tangent();
    QVERIFY(line.valid);
    QCOMPARE(line.x0, 1.0);
    QVERIFY2(std::abs(line.slope / expected - 1.0) < 0.02, qPrintable(QString::number(line.slope)));
    const QString text = v.text("TangentResult");
    QVERIFY2(text.startsWith(QStringLiteral("Tangente an CH1 bei t = 1,00 s: Steigung = -1,")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" V/s (aus 41 Datensätzen)")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral(" ± ")));
    // Drawn through the cursor's point, falling.
    QVERIFY(v.window->tangentLine()->visible());
    const QPointF start = v.window->tangentLine()->start->coords();
    const QPointF end = v.window->tangentLine()->end->coords();
    QVERIFY(start.x() < 1.0 && end.x() > 1.0 && start.y() > end.y());
    QVERIFY(std::abs((start.y() + end.y()) / 2 - Amplitude * std::exp(-1.0)) < 0.05);
    SaveScreenshot(v.window.get(), QStringLiteral("view-tangent.png"));
    MoveOverRecord(*v.window, 100);

    // At the fixed cursor: it stays when the mouse moves on.
    ClickRecord(*v.window, 100);
    v.panel()->tangentPlaceBox()->setCurrentIndex(1);
    MoveOverRecord(*v.window, 300);
    line = v.window->tangent();
    QCOMPARE(line.x0, 1.0);
    QVERIFY(std::abs(line.slope / expected - 1.0) < 0.02);
    // Back to the moving cursor: at t = 3τ the slope is e² times flatter.
    v.panel()->tangentPlaceBox()->setCurrentIndex(0);
    QVERIFY(std::abs(v.window->tangent().slope / (expected * std::exp(-2.0)) - 1.0) < 0.05);
    // Off: nothing drawn, nothing said.
    v.panel()->tangentBox()->setChecked(false);
    QVERIFY(!v.window->tangentLine()->visible());
    QVERIFY(!v.shown("TangentResult"));
}

void TestViewCalculus::areaUnderConstantBetweenCursors()
{
    View v;
    v.panel()->seriesBox()->setCurrentIndex(2);  // CH3, 1.965 V all along
    v.panel()->areaBox()->setChecked(true);
    QVERIFY(v.text("AreaResult").startsWith(QStringLiteral("Fläche: mit einem Klick")));
    ClickRecord(*v.window, 50);
    MoveOverRecord(*v.window, 210);
    const AreaResult area = v.window->area();
    QVERIFY(area.valid);
    const double expected = ConstantCount * Factor * (2.10 - 0.50);
    QVERIFY2(std::abs(area.area - expected) < 1e-9, qPrintable(QString::number(area.area, 'g', 12)));
    QCOMPARE(area.used, 161);
    QCOMPARE(v.text("AreaResult"), QStringLiteral("Fläche unter CH3 zwischen den Cursorn: 3,144 V·s aus 161 Datensätzen"));
    // Over the record without a whole reply: bridged and said.
    MoveOverRecord(*v.window, 300);
    QCOMPARE(v.window->area().skipped, 1);
    QVERIFY(std::abs(v.window->area().area - ConstantCount * Factor * 2.5) < 1e-9);
    QVERIFY(v.text("AreaResult").endsWith(QStringLiteral("aus 250 Datensätzen (1 ohne Wert übersprungen)")));

    // Shaded on screen between the cursors, down to 0 V, and not beyond them.
    const QImage picture = v.window->plot()->toPixmap().toImage();
    QCPAxis* y = v.window->plot()->yAxis;
    const int below = qRound(y->coordToPixel(ConstantCount * Factor / 2));
    auto tinted = [&](int record) {
        const QColor c = picture.pixelColor(v.window->pixelOfRecord(record - 1), below);
        return c.blue() > c.red() + 40;
    };
    QVERIFY(tinted(100));
    QVERIFY(tinted(280));
    QVERIFY(!tinted(20));
    QVERIFY(!tinted(350));
    QCOMPARE(v.window->areaGraph()->dataCount(), 251);
    SaveScreenshot(v.window.get(), QStringLiteral("view-area.png"));
}

void TestViewCalculus::keptWithTheRunAndOpenedAgain()
{
    const QString name = QStringLiteral("Strom „I“; \"neu\"");
    QByteArray bytes;
    {
        View v;
        QVERIFY(v.makeChannel(name, QStringLiteral("mA·s"), QStringLiteral("integral(CH2 / R)"),
                              QStringLiteral("R = 0,47")));
        QCOMPARE(v.kept.size(), 1);
        bytes = v.kept.last();
        const std::optional<RunQuantities> q = QuantitiesFromBytes(bytes);
        QVERIFY(q);
        QCOMPARE(q->calculated.size(), std::size_t(1));
        QCOMPARE(q->calculated[0].name, name);
        QCOMPARE(q->calculated[0].unit, QStringLiteral("mA·s"));
        QCOMPARE(q->constants, (std::vector<NamedConstant>{{QStringLiteral("R"), 0.47}}));
    }
    // The run opened again with what it kept: the channel is there as it was, and nothing new is kept.
    ViewedRun run = DecayRun();
    run.quantities = bytes;
    View again(run);
    QCOMPARE(again.window->quantities().calculated.size(), std::size_t(1));
    QCOMPARE(again.window->calculatedGraph(0)->name(), name + QStringLiteral(" [mA·s]"));
    QVERIFY(again.kept.isEmpty());
    MoveOverRecord(*again.window, 101);
    const double q = again.window->calculatedValues(0)[100];
    QVERIFY(q > 0.0);
    QVERIFY(again.text("CalculatedReadout").contains(name + QStringLiteral(" = ")));
    // A second channel: both kept.
    QVERIFY(again.makeChannel(QStringLiteral("P"), QStringLiteral("W"), QStringLiteral("CH1 * CH2")));
    QCOMPARE(again.kept.size(), 1);
    QCOMPARE(QuantitiesFromBytes(again.kept.last())->calculated.size(), std::size_t(2));
}

void TestViewCalculus::channelNamedAndConverted()
{
    View v;
    v.window->findChild<QPushButton*>(QStringLiteral("Channels"))->click();
    ChannelsDialog* dialog = nullptr;
    for (ChannelsDialog* d : v.window->findChildren<ChannelsDialog*>())
        if (d->isVisible())
            dialog = d;
    QVERIFY(dialog);
    dialog->nameField(0)->setText(QStringLiteral("Temperatur"));
    dialog->unitField(0)->setText(QStringLiteral("°C"));
    dialog->aField(0)->setText(QStringLiteral("1OO"));  // letters O, not zeros
    dialog->bField(0)->setText(QStringLiteral("-50"));
    dialog->tryAccept();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->problemText(), QStringLiteral("CH1: „1OO“ ist keine Zahl."));
    QVERIFY(!v.window->convertedGraph(0));
    dialog->aField(0)->setText(QStringLiteral("100"));
    dialog->bField(0)->setText(QStringLiteral("-50,5"));
    dialog->tryAccept();
    QVERIFY(!dialog->isVisible());
    QVERIFY(v.errors.isEmpty());

    // Its converted trace on an axis of its own, beside the volts.
    QCPGraph* converted = v.window->convertedGraph(0);
    QVERIFY(converted && converted->visible());
    QCOMPARE(converted->name(), QStringLiteral("Temperatur [°C]"));
    QCOMPARE(converted->valueAxis()->label(), QStringLiteral("Temperatur [°C]"));
    QVERIFY(!v.window->convertedGraph(1));
    const double u = v.window->run().records[9].Ch1 * Factor;
    QCOMPARE(converted->data()->at(9)->value, 100.0 * u - 50.5);
    // Read at the cursor, offered for XY, tangent and area, read by formulas.
    MoveOverRecord(*v.window, 10);
    // The readout line names it in its quantity, with the reading after it.
    QVERIFY2(v.text("Readout").contains(QStringLiteral("Temperatur = %1 °C (CH1 = %2 V)")
                                            .arg(std::lround(100.0 * u - 50.5))
                                            .arg(QString::number(u, 'f', 2).replace('.', ','))),
             qPrintable(v.text("Readout")));
    QCOMPARE(v.panel()->seriesBox()->itemText(0), QStringLiteral("Temperatur"));
    QCOMPARE(v.window->findChild<QComboBox*>(QStringLiteral("XAxis"))->itemText(1), QStringLiteral("Temperatur"));
    QVERIFY(v.makeChannel(QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("CH1 + 273.15")));
    QVERIFY(std::abs(v.window->calculatedValues(0)[9] - (100.0 * u - 50.5 + 273.15)) < 1e-9);
    // In the export, after the run's own columns.
    QTemporaryDir dir;
    v.answer = {dir.filePath(QStringLiteral("run.csv")), 1};
    v.window->exportCsv();
    const QList<QByteArray> lines = ReadAll(v.answer.path).split('\n');
    QVERIFY2(lines[0].trimmed().endsWith(",Temperatur [°C],K [K]"), lines[0].constData());
    QVERIFY2(lines[10].contains(QByteArray::number(100.0 * u - 50.5, 'f', 1)), lines[10].constData());
    // Kept with the run, and there again when it is opened.
    QVERIFY(!v.kept.isEmpty());
    ViewedRun run = DecayRun();
    run.quantities = v.kept.last();
    View again(run);
    QVERIFY(again.window->convertedGraph(0));
    QCOMPARE(again.window->quantities().channels[0].b, -50.5);
    // Made plain again: the trace goes.
    again.window->setChannelQuantities({});
    QVERIFY(!again.window->convertedGraph(0));
}

void TestViewCalculus::noMoreThanTheJournalHolds()
{
    View v;
    // Formulas near muparser's longest: the sixth still fits the run's journal, the seventh not.
    const QString longFormula = QStringLiteral("CH1") + QStringLiteral("+0").repeated(4990);
    for (int k = 0; k < 6; ++k)
        QCOMPARE(v.window->addCalculatedChannel({QStringLiteral("L%1").arg(k), QString(), longFormula, 5}, {}), QString());
    const QString refused = v.window->addCalculatedChannel({QStringLiteral("L6"), QString(), longFormula, 5}, {});
    QVERIFY2(refused.startsWith(QStringLiteral("Für diese Messung sind es zu viele")), qPrintable(refused));
    QCOMPARE(v.window->quantities().calculated.size(), std::size_t(6));
    QCOMPARE(v.kept.size(), 6);
    QVERIFY(QuantitiesBytes(v.window->quantities()).size() <= MaxJournalQuantities);
}

QTEST_MAIN(TestViewCalculus)
#include "tst_view_calculus.moc"
