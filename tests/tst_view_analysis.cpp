// The run view's fits and comparisons as a user works them: "&Anpassen…"
// from the keyboard, the result read out and copied, a fit that cannot be
// made, the cursors' range and the measured axis; runs added from
// "&Vergleichen…" (kept runs and a data file), their legend, offsets and the
// readout between their records, the difference B − A with its statistics,
// removing runs, the limit of eight, and the export and pictures of them all.
#include "data_file.h"
#include "event_waits.h"
#include "overlay_csv.h"
#include "run_list_text.h"
#include "run_view_window.h"
#include "view_mouse.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace lumetra;

namespace {

constexpr double Factor = 0.01965;
constexpr double Pi = 3.14159265358979323846;
constexpr qint64 TakenMs = 1797444189000;  // 16 Dec 2026, 17:03:09 UTC

// Channel 1 a ramp of half a code per record from 20 codes (0.9825 V/s at
// 10 ms), lifted by `lift` codes; channel 2 a decay to 30 codes with
// τ = 0.8 s; channel 3 a sine of 2 Hz; channel 4 held.
SampleRecord Shapes(int k, double seconds, int lift = 0)
{
    return SampleRecord{std::uint8_t(std::lround(20 + 0.5 * k) + lift),
                        std::uint8_t(std::lround(30 + 200 * std::exp(-seconds / 0.8))),
                        std::uint8_t(std::lround(128 + 100 * std::sin(2 * Pi * 2 * seconds))), 7};
}

Run MakeRun(int records, int intervalMs, qint64 startedMs, const std::function<SampleRecord(int)>& record,
            const std::vector<int>& gaps = {})
{
    RunStart start;
    start.plannedCount = records;
    start.intervalMs = intervalMs;
    start.calFactor = Factor;
    start.startedMsUtc = startedMs;
    Run run;
    run.begin(start, SampleRecord{});
    for (int k = 1; k <= records; ++k)
        run.store(k, record(k), std::find(gaps.begin(), gaps.end(), k) == gaps.end());
    run.finish(RunStanding::Ended, records);
    return run;
}

// 300 records at 10 ms; 150 and 151 without a whole reply.
Run ShapesRun(int lift = 0, qint64 startedMs = TakenMs)
{
    return MakeRun(300, 10, startedMs, [lift](int k) { return Shapes(k, k * 0.01, lift); }, {150, 151});
}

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

struct View {
    QStringList errors;
    SaveChoice answer;
    QString fileToOpen;
    std::map<QString, Run> kept;  // by path
    std::unique_ptr<RunViewWindow> window;

    explicit View(const Run& run = ShapesRun())
    {
        ViewSeams seams;
        seams.askSaveFile = [this](QWidget*, const SaveRequest&) { return answer; };
        seams.showError = [this](QWidget*, const QString& text) { errors << text; };
        seams.keptRuns = [this] {
            QList<KeptRun> list;
            for (const auto& [path, r] : kept)
                list << Kept(path, r);
            return list;
        };
        seams.openKept = [this](const QString& path) {
            const auto found = kept.find(path);
            return found == kept.end() ? Parsed<Run>::failed(QStringLiteral("it is gone"))
                                       : Parsed<Run>::of(found->second);
        };
        seams.askOpenFile = [this](QWidget*, const QString&, const QString&) { return fileToOpen; };
        window = std::make_unique<RunViewWindow>(ViewedRunOf(run), QLatin1Char(','), seams);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1100, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->plot()->replot();
    }

    template <typename T>
    T* find(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }
    QCustomPlot* plot() const { return window->plot(); }
    QLabel* fitLabel() const { return find<QLabel>(QStringLiteral("FitResult")); }
    QString label(const QString& name) const { return find<QLabel>(name)->text(); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key(k), m);
    }
    // The menu's items as it opens.
    QList<QAction*> menuItems() const
    {
        emit window->compareMenu()->aboutToShow();
        return window->compareMenu()->actions();
    }
    QAction* menuItem(const QString& text) const
    {
        for (QAction* a : menuItems())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    QStringList legend() const
    {
        QStringList names;
        for (int i = 0; i < plot()->legend->itemCount(); ++i)
            if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot()->legend->item(i)))
                names << item->plottable()->name();
        return names;
    }
};

