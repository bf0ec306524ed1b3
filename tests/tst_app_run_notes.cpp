// A run's name, note and markers in the window: named through "Messung
// benennen…" and found by that name in "&Letzte Messungen" by the next
// window on the same data folder; named before SAVE, whose file stays as it
// was; markers set with the key M and "&Markierung" at the newest record while
// the capture goes on, their texts typed afterwards, kept in the journal and
// exported by the view.
#include "board_window.h"
#include "form1.h"
#include "kept_fixture.h"
#include "run_journal.h"
#include "run_keeper.h"
#include "run_view_window.h"
#include "csv_export.h"
#include "event_waits.h"
#include "view_mouse.h"
#include "name_legend_item.h"

#include <QPushButton>
#include <qcustomplot.h>

#include <QtTest>

using namespace lumetra;
using Part = WindowDriver::Part;

namespace {

const RunLabel Awkward{QStringLiteral("Versuch 3: Kondensator 100 µF an 10 kΩ; \"B\" & C"),
                       QStringLiteral("Raum 12\nTemperatur 21 °C; \"trocken\"\n実験")};

// Shown and active, as the window a user works in (its key M, the start's questions).
bool ShowActive(TForm1& form)
{
    form.show();
    return QTest::qWaitForWindowActive(&form);
}

Salvaged<JournalReading> ReadJournal(const QString& data)
{
    return ReadRunJournal(ReadAll(QDir(data).filePath(RunJournalFileName)));
}

}  // namespace

class RunNotesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void aNamedRunIsFoundByItsNameAfterARestart()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data"));
        {
            KeptFixture w(true, data);
            QVERIFY2(!w.ui().nameRun(), "nothing on screen to name yet");
            w.run(20);
            w.prompts->labelAnswers << Awkward;
            QVERIFY(w.ui().nameRun());
            QCOMPARE(w.prompts->labelAsked, QList<LabelAsked>{LabelAsked::Rename});
            QVERIFY2(w.ui().text(Part::RunStatus).startsWith(QStringLiteral("„%1“ · Messung vom").arg(Awkward.name)),
                     qPrintable(w.ui().text(Part::RunStatus)));
            // In the journal at once: the window is never closed cleanly here.
            QCOMPARE(ReadJournal(data).value().label, Awkward);
            // Renamed: the new name replaces the old one, in the list too.
            w.prompts->labelAnswers << RunLabel{QStringLiteral("Versuch 4"), Awkward.note};
            QVERIFY(w.ui().nameRun());
            QVERIFY2(w.listed().at(0).startsWith(QStringLiteral("Versuch 4   ")), qPrintable(w.listed().join('\n')));
            w.prompts->labelAnswers << Awkward;
            QVERIFY(w.ui().nameRun());
            // Saved: the next window files it rather than offering it back.
            QVERIFY(!w.save(QStringLiteral("run.txt")).isEmpty());
            QCOMPARE(w.prompts->labelAsked.size(), 3);
        }
        KeptFixture again(true, data);
        QVERIFY(ShowActive(*again.form));
        const QStringList listed = again.listed();
        QCOMPARE(listed.size(), 1);
        // An ampersand is doubled so that the menu shows it.
        QString caption = Awkward.name;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QVERIFY2(listed[0].startsWith(caption + QStringLiteral("   ")), qPrintable(listed[0]));
        QVERIFY2(listed[0].contains(QStringLiteral("20 Datensätze")), qPrintable(listed[0]));
        again.openListed(0);
        QCOMPARE(again.ui().shownLabel(), std::optional<RunLabel>(Awkward));
        QVERIFY(again.ui().text(Part::RunStatus).startsWith(QStringLiteral("„%1“").arg(Awkward.name)));
    }

    // SAVE of a run without a name offers one first; the data file stays as it always was.
    void saveAsksForANameOnceAndWritesTheSameFile()
    {
        KeptFixture w;
        w.run(30);
        const QByteArray before = w.saveNow(QStringLiteral("before.txt"));
        QVERIFY(!before.isEmpty());

        w.prompts->cancelLabel = true;
        w.prompts->saveAnswers << w.folder.filePath(QStringLiteral("never.txt"));
        w.ui().pressSave();
        QVERIFY2(!QFile::exists(w.folder.filePath(QStringLiteral("never.txt"))), "cancelled: no file");
        QCOMPARE(w.prompts->saveDialogs, 0);
        w.prompts->saveAnswers.clear();

        w.prompts->labelAnswers << RunLabel{QStringLiteral("Pendel"), QStringLiteral("Länge 1 m")};
        QCOMPARE(w.save(QStringLiteral("named.txt")), before);
        QVERIFY2(w.ui().description(Part::RunStatus).startsWith(QStringLiteral("„Pendel“ · Messung vom ")),
                 qPrintable(w.ui().description(Part::RunStatus)));
        QCOMPARE(w.prompts->labelAsked, (QList<LabelAsked>{LabelAsked::BeforeSave, LabelAsked::BeforeSave}));
        QCOMPARE(ReadJournal(w.journalFolder).value().label.note, QStringLiteral("Länge 1 m"));

        // Named now: the next SAVE goes straight to its dialog.
        QCOMPARE(w.save(QStringLiteral("again.txt")), before);
        QCOMPARE(w.prompts->labelAsked.size(), 2);

        // "Weiter" with nothing typed saves unnamed, and is not asked again for that run.
        w.run(20);
        QCOMPARE(w.save(QStringLiteral("unnamed.txt")).isEmpty(), false);
        QVERIFY2(w.ui().description(Part::RunStatus).startsWith(QStringLiteral("Messung vom ")),
                 qPrintable(w.ui().description(Part::RunStatus)));
        QVERIFY(!w.save(QStringLiteral("unnamed-again.txt")).isEmpty());
        QCOMPARE(w.prompts->labelAsked.size(), 3);
    }

    // The counting board's n-th reply is n: a marker's record says which
    // sample it marked. The capture goes on while its text is typed.
    void markersAtTheNewestRecordWhileTheRunGoesOn()
    {
        KeptFixture w;
        QVERIFY(ShowActive(*w.form));
        QVERIFY(!w.ui().isEnabled(Part::MarkerButton));
        w.ui().setRecordCount(100);
        w.ui().rec();
        QVERIFY(w.ui().isEnabled(Part::MarkerButton));
        for (int k = 0; k < 5; ++k)
            w.ui().captureStep();
        w.ui().pressMarkerKey();
        QVERIFY(w.ui().isVisible(Part::MarkerTextLine));
        QVERIFY(w.ui().widget(Part::MarkerTextLine)->hasFocus());
        QCOMPARE(ReadJournal(w.journalFolder).value().markers, (std::vector<RunMarker>{{5, QString()}}));
        for (int k = 0; k < 3; ++k)
            w.ui().captureStep();
        w.ui().typeMarkerText(QStringLiteral("Eis zugegeben"));
        QVERIFY(!w.ui().isVisible(Part::MarkerTextLine));
        w.ui().tick();
        QCOMPARE(w.ui().runStatusCount(), 8);
        w.ui().captureStep();
        w.ui().clickMarkerButton();
        w.ui().typeMarkerText(QStringLiteral("Schal"), WindowDriver::TextEnd::Escape);  // the marker stays, without text
        w.ui().captureStep();
        w.ui().clickMarkerButton();
        w.ui().typeMarkerText(QStringLiteral("Schalter; \"auf\""));
        w.ui().captureStep();
        // A new marker while the text of the one before is being typed
        // (Alt+M, the line has the keyboard): that text goes with it first.
        w.ui().clickMarkerButton();
        w.ui().typeMarkerText(QStringLiteral("zu"), WindowDriver::TextEnd::None);
        w.ui().captureStep();
        w.ui().pressMarkerAccelerator();
        // A button's accelerator clicks it as an animated click, a moment later.
        QVERIFY(RunUntil([&] { return ReadJournal(w.journalFolder).value().markers.size() == 5; }, 5000));
        QCOMPARE(w.ui().text(Part::MarkerTextLine), QString());
        w.ui().typeMarkerText(QString(), WindowDriver::TextEnd::Escape);
        const std::vector<RunMarker> expected{{5, QStringLiteral("Eis zugegeben")},
                                              {9, QString()},
                                              {10, QStringLiteral("Schalter; \"auf\"")},
                                              {11, QStringLiteral("zu")},
                                              {12, QString()}};
        QCOMPARE(ReadJournal(w.journalFolder).value().markers, expected);
        for (int k = 12; k < 100; ++k)
            w.ui().captureStep();
        w.ui().tick();
        w.ui().tick();
        QVERIFY(!w.ui().isEnabled(Part::MarkerButton));
        QCOMPARE(ReadJournal(w.journalFolder).value().markers, expected);

        // The view shows them, and exports them at their records.
        QCOMPARE(w.ui().runStatusCount(), 100);
        // Record 5, where the first marker is, answered four sample commands after record 1.
        const WindowDriver::SavedFile file = w.ui().saveAndRead(w.folder.filePath(QStringLiteral("marked.txt")));
        QVERIFY2(file.ok(), qPrintable(file.why));
        QCOMPARE(file.counts(5)[0], file.counts(1)[0] + 4);
        QVERIFY(w.ui().isViewRunEnabled());
        w.ui().viewRun();
        RunViewWindow* view = w.form->runView();
        QVERIFY(view);
        QCOMPARE(view->run().markers, expected);
        const QByteArray csv = CsvBytes(view->run(), CsvConvention::SemicolonRegional, QLatin1Char(','));
        const QList<QByteArray> lines = csv.split('\n');
        QVERIFY(lines[0].endsWith(";Markierung\r"));
        QVERIFY2(lines[5].endsWith(";\"Eis zugegeben\"\r"), lines[5].constData());
        QVERIFY2(lines[9].endsWith(";\"Markierung\"\r"), lines[9].constData());
        QVERIFY2(lines[10].endsWith(";\"Schalter; \"\"auf\"\"\"\r"), lines[10].constData());
        QVERIFY2(lines[6].endsWith(";1;\r"), lines[6].constData());
        QCOMPARE(view->markerLinesShown(), 5);
        QStringList captions;
        for (int i = 0; i < view->plot()->itemCount(); ++i)
            if (auto* text = qobject_cast<QCPItemText*>(view->plot()->item(i)))
                captions << text->text();
        QCOMPARE(captions, (QStringList{"Eis zugegeben", "9", "Schalter; \"auf\"", "zu", "12"}));
    }

    // In the view: a marker set at the cursor, its text changed, one deleted;
    // the run named there. Each goes to the window's run and its journal.
    void theViewSetsEditsAndDeletesMarkers()
    {
        KeptFixture w;
        w.run(40);
        QVERIFY(w.ui().isViewRunEnabled());
        w.ui().viewRun();
        RunViewWindow* view = w.form->runView();
        QVERIFY(view);
        view->resize(900, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        auto* marker = view->findChild<QPushButton*>(QStringLiteral("EditMarker"));
        auto* name = view->findChild<QPushButton*>(QStringLiteral("NameRun"));
        QVERIFY(marker && name);
        QVERIFY(marker->text().contains(QLatin1Char('&')) && name->text().contains(QLatin1Char('&')));

        MoveOverRecord(*view, 12);
        QCOMPARE(view->cursorRecord(), 11);  // 0-based: record 12
        w.prompts->markerAnswers << MarkerAnswer{QStringLiteral("erste"), false};
        marker->click();
        QCOMPARE(w.prompts->markerShown.last(), std::nullopt);
        MoveOverRecord(*view, 30);
        w.prompts->markerAnswers << MarkerAnswer{QString(), false};
        marker->click();
        MoveOverRecord(*view, 12);
        w.prompts->markerAnswers << MarkerAnswer{QStringLiteral("geändert"), false};
        marker->click();
        QCOMPARE(w.prompts->markerShown.last(), std::optional<QString>(QStringLiteral("erste")));
        const std::vector<RunMarker> two{{12, QStringLiteral("geändert")}, {30, QString()}};
        QCOMPARE(view->run().markers, two);
        QCOMPARE(ReadJournal(w.journalFolder).value().markers, two);  // the window's run has them
        QCOMPARE(view->markerLinesShown(), 2);

        MoveOverRecord(*view, 30);
        w.prompts->markerAnswers << MarkerAnswer{QString(), true};
        marker->click();
        const std::vector<RunMarker> one{{12, QStringLiteral("geändert")}};
        QCOMPARE(view->run().markers, one);
        QCOMPARE(ReadJournal(w.journalFolder).value().markers, one);
        QCOMPARE(view->markerLinesShown(), 1);
        // Cancelled: nothing changes.
        marker->click();
        QCOMPARE(view->run().markers, one);

        w.prompts->labelAnswers << Awkward;
        name->click();
        QVERIFY2(view->windowTitle().startsWith(QStringLiteral("„%1“ – Messung: 40 Datensätze").arg(Awkward.name)),
                 qPrintable(view->windowTitle()));
        QCOMPARE(ReadJournal(w.journalFolder).value().label, Awkward);
        QStringList legend;
        for (int i = 0; i < view->plot()->legend->itemCount(); ++i) {
            if (auto* nameItem = dynamic_cast<NameLegendItem*>(view->plot()->legend->item(i)))
                legend << nameItem->text();
            else if (auto* channel = dynamic_cast<QCPPlottableLegendItem*>(view->plot()->legend->item(i)))
                legend << channel->plottable()->name();
        }
        QCOMPARE(legend, (QStringList{"CH1 [V]", "CH2 [V]", "CH3 [V]", "CH4 [V]", QStringLiteral("„%1“").arg(Awkward.name)}));

        // The window went on to the live display: the view no longer changes a run.
        w.ui().monitor();
        MoveOverRecord(*view, 5);
        w.prompts->markerAnswers << MarkerAnswer{QStringLiteral("zu spät"), false};
        marker->click();
        QCOMPARE(view->run().markers, one);
        QCOMPARE(w.prompts->errors.size(), 1);
    }

    // On the simulated board at 10 ms: the key M marks the newest record the
    // window knows at that moment, and the run keeps its pace.
    void markersDuringATenMillisecondRun()
    {
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
        BoardWindow w;
        w.journalFolder = w.folder.filePath(QStringLiteral("data"));
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        QVERIFY(ShowActive(*w.form));
        w.chooseCom1();
        QVERIFY(w.waitForLink(QStringLiteral(" OK ")));
        w.setIntervalMs(10);
        w.setRecordCount(300);
        w.rec();
        QList<int> marked;
        for (const int at : {50, 120, 200}) {
            QVERIFY(RunUntil([&] { return w.state().CurrentRun.count() >= at; }, 10000));
            marked << w.state().CurrentRun.count();
            w.ui().pressMarkerKey();
            w.ui().typeMarkerText(QStringLiteral("bei %1").arg(at));
        }
        QVERIFY(w.waitFinished(20000));
        QCOMPARE(w.ui().runStatusCount(), 300);
        std::vector<RunMarker> expected;
        for (int i = 0; i < 3; ++i)
            expected.push_back(RunMarker{marked[i], QStringLiteral("bei %1").arg(QList<int>{50, 120, 200}[i])});
        const std::vector<RunMarker> journaled = ReadJournal(w.journalFolder).value().markers;
        for (const RunMarker& m : journaled)
            qInfo("marker %d %s", m.record, qPrintable(m.text));
        QCOMPARE(journaled, expected);
        // Each marked record is a board reply of its own, in order (where the
        // machine kept the pace: a period that sent no command keeps the values before).
        const bool everyReplyWhole = w.ui().recordsWithoutReplyShown() == 0;
        const WindowDriver::SavedFile file = w.ui().saveAndRead(w.folder.filePath(QStringLiteral("marked.txt")));
        QVERIFY2(file.ok(), qPrintable(file.why));
        if (everyReplyWhole)
            for (int i = 1; i < 3; ++i)
                QCOMPARE(file.counts(marked[i])[0], (file.counts(marked[0])[0] + marked[i] - marked[0]) % 256);
    }
};

QTEST_MAIN(RunNotesWindowTest)
#include "tst_app_run_notes.moc"
