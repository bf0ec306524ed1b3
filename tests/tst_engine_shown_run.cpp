/*
 * Checks the one-line German text that ShownRunText makes about the run on screen. Each data row
 * gives a phase, a source, a kind of run, a record count and file paths with the exact line
 * expected; the test builds a Run with MakeRun, puts everything into a ShownRunFacts and compares.
 * A second pair of methods does the same for a run that carries a name. No engine takes part, so a
 * phase can be paired with a run that its text has to leave out.
 */
#include "shown_run_text.h"

#include "date_text.h"

#include <QtTest>

using namespace lumetra;

namespace {

// The expected lines get their date from DateTimeText with this same value, so no row depends on
// the time zone the test runs in.
constexpr qint64 Taken = 1797516189000;  // 17.12.2026 around 14:03 local

// The planned and the taken count are separate so that a run can stand partway: 300 planned and
// 120 taken gives "120 von 300". Records are numbered from 1. An empty path in saved is what the
// rows with "nicht gespeichert" use.
Run MakeRun(RunKind kind, int planned, int taken, const QString& saved = QString())
{
    Run run;
    run.begin(RunStart{kind, planned, 200, 0, 0.01965, Unit::Volt, Taken}, SampleRecord{});
    for (int i = 1; i <= taken; ++i)
        run.store(i, SampleRecord{}, true);
    run.setSaved(SavedFile::PathOnly(saved));
    return run;
}

}  // namespace

Q_DECLARE_METATYPE(lumetra::RunPhase)
Q_DECLARE_METATYPE(lumetra::ShownRun)
Q_DECLARE_METATYPE(lumetra::RunKind)

class TestEngineShownRun : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<RunPhase>("phase");
        QTest::addColumn<ShownRun>("source");
        QTest::addColumn<RunKind>("kind");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<QString>("expected");  // %1: when it was taken
        const QString saved = QStringLiteral("/home/lehrer/Dokumente/versuch.txt");
        QTest::newRow("before a port") << RunPhase::NoPort << ShownRun::None << RunKind::Timed << 0 << "" << ""
                                       << QString();
        QTest::newRow("live") << RunPhase::Monitoring << ShownRun::None << RunKind::Timed << 0 << "" << ""
                              << QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm");
        QTest::newRow("recording") << RunPhase::Recording << ShownRun::Own << RunKind::Timed << 120 << "" << ""
                                   << QStringLiteral("Messung vom %1 läuft: 120 von 300 Datensätzen");
        QTest::newRow("own, unsaved") << RunPhase::Finished << ShownRun::Own << RunKind::Timed << 300 << "" << ""
                                      << QStringLiteral("Messung vom %1 · 300 Datensätze · nicht gespeichert");
        QTest::newRow("own, saved") << RunPhase::Finished << ShownRun::Own << RunKind::Timed << 300 << saved << ""
                                    << QStringLiteral("Messung vom %1 · 300 Datensätze · gespeichert in ") + saved;
        // One record takes the singular "Datensatz", and a run opened from those kept reads the
        // same as the engine's own.
        QTest::newRow("stopped after one") << RunPhase::Finished << ShownRun::Kept << RunKind::Timed << 1 << ""
                                           << "" << QStringLiteral("Messung vom %1 · 1 Datensatz · nicht gespeichert");
        QTest::newRow("single shot") << RunPhase::Finished << ShownRun::Own << RunKind::SingleShot << 1000 << ""
                                     << ""
                                     << QStringLiteral("Einzelmessung vom %1 · 1000 Datensätze · nicht gespeichert");
        // The saved path equals the data file here, so the path is named once; the next row has
        // two different paths and names both.
        QTest::newRow("data file") << RunPhase::Finished << ShownRun::DataFile << RunKind::Timed << 300 << saved
                                   << saved
                                   << QStringLiteral("Messdatei vom %1 · 300 Datensätze · aus ") + saved;
        QTest::newRow("data file saved elsewhere")
            << RunPhase::Finished << ShownRun::DataFile << RunKind::Timed << 300 << "/media/stick/kopie.txt" << saved
            << QStringLiteral("Messdatei vom %1 · 300 Datensätze · aus ") + saved
                   + QStringLiteral(" · gespeichert in /media/stick/kopie.txt");
    }
    void text()
    {
        QFETCH(RunPhase, phase);
        QFETCH(ShownRun, source);
        QFETCH(RunKind, kind);
        QFETCH(int, records);
        QFETCH(QString, saved);
        QFETCH(QString, dataFile);
        QFETCH(QString, expected);
        const Run run = MakeRun(kind, kind == RunKind::SingleShot ? 1000 : 300, records, saved);
        ShownRunFacts facts;
        facts.phase = phase;
        facts.source = source;
        // The facts point at the local run and do not own it, so it has to outlive the call below.
        // A row with no records passes null, as when nothing has been taken.
        facts.run = records > 0 ? &run : nullptr;
        facts.dataFile = dataFile;
        const QString when = DateTimeText(Taken);
        // Only a text with a %1 goes through arg(): on a string without a place marker Qt prints a
        // warning about a missing argument.
        QCOMPARE(ShownRunText(facts), expected.contains(QStringLiteral("%1")) ? expected.arg(when) : expected);
    }

    // A named run is named first wherever the line names a run; the live
    // display and the wait for a trigger name none.
    void aNamedRunIsNamedFirst_data()
    {
        QTest::addColumn<RunPhase>("phase");
        QTest::addColumn<QString>("expected");
        const QString name = QStringLiteral("„Versuch 3; \"B\"“ · ");
        QTest::newRow("recording") << RunPhase::Recording << name + QStringLiteral("Messung vom %1 läuft: 120 von 300 Datensätzen");
        QTest::newRow("finished") << RunPhase::Finished << name + QStringLiteral("Messung vom %1 · 120 Datensätze · nicht gespeichert");
        QTest::newRow("live") << RunPhase::Monitoring << QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm");
        QTest::newRow("waiting") << RunPhase::WaitingForTrigger << QStringLiteral("REC wartet auf den Trigger: noch keine Messung");
    }
    void aNamedRunIsNamedFirst()
    {
        QFETCH(RunPhase, phase);
        QFETCH(QString, expected);
        // Every row gets this run of 120 records, the live and waiting rows too, so there the
        // phase alone must keep the run and its name out of the text.
        Run run = MakeRun(RunKind::Timed, 300, 120);
        // The quotes inside the name must come through unchanged within the German ones. The note
        // must not show up at all, which the exact comparison proves.
        run.setLabel(RunLabel{QStringLiteral("Versuch 3; \"B\""), QStringLiteral("Notiz\nnicht hier")});
        ShownRunFacts facts;
        facts.phase = phase;
        facts.source = ShownRun::Own;
        facts.run = &run;
        QCOMPARE(ShownRunText(facts), expected.contains(QStringLiteral("%1")) ? expected.arg(DateTimeText(Taken)) : expected);
    }
};

QTEST_MAIN(TestEngineShownRun)
#include "tst_engine_shown_run.moc"