constexpr double Slope = 0.5 * Factor / 0.01;  // V/s of channel 1

// A reading as the readouts show it: volts with two decimals and a comma.
QString Volts(int code)
{
    return QString::number(code * Factor, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" V");
}

}  // namespace

class TestViewAnalysis : public QObject {
    Q_OBJECT

private slots:
    void fitFromTheKeyboard();
    void fitThatCannotBeMadeDrawsNothing();
    void fitFollowsTheCursorsAndTheAxis();
    void runsComparedFromTheMenu();
    void differenceBetweenTwoRuns();
    void removingAndTheLimitOfEight();
    void exportAndPicturesOfAllRuns();
};

void TestViewAnalysis::fitFromTheKeyboard()
{
    View v;
    auto* panel = v.find<QGroupBox>(QStringLiteral("FitPanel"));
    QVERIFY(panel->isHidden());
    QCOMPARE(v.find<QPushButton>(QStringLiteral("Fit"))->text(), QStringLiteral("&Anpassen…"));
    QTest::keyClick(v.window.get(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(panel->isVisible());  // a button's mnemonic clicks it a moment later
    auto* model = v.find<QComboBox>(QStringLiteral("FitModel"));
    QVERIFY(model->hasFocus());
    QStringList models;
    for (int i = 0; i < model->count(); ++i)
        models << model->itemText(i);
    QCOMPARE(models, (QStringList{QStringLiteral("Linear (a·t + b)"), QStringLiteral("Proportional (a·t)"),
                                  QStringLiteral("Quadratisch (a·t² + b·t + c)"),
                                  QStringLiteral("Exponentiell (A·e^(−t/τ) + C)"),
                                  QStringLiteral("Sinus (A·sin(2π·f·t + φ) + C)")}));

    // Opening fits at once: a line over channel 1's ramp, the whole run.
    const FitResult& line = v.window->fitResult();
    QVERIFY(line.ok());
    QCOMPARE(line.count, 298);
    QVERIFY(std::abs(line.parameters[0].value - Slope) < Slope * 1e-3);
    const QString text = v.fitLabel()->text();
    QVERIFY2(text.startsWith(QStringLiteral("Linear (a·t + b) an CH1 der Messung 1, 0,01 s bis 3,00 s (Zeitachse "
                                            "geplant)\na = 0,98")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral(" V/s\nb = ")));
    QVERIFY(text.contains(QStringLiteral("N = 298   R² = 0,9999")));
    QVERIFY(text.endsWith(QStringLiteral("Ausgelassen: 2 Datensätze ohne vollständige Antwort.")));
    // A screen reader reads the same text.
    QCOMPARE(v.fitLabel()->accessibleDescription(), text);
    QCOMPARE(v.window->fitText(), text);

    // The curve lies over the data, from the first point fitted to the last.
    QCPGraph* curve = v.window->fitGraph();
    QVERIFY(curve && curve->visible());
    QCOMPARE(curve->data()->begin()->key, 0.01);
    QCOMPARE((curve->data()->end() - 1)->key, 3.0);
    QVERIFY(std::abs(curve->data()->at(100)->value - line.at(curve->data()->at(100)->key)) < 1e-12);
    QVERIFY(v.legend().contains(QStringLiteral("Anpassung: Linear (a·t + b)")));

    // "Kopieren" puts the text on the clipboard.
    QGuiApplication::clipboard()->clear();
    auto* copy = v.find<QPushButton>(QStringLiteral("FitCopy"));
    QCOMPARE(copy->text(), QStringLiteral("Kopieren"));
    copy->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // Channel 2 with the exponential, chosen with the keys: τ = 0.8 s and its half-life.
    QTest::keyClick(v.window.get(), Qt::Key_K, Qt::AltModifier);
    v.key(Qt::Key_Down);
    QTest::keyClick(v.window.get(), Qt::Key_M, Qt::AltModifier);
    for (int i = 0; i < 3; ++i)
        v.key(Qt::Key_Down);
    const FitResult& decay = v.window->fitResult();
    QCOMPARE(decay.model, FitModel::Exponential);
    QVERIFY2(decay.ok(), qPrintable(v.fitLabel()->text()));
    QVERIFY2(std::abs(decay.parameters[1].value - 0.8) < 0.01, qPrintable(v.fitLabel()->text()));
    QVERIFY(v.fitLabel()->text().contains(QStringLiteral("Halbwertszeit t½ = 0,55")));
    QVERIFY(v.fitLabel()->text().startsWith(QStringLiteral("Exponentiell (A·e^(−t/τ) + C) an CH2")));
    // Channel 3, the sine: 2 Hz and a period of 0.5 s.
    QTest::keyClick(v.window.get(), Qt::Key_K, Qt::AltModifier);
    v.key(Qt::Key_Down);
    QTest::keyClick(v.window.get(), Qt::Key_M, Qt::AltModifier);
    v.key(Qt::Key_Down);
    const FitResult& wave = v.window->fitResult();
    QCOMPARE(wave.model, FitModel::Sine);
    QVERIFY(wave.ok());
    QVERIFY(std::abs(wave.parameters[1].value - 2.0) < 0.002);
    QVERIFY(v.fitLabel()->text().contains(QStringLiteral("Periode T = 0,500")));
    QCOMPARE(curve->valueAxis(), v.plot()->yAxis);
}

void TestViewAnalysis::fitThatCannotBeMadeDrawsNothing()
{
    View v;
    v.window->openFit();
    QVERIFY(v.window->fitGraph()->visible());
    // Records 40 and 42 by the keys: three records, too few for the quadratic.
    v.plot()->setFocus();
    QTest::keyClick(v.plot(), Qt::Key_Home);
    for (int i = 0; i < 39; ++i)
        QTest::keyClick(v.plot(), Qt::Key_Right);
    QTest::keyClick(v.plot(), Qt::Key_Space);
    QTest::keyClick(v.plot(), Qt::Key_Right);
    QTest::keyClick(v.plot(), Qt::Key_Right);
    QCOMPARE(v.window->fixedRecord(), 39);
    QCOMPARE(v.window->cursorRecord(), 41);
    auto* model = v.find<QComboBox>(QStringLiteral("FitModel"));
    model->setFocus();
    QTest::keyClick(model, Qt::Key_Down);
    QTest::keyClick(model, Qt::Key_Down);
    QCOMPARE(v.window->fitResult().failure, FitFailure::TooFewPoints);
    QCOMPARE(v.fitLabel()->text(),
             QStringLiteral("Quadratisch (a·t² + b·t + c) an CH1 der Messung 1, 0,40 s bis 0,42 s (Zeitachse geplant)\n"
                            "Zu wenige Punkte für diese Anpassung: 3 im Bereich, mindestens 4 nötig."));
    QVERIFY(!v.window->fitGraph()->visible());
    QVERIFY(!v.legend().contains(QStringLiteral("Anpassung: Quadratisch (a·t² + b·t + c)")));

    // Channel 4 is held: no exponential to find.
    v.window->clearFixedCursor();
    QTest::keyClick(v.window.get(), Qt::Key_K, Qt::AltModifier);
    v.key(Qt::Key_End);
    QTest::keyClick(v.window.get(), Qt::Key_M, Qt::AltModifier);
    v.key(Qt::Key_Down);
    QCOMPARE(v.find<QComboBox>(QStringLiteral("FitChannel"))->currentText(), QStringLiteral("CH4"));
    QCOMPARE(v.window->fitResult().model, FitModel::Exponential);
    QCOMPARE(v.window->fitResult().failure, FitFailure::NoChange);
    QVERIFY2(v.fitLabel()->text().contains(
                 QStringLiteral("\nDie Werte ändern sich im Bereich nicht, es gibt keine Kurve anzupassen.\n")),
             qPrintable(v.fitLabel()->text()));
    QVERIFY(!v.window->fitGraph()->visible());
}

void TestViewAnalysis::fitFollowsTheCursorsAndTheAxis()
{
    // A run that kept its send times: each command 3 ms late, record 60's period sent none.
    Run run = ShapesRun();
    RunStart start = run.start();
    Run timed;
    timed.begin(start, SampleRecord{});
    for (int k = 1; k <= run.count(); ++k)
        timed.store(k, run.record(k), run.wholeReply(k), k == 60 ? NoSentTime : k * 10000 + 3000);
    timed.finish(RunStanding::Ended, run.count());
    View v(timed);
    v.window->openFit();
    const FitResult planned = v.window->fitResult();
    ClickRecord(*v.window, 100);
    MoveOverRecord(*v.window, 200);
    QCOMPARE(v.window->fixedRecord(), 99);
    QCOMPARE(v.window->cursorRecord(), 199);
    QTest::keyClick(v.window.get(), Qt::Key_N, Qt::AltModifier);  // "&Neu berechnen"
    QTRY_COMPARE(v.window->fitResult().count, 99);  // records 100..200 without 150 and 151
    QVERIFY(v.fitLabel()->text().startsWith(
        QStringLiteral("Linear (a·t + b) an CH1 der Messung 1, 1,00 s bis 2,00 s (Zeitachse geplant)")));

    // On the measured axis the fit follows at once, without record 60 in a whole-run fit.
    v.window->clearFixedCursor();
    auto* axis = v.find<QComboBox>(QStringLiteral("TimeAxis"));
    QTest::keyClick(v.window.get(), Qt::Key_Z, Qt::AltModifier);
    QTest::keyClick(axis, Qt::Key_Down);
    QVERIFY(v.window->timeAxis() == TimeAxis::Measured);
    QCOMPARE(v.window->fitResult().count, 297);
    QVERIFY2(v.fitLabel()->text().startsWith(
                 QStringLiteral("Linear (a·t + b) an CH1 der Messung 1, 0,013 s bis 3,003 s (Zeitachse gemessen)")),
             qPrintable(v.fitLabel()->text()));
    QVERIFY(v.fitLabel()->text().contains(QStringLiteral("1 Datensatz ohne gemessene Zeit")));
    // 3 ms late throughout: the same slope, b lower by 3 ms of it.
    const FitResult& r = v.window->fitResult();
    QVERIFY(std::abs(r.parameters[0].value - planned.parameters[0].value) < Slope * 1e-3);
    QVERIFY(std::abs(r.parameters[1].value - (planned.parameters[1].value - 0.003 * Slope)) < 1e-3);
}

void TestViewAnalysis::runsComparedFromTheMenu()
{
    View v;
    const Run second = ShapesRun(5, TakenMs + 600000);  // channel 1 five codes higher
    v.kept[QStringLiteral("/runs/b.journal")] = second;
    v.kept[QStringLiteral("/runs/gone.journal")] = second;
    // A data file at 20 ms, channel 1 two codes a record.
    QTemporaryDir dir;
    v.fileToOpen = dir.filePath(QStringLiteral("ramp.txt"));
    const Run fileRun = MakeRun(100, 20, 0, [](int k) { return SampleRecord{std::uint8_t(2 * k), 50, 60, 70}; });
    QVERIFY(WriteDataFile(v.fileToOpen, fileRun, SampleRecord{}, QLatin1Char(',')).ok());

    auto* compare = v.find<QPushButton>(QStringLiteral("Compare"));
    QCOMPARE(compare->text(), QStringLiteral("&Vergleichen…"));
    QCOMPARE(compare->menu(), v.window->compareMenu());
    QStringList items;
    for (QAction* a : v.menuItems())
        if (!a->isSeparator())
            items << a->text();
    QCOMPARE(items, (QStringList{KeptRunCaption(Kept(QStringLiteral("/runs/b.journal"), second).summary, SavedFileState::NotSaved),
                                 KeptRunCaption(Kept(QStringLiteral("/runs/gone.journal"), second).summary, SavedFileState::NotSaved),
                                 QStringLiteral("Messdaten-&Datei…")}));
    QVERIFY(v.find<QGroupBox>(QStringLiteral("ComparePanel"))->isHidden());

    // A kept run that cannot be read says so and adds nothing.
    v.kept.erase(QStringLiteral("/runs/gone.journal"));
    v.window->addKeptRun(QStringLiteral("/runs/gone.journal"));
    QCOMPARE(v.errors.size(), 1);
    QCOMPARE(v.errors[0], QStringLiteral("Die gespeicherte Messung %1 kann nicht geöffnet werden: it is gone.")
                              .arg(QDir::toNativeSeparators(QStringLiteral("/runs/gone.journal"))));
    QCOMPARE(v.window->runCount(), 1);

    // Data files that cannot be compared say why in one German sentence, the
    // system's reason inside it.
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    QFile probe(missing);
    QVERIFY(!probe.open(QIODevice::ReadOnly));
    const QString notData = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile notes(notData);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Einkaufsliste\r\n");
    }
    const QString wanted = v.fileToOpen;
    for (const QString& path : {missing, notData}) {
        v.fileToOpen = path;
        v.menuItem(QStringLiteral("Messdaten-&Datei…"))->trigger();
    }
    v.fileToOpen = wanted;
    QCOMPARE(v.errors.size(), 3);
    QCOMPARE(v.errors[1], QStringLiteral("%1 kann nicht geöffnet werden: %2.")
                              .arg(QDir::toNativeSeparators(missing), probe.errorString()));
    QVERIFY2(v.errors[2].startsWith(QStringLiteral("%1 ist keine Messdatendatei, die Lumetra öffnen kann. Zeile 1: ")
                                        .arg(QDir::toNativeSeparators(notData))),
             qPrintable(v.errors[2]));
    QCOMPARE(v.window->runCount(), 1);

    v.menuItems()[0]->trigger();
    QCOMPARE(v.window->runCount(), 2);
    v.menuItem(QStringLiteral("Messdaten-&Datei…"))->trigger();
    QCOMPARE(v.window->runCount(), 3);
    QCOMPARE(v.window->runAt(2).count(), 100);
    QVERIFY(v.find<QGroupBox>(QStringLiteral("ComparePanel"))->isVisible());

    // The legend: each run with when it was taken, its count and interval, in its own dash.
    const QString when = QDateTime::fromMSecsSinceEpoch(TakenMs).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    const QString fileWhen = QFileInfo(v.fileToOpen).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    const QStringList legend = v.legend();
    QVERIFY2(legend.contains(QStringLiteral("1: %1, 300 Datensätze, 10 ms").arg(when)), qPrintable(legend.join('|')));
    QVERIFY(legend.contains(
        QStringLiteral("2: %1, 300 Datensätze, 10 ms")
            .arg(QDateTime::fromMSecsSinceEpoch(TakenMs + 600000).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))));
    QVERIFY(legend.contains(QStringLiteral("3: %1, 100 Datensätze, 20 ms").arg(fileWhen)));
    std::set<QVector<qreal>> dashes;
    for (int g = 0; g < v.plot()->graphCount(); ++g) {
        const QPen pen = v.plot()->graph(g)->pen();
        if (pen.color() == QColor(0, 0, 0) && v.plot()->graph(g)->dataCount() > 0)
            dashes.insert(pen.style() == Qt::SolidLine ? QVector<qreal>{} : pen.dashPattern());
    }
    QCOMPARE(int(dashes.size()), 3);  // channel 1 of three runs, each its own dash
    QCOMPARE(v.find<QCheckBox>(QStringLiteral("CompareShown3"))->text(),
             QStringLiteral("3: %1, 100 Datensätze, 20 ms").arg(fileWhen));
    // The intervals differ: a word says so.
    QVERIFY(v.label(QStringLiteral("CompareNote"))
                .contains(QStringLiteral("Die Intervalle sind verschieden (1: 10 ms, 2: 10 ms, 3: 20 ms).")));
    QVERIFY(v.window->windowTitle().endsWith(QStringLiteral(" – im Vergleich mit 2 weiteren")));

    // The readout at record 25 (0.25 s): run 2 has record 25; run 3 lies
    // halfway between its records 12 and 13 (24 and 26 codes).
    MoveOverRecord(*v.window, 25);
    const SampleRecord r25 = Shapes(25, 0.25, 5);
    QCOMPARE(v.label(QStringLiteral("CompareReadout")),
             QStringLiteral("Am Cursor, t = 0,25 s:   Messung 2:   CH1 = %1   CH2 = %2   CH3 = %3   CH4 = %4   "
                            "Messung 3:   CH1 = %5   CH2 = %6   CH3 = %7   CH4 = %8")
                 .arg(Volts(r25.Ch1), Volts(r25.Ch2), Volts(r25.Ch3), Volts(r25.Ch4), Volts(25), Volts(50), Volts(60),
                      Volts(70)));
    // Hidden runs and channels leave the readout.
    v.find<QCheckBox>(QStringLiteral("CompareShown2"))->click();
    v.find<QCheckBox>(QStringLiteral("ShowCH2"))->click();
    QCOMPARE(v.label(QStringLiteral("CompareReadout")),
             QStringLiteral("Am Cursor, t = 0,25 s:   Messung 3:   CH1 = %1   CH3 = %2   CH4 = %3")
                 .arg(Volts(25), Volts(60), Volts(70)));
    QVERIFY(!v.window->plot()->graph(4)->visible());

    // Run 3 three records later (60 ms): at 0.25 s, halfway between its records 9 and 10.
    auto* offset = v.find<QSpinBox>(QStringLiteral("CompareOffset3"));
    offset->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(offset, Qt::Key_Up);
    QCOMPARE(v.window->runOffset(2), 3);
    QVERIFY(std::abs(v.window->runKeys(2).front() - 0.08) < 1e-12);
    QVERIFY(v.label(QStringLiteral("CompareReadout")).contains(QStringLiteral("Messung 3:   CH1 = ") + Volts(19)));

    // A run taken on a temperature scale is shown in volts, and a word says so.
    Run celsius = ShapesRun(0, TakenMs + 1200000);
    celsius.setUnit(Unit::Celsius50);
    QVERIFY(v.window->addRun(ViewedRunOf(celsius)));
    QVERIFY(v.label(QStringLiteral("CompareNote"))
                .contains(QStringLiteral("Die Einheiten sind verschieden (1: Volt, 2: Volt, 3: Volt, 4: 50 °C)")));
    QCOMPARE(v.window->plot()->graph(v.window->plot()->graphCount() - 5)->data()->at(19)->value,
             Shapes(20, 0.2).Ch1 * Factor);
}

