// What the lab sheet says of a run's channels as quantities, without a
// page: the converted channels with their names, units and conversions,
// the calculated channels with their formulas, units, the records without a
// value and the constants, and the statistics of both in their units over
// the cursors' records, against values worked out here. Names of any
// characters come through as they were.
#include "lab_sheet_texts.h"

#include <QtTest>

#include <cmath>

using namespace lumetra;

namespace {

constexpr int Records = 10;
constexpr int Gap = 5;  // record without a whole reply (1-based)
const QString Temperature = QStringLiteral("Temperatur „innen“");
const QString Current = QStringLiteral("I; \"R\"");

// CH1 counts 1..10 (0,02 V a count), CH2 stays at 200 counts (4 V).
ViewedRun CountingRun()
{
    ViewedRun run;
    run.calFactor = 0.02;
    run.plannedIntervalUs = 100000;
    for (int k = 1; k <= Records; ++k) {
        run.records.push_back(SampleRecord{std::uint8_t(k), 200, 0, 0});
        run.whole.push_back(k != Gap);
    }
    return run;
}

RunQuantities Quantities()
{
    RunQuantities q;
    q.channels[0] = {Temperature, QStringLiteral("°C"), 100.0, -50.0};
    q.constants = {{QStringLiteral("R"), 1000.0}};
    q.calculated = {{Current, QStringLiteral("µA"), QStringLiteral("CH2 / R * 1e6"), 5},
                    {QStringLiteral("v"), QStringLiteral("°C/s"), QStringLiteral("ableitung(CH1)"), 3}};
    return q;
}

// A cell's number and unit: "−38,9 °C" gives −38.9 and "°C".
std::pair<double, QString> Cell(const QString& cell)
{
    const QString number = cell.section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const double value = QString(number).replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return {ok ? value : std::nan(""), cell.section(QLatin1Char(' '), 1)};
}

const QStringList* RowOf(const LabSheetTexts& texts, const QString& name)
{
    for (const QStringList& row : texts.stats.rows)
        if (row.value(0) == name)
            return &row;
    return nullptr;
}

}  // namespace

class TestViewLabSheetTexts : public QObject {
    Q_OBJECT
private slots:
    void quantitiesNamed();
    void statisticsInTheirUnits_data();
    void statisticsInTheirUnits();
    void plainRunSaysNothingMore();
    void formulaThatNoLongerReads();
};

void TestViewLabSheetTexts::quantitiesNamed()
{
    const LabSheetTexts texts = LabSheetTextsOf(CountingRun(), -1, -1, QLatin1Char(','), Quantities());
    QCOMPARE(texts.channels,
             QStringList{QStringLiteral("CH1: Temperatur „innen“ [°C] = 100 · U − 50 (U in V)")});
    QCOMPARE(texts.calculated.value(0), Current + QStringLiteral(" [µA] = CH2 / R * 1e6"));
    // Record 5 has no whole reply: no value, said once for each channel.
    QVERIFY2(texts.calculated.value(1).startsWith(Current + QStringLiteral(": 1 ")), qPrintable(texts.calculated.join('\n')));
    QCOMPARE(texts.calculated.value(2),
             QStringLiteral("v [°C/s] = ableitung(CH1) (Ableitung geglättet über 3 Datensätze)"));
    QCOMPARE(texts.calculated.last(), QStringLiteral("Konstanten: R = 1000"));
    // The four channels, each in its quantity as the view's statistics have them; then the calculated ones.
    QCOMPARE(texts.stats.rows.size(), 4 + 2);
    QCOMPARE(texts.stats.rows[0].value(0), Temperature);
    QCOMPARE(texts.stats.rows[1].value(0), QStringLiteral("CH2"));
    QCOMPARE(texts.stats.rows[1].value(1), QStringLiteral("4,000 V"));
    QCOMPARE(texts.stats.rows[4].value(0), Current);
    QCOMPARE(texts.stats.rows[5].value(0), QStringLiteral("v"));
}