void TestViewAnalysis::differenceBetweenTwoRuns()
{
    View v;
    // Run 2: channel 1 five codes higher, and a record 77 without a whole reply.
    Run second = MakeRun(300, 10, TakenMs, [](int k) { return Shapes(k, k * 0.01, 5); }, {77});
    QVERIFY(v.window->addRun(ViewedRunOf(second)));
    QVERIFY(!v.window->differenceGraph() || !v.window->differenceGraph()->visible());

    // "&Differenz:" CH1, 2 − 1, chosen with the keys.
    QTest::keyClick(v.window.get(), Qt::Key_D, Qt::AltModifier);
    v.key(Qt::Key_Down);
    QCPGraph* trace = v.window->differenceGraph();
    QVERIFY(trace && trace->visible());
    QCOMPARE(trace->valueAxis()->label(), QStringLiteral("ΔCH1 [V]"));
    // Where run 1 has whole replies (not 150, 151) and run 2 too (not 77).
    QCOMPARE(trace->dataCount(), 297);
    DifferenceStats s = v.window->differenceStats();
    QCOMPARE(s.count, 297);
    QVERIFY(std::abs(s.mean - 5 * Factor) < 1e-12);
    QVERIFY(s.deviation && *s.deviation < 1e-12);
    QVERIFY(v.label(QStringLiteral("DifferenceStats"))
                .startsWith(QStringLiteral("ΔCH1 = Messung 2 − Messung 1 über die ganze Messung:   Mittelwert = "
                                           "0,098 V   Standardabweichung = 0,000 V   größtes |Δ| = 0,098 V bei t = ")));

    // Run 2 two records later: B − A = 5 - 1 codes; between the cursors only.
    v.window->setRunOffset(1, 2);
    ClickRecord(*v.window, 60);
    MoveOverRecord(*v.window, 90);
    s = v.window->differenceStats();
    // Records 60..90 of run 1 where run 2 (shifted) has a value: its record 77 now lies at 79.
    QCOMPARE(s.count, 30);
    QVERIFY(std::abs(s.mean - 4 * Factor) < 1e-12);
    QVERIFY(v.label(QStringLiteral("DifferenceStats")).contains(QStringLiteral("zwischen den Cursorn")));
    QVERIFY(v.label(QStringLiteral("DifferenceStats")).endsWith(QStringLiteral("N = 30")));

    // Channel 2 of two runs with the same decay: 2 records later the
    // difference follows the decay's slope; its largest |Δ| is at the first point.
    v.window->clearFixedCursor();
    v.window->showDifference(1, 1, 0);
    s = v.window->differenceStats();
    const auto code2 = [](int k) { return double(Shapes(k, k * 0.01).Ch2); };
    double largest = 0, at = 0;
    for (int k = 3; k <= 300; ++k) {
        if (k == 150 || k == 151 || k - 2 == 77)
            continue;
        const double d = (code2(k - 2) - code2(k)) * Factor;
        if (std::abs(d) > std::abs(largest)) {
            largest = d;
            at = k * 0.01;
        }
    }
    QVERIFY(std::abs(s.largest - largest) < 1e-12);
    QVERIFY(std::abs(s.largestAt - at) < 1e-9);
    QCOMPARE(v.find<QComboBox>(QStringLiteral("DifferenceChannel"))->currentText(), QStringLiteral("CH2"));
    // B and A the same run: no trace.
    v.window->showDifference(1, 0, 0);
    QVERIFY(!v.window->differenceGraph()->visible());
    QVERIFY(v.find<QLabel>(QStringLiteral("DifferenceStats"))->isHidden());
}

void TestViewAnalysis::removingAndTheLimitOfEight()
{
    View v;
    for (int i = 1; i < MaxComparedRuns; ++i)
        QVERIFY(v.window->addRun(ViewedRunOf(ShapesRun(i, TakenMs + i * 60000))));
    QCOMPARE(v.window->runCount(), 8);
    QVERIFY(!v.window->addRun(ViewedRunOf(ShapesRun(9))));
    QAction* note = v.menuItem(QStringLiteral("Höchstens 8 Messungen in einer Ansicht"));
    QVERIFY(note && !note->isEnabled());
    QVERIFY(!v.menuItem(QStringLiteral("Messdaten-&Datei…"))->isEnabled());
    // Eight dashes, one a run.
    std::set<QVector<qreal>> dashes;
    for (int g = 0; g < v.plot()->graphCount(); ++g) {
        const QPen pen = v.plot()->graph(g)->pen();
        if (pen.color() == QColor(255, 0, 0))
            dashes.insert(pen.style() == Qt::SolidLine ? QVector<qreal>{} : pen.dashPattern());
    }
    QCOMPARE(int(dashes.size()), 8);

    // The difference 8 − 3, then run 3 goes: the difference with it, and the others move up.
    v.window->showDifference(0, 7, 2);
    QVERIFY(v.window->differenceGraph()->visible());
    v.find<QPushButton>(QStringLiteral("CompareRemove3"))->click();
    QCoreApplication::processEvents();
    QCOMPARE(v.window->runCount(), 7);
    QCOMPARE(v.window->runAt(2).records[0].Ch1, Shapes(1, 0.01, 3).Ch1);  // what was run 4
    QVERIFY(!v.window->differenceGraph()->visible());
    QVERIFY(v.menuItem(QStringLiteral("Messdaten-&Datei…"))->isEnabled());
    QVERIFY(v.legend().filter(QRegularExpression(QStringLiteral("^\\d: "))).size() == 7);
    QVERIFY(!v.window->findChild<QSpinBox*>(QStringLiteral("CompareOffset8")));

    // A difference between runs that stay follows them up a place.
    v.window->showDifference(0, 6, 5);  // 7 − 6
    v.window->removeRun(1);
    QCOMPARE(v.find<QComboBox>(QStringLiteral("DifferenceB"))->currentIndex(), 5);
    QCOMPARE(v.find<QComboBox>(QStringLiteral("DifferenceA"))->currentIndex(), 4);
    QVERIFY(v.window->differenceGraph()->visible());

    // Back to one run: the panel and the legend's captions go.
    while (v.window->runCount() > 1)
        v.window->removeRun(1);
    QVERIFY(v.find<QGroupBox>(QStringLiteral("ComparePanel"))->isHidden());
    QCOMPARE(v.legend(), (QStringList{QStringLiteral("CH1 [V]"), QStringLiteral("CH2 [V]"),
                                      QStringLiteral("CH3 [V]"), QStringLiteral("CH4 [V]")}));
    QCOMPARE(v.window->shownTo(), 3.0);
}