void TestViewLabSheetTexts::statisticsInTheirUnits_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("counts");  // CH1's counts between them with a whole reply
    QTest::newRow("whole run") << -1 << -1 << QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10};
    QTest::newRow("cursors, either order") << 7 << 2 << QList<int>{3, 4, 6, 7, 8};
    QTest::newRow("one record") << 8 << 8 << QList<int>{9};
}

void TestViewLabSheetTexts::statisticsInTheirUnits()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, counts);
    const LabSheetTexts texts = LabSheetTextsOf(CountingRun(), first, last, QLatin1Char(','), Quantities());
    // Temperature = 100 · 0,02 V · k − 50 = 2k − 50.
    double sum = 0.0;
    for (int k : counts)
        sum += 2.0 * k - 50.0;
    const double n = static_cast<double>(counts.size());
    const double mean = sum / n;
    double squares = 0.0;
    for (int k : counts)
        squares += (2.0 * k - 50.0 - mean) * (2.0 * k - 50.0 - mean);
    const QStringList* t = RowOf(texts, Temperature);
    QVERIFY(t);
    const auto [minimum, unit] = Cell(t->value(1));
    QCOMPARE(unit, QStringLiteral("°C"));
    QVERIFY2(std::abs(minimum - (2.0 * counts.first() - 50.0)) < 0.5, qPrintable(t->join('|')));
    QVERIFY2(std::abs(Cell(t->value(2)).first - (2.0 * counts.last() - 50.0)) < 0.5, qPrintable(t->join('|')));
    QVERIFY2(std::abs(Cell(t->value(3)).first - mean) < 0.5, qPrintable(t->join('|')));
    if (counts.size() > 1)
        QVERIFY2(std::abs(Cell(t->value(4)).first - std::sqrt(squares / (n - 1))) < 0.5,
                 qPrintable(t->join('|')));
    else
        QCOMPARE(t->value(4), QStringLiteral("–"));
    // I = 4 V / 1000 Ω in µA, wherever a record has a whole reply.
    const QStringList* i = RowOf(texts, Current);
    QVERIFY(i);
    for (int cell = 1; cell <= 3; ++cell) {
        QCOMPARE(Cell(i->value(cell)).second, QStringLiteral("µA"));
        QVERIFY2(std::abs(Cell(i->value(cell)).first - 4000.0) < 1e-6, qPrintable(i->join('|')));
    }
    // The heading counts the same records.
    QVERIFY2(texts.stats.heading.contains(QStringLiteral("N = %1").arg(counts.size())), qPrintable(texts.stats.heading));
}

void TestViewLabSheetTexts::plainRunSaysNothingMore()
{
    const LabSheetTexts texts = LabSheetTextsOf(CountingRun(), -1, -1, QLatin1Char(','));
    QVERIFY(texts.channels.isEmpty());
    QVERIFY(texts.calculated.isEmpty());
    QCOMPARE(texts.stats.rows.size(), 4);
    // Constants alone, without a channel that uses them, are not worth a line.
    RunQuantities q;
    q.constants = {{QStringLiteral("R"), 1.0}};
    QVERIFY(LabSheetTextsOf(CountingRun(), -1, -1, QLatin1Char(','), q).calculated.isEmpty());
}

void TestViewLabSheetTexts::formulaThatNoLongerReads()
{
    // A run kept with a constant since gone: the formula said with why, and no numbers for it.
    RunQuantities q = Quantities();
    q.constants.clear();
    const LabSheetTexts texts = LabSheetTextsOf(CountingRun(), -1, -1, QLatin1Char(','), q);
    QVERIFY(texts.calculated.value(1).startsWith(Current + QStringLiteral(": ")));
    QVERIFY2(texts.calculated.value(1).contains(QStringLiteral("R")), qPrintable(texts.calculated.value(1)));
    QVERIFY(!RowOf(texts, Current));
    QVERIFY(RowOf(texts, QStringLiteral("v")));
}

QTEST_MAIN(TestViewLabSheetTexts)
#include "tst_view_lab_sheet_texts.moc"