void TestViewAnalysis::exportAndPicturesOfAllRuns()
{
    View v;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("runs.csv"));
    // One run: the export as before.
    v.answer = {path, 0};
    v.window->exportCsv();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), CsvBytes(v.window->run(), CsvConvention::SemicolonRegional, QLatin1Char(',')));
    file.close();

    QVERIFY(v.window->addRun(ViewedRunOf(MakeRun(50, 20, 0, [](int k) { return SampleRecord{std::uint8_t(k), 1, 2, 3}; }))));
    v.window->setRunOffset(1, 1);
    QCOMPARE(CompareCsvFileTypes(QLatin1Char(',')).value(0),
             QStringLiteral("Alle Messungen, CSV mit Semikolon und Dezimalkomma (*.csv)"));
    for (int filter : {0, 1, 2, 3}) {
        v.answer = {path, filter};
        v.window->exportCsv();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        const CsvConvention convention = filter % 2 ? CsvConvention::CommaPoint : CsvConvention::SemicolonRegional;
        if (filter < 2) {
            const std::vector<OverlayCsvRun> runs{{&v.window->runAt(0), &v.window->runKeys(0), QStringLiteral("1")},
                                                  {&v.window->runAt(1), &v.window->runKeys(1), QStringLiteral("2")}};
            QCOMPARE(bytes, OverlayCsvBytes(runs, TimeAxis::Planned, Unit::Volt, convention, QLatin1Char(',')));
            // 300 records at 10 ms and 50 at 20 ms from 40 ms: 300 lines of time.
            QCOMPARE(bytes.count("\r\n"), 301);
        } else {
            QCOMPARE(bytes, CsvBytes(v.window->run(), convention, QLatin1Char(',')));
        }
    }

    // The picture holds the overlay: it differs from the one of the first run alone.
    v.answer = {dir.filePath(QStringLiteral("both.png")), 0};
    v.window->savePicture();
    v.answer = {dir.filePath(QStringLiteral("both.svg")), 1};
    v.window->savePicture();
    QVERIFY(QSvgRenderer(dir.filePath(QStringLiteral("both.svg"))).isValid());
    // The compared run switched off: the same window, without its traces.
    v.find<QCheckBox>(QStringLiteral("CompareShown2"))->click();
    v.answer = {dir.filePath(QStringLiteral("one.png")), 0};
    v.window->savePicture();
    const QImage both(dir.filePath(QStringLiteral("both.png")));
    const QImage one(dir.filePath(QStringLiteral("one.png")));
    QCOMPARE(both.size(), one.size());
    QVERIFY(both != one);
    QVERIFY(v.errors.isEmpty());
}

QTEST_MAIN(TestViewAnalysis)
#include "tst_view_analysis.moc"
