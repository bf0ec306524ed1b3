// What the run view makes of a run's channels is kept with the run, through
// the real window: a run on the simulated board, a calculated channel and a
// named, converted channel made in its view, in the run's journal on disk,
// there again when the view opens anew, after the run went among the kept
// runs and was opened from "&Letzte Messungen", and with a second channel
// made on the kept run; one removed in the view gone from the journal and
// from the kept run opened again.
#include "board_window.h"
#include "formula_dialog.h"
#include "folders.h"
#include "quantities_bytes.h"
#include "run_journal.h"
#include "view_mouse.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QPointer>

#include <cmath>

using namespace lumetra;

namespace {

std::optional<RunQuantities> InJournal(const QString& path)
{
    const Salvaged<JournalReading> read = ReadRunJournal(ReadAll(path));
    if (!read || read.value().quantities.isEmpty())
        return std::nullopt;
    return QuantitiesFromBytes(read.value().quantities);
}

// A run of `records` at 10 ms on the simulated board, its journal kept in
// the window's folder, and its view opened by a double click on the plot.
void TakeRunAndView(BoardWindow& w, int records, RunViewWindow*& view)
{
    w.journalFolder = w.folder.filePath(QStringLiteral("data"));
    QVERIFY(w.board.start(PredictableSignals));
    w.make();
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.chooseCom1();
    QVERIFY(w.waitForLink(QStringLiteral(" OK ")));
    w.setIntervalMs(10);
    w.setRecordCount(records);
    w.rec();
    QVERIFY(w.waitFinished(15000));
    w.ui().doubleClickPlot();
    view = w.form->runView();
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
}

}  // namespace

class AppViewQuantitiesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    void keptWithTheRunAndItsJournal()
    {
        BoardWindow w;
        RunViewWindow* view = nullptr;
        TakeRunAndView(w, 120, view);
        QVERIFY(view);
        std::array<ChannelQuantity, ConvertedChannels> channels{};
        channels[0] = {QStringLiteral("Temperatur"), QStringLiteral("°C"), 100.0, -50.0};
        view->setChannelQuantities(channels);
        QCOMPARE(view->addCalculatedChannel({QStringLiteral("P"), QStringLiteral("W"),
                                             QStringLiteral("CH2 * CH3 / R"), 5},
                                            {{QStringLiteral("R"), 10.0}}),
                 QString());

        // In the run's journal on disk.
        const QString journal = w.form->runKeeper().journalPath();

        QVERIFY(RunUntil([&] { return InJournal(journal) && InJournal(journal)->calculated.size() == 1; }, 5000));
        QCOMPARE(InJournal(journal)->channels[0].name, QStringLiteral("Temperatur"));
        QCOMPARE(InJournal(journal)->constants.front().value, 10.0);

        // The view opened anew has them, with the same values.
        const std::vector<double> before = view->calculatedValues(0);
        QPointer<RunViewWindow> first = view;
        QVERIFY(w.ui().isViewRunEnabled());  // the menu opened, as a user does before choosing
        w.ui().viewRun();
        QVERIFY(RunUntil([&] { return first.isNull() && w.form->runView(); }, 2000));
        view = w.form->runView();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->quantities().calculated.size(), std::size_t(1));
        QVERIFY(view->convertedGraph(0));
        QCOMPARE(view->calculatedValues(0).size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            QVERIFY(std::isnan(before[i]) ? std::isnan(view->calculatedValues(0)[i])
                                          : view->calculatedValues(0)[i] == before[i]);
        QPointer<RunViewWindow> second = view;
        view->close();
        QVERIFY(RunUntil([&] { return second.isNull(); }, 2000));

        // MONITOR files the run among the kept runs; opened from there it has them too.
        w.ui().monitor();
        QVERIFY(RunUntil([&] { return !w.ui().recentRuns().isEmpty(); }, 5000));
        w.ui().openRecentRun(0);
        QVERIFY(RunUntil([&] { return w.ui().isViewRunEnabled(); }, 5000));
        w.ui().viewRun();
        QVERIFY(RunUntil([&] { return w.form->runView() != nullptr; }, 2000));
        view = w.form->runView();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->quantities().calculated.size(), std::size_t(1));
        QCOMPARE(view->quantities().channels[0].unit, QStringLiteral("°C"));

        // A second channel made on the kept run goes into its journal in runs/.
        QCOMPARE(view->addCalculatedChannel({QStringLiteral("Q"), QStringLiteral("V·s"), QStringLiteral("integral(CH1)"), 5},
                                            {{QStringLiteral("R"), 10.0}}),
                 QString());
        const QList<KeptRun> kept = w.form->runKeeper().keptRuns();
        QVERIFY(!kept.isEmpty());
        QVERIFY(RunUntil([&] { return InJournal(kept[0].path) && InJournal(kept[0].path)->calculated.size() == 2; },
                         5000));
        // The window's run has them: a view opened on it again shows them.
        const QByteArray chosen = QuantitiesBytes(view->quantities());
        view->close();
        QVERIFY(w.ui().isViewRunEnabled());
        w.ui().viewRun();
        QVERIFY(w.form->runView());
        QCOMPARE(QuantitiesBytes(w.form->runView()->quantities()), chosen);
    }

    void removedFromTheRunAndItsJournal()
    {
        BoardWindow w;
        RunViewWindow* view = nullptr;
        TakeRunAndView(w, 100, view);
        QVERIFY(view);
        const QString gone = QStringLiteral("I „Ω“; µ");
        QCOMPARE(view->addCalculatedChannel({gone, QStringLiteral("µA"), QStringLiteral("CH2 / R * 1e6"), 5},
                                            {{QStringLiteral("R"), 1000.0}}),
                 QString());
        QCOMPARE(view->addCalculatedChannel({QStringLiteral("P"), QStringLiteral("W"), QStringLiteral("CH1 * CH2"), 5},
                                            {{QStringLiteral("R"), 1000.0}}),
                 QString());
        const QString journal = w.form->runKeeper().journalPath();
        QVERIFY(RunUntil([&] { return InJournal(journal) && InJournal(journal)->calculated.size() == 2; }, 5000));
        QCOMPARE(InJournal(journal)->calculated[0].name, gone);  // its characters through the journal

        // "Rechenkanal…", the channel chosen, "Entfernen": no box asks.
        auto remove = [&](RunViewWindow* in, const QString& caption) {
            in->findChild<QPushButton*>(QStringLiteral("Formula"))->click();
            FormulaDialog* dialog = nullptr;
            for (FormulaDialog* d : in->findChildren<FormulaDialog*>(QStringLiteral("FormulaDialog")))
                if (d->isVisible())
                    dialog = d;
            if (!dialog)
                return false;
            dialog->madeChoice()->setCurrentIndex(dialog->madeChoice()->findText(caption));
            const bool shown = dialog->madeChoice()->currentText() == caption;
            dialog->removeButton()->click();
            dialog->reject();
            return shown;
        };
        QVERIFY(remove(view, gone + QStringLiteral(" [µA]")));
        QVERIFY(RunUntil([&] { return InJournal(journal) && InJournal(journal)->calculated.size() == 1; }, 5000));
        QCOMPARE(InJournal(journal)->calculated[0].name, QStringLiteral("P"));
        QVERIFY(w.prompts->errors.isEmpty());
        QVERIFY(w.prompts->infoTexts.isEmpty());
        QPointer<RunViewWindow> first = view;
        view->close();
        QVERIFY(RunUntil([&] { return first.isNull(); }, 2000));

        // Among the kept runs and opened from there: without it; the last removed there too.
        w.ui().monitor();
        QVERIFY(RunUntil([&] { return !w.ui().recentRuns().isEmpty(); }, 5000));
        w.ui().openRecentRun(0);
        QVERIFY(RunUntil([&] { return w.ui().isViewRunEnabled(); }, 5000));
        w.ui().viewRun();
        QVERIFY(RunUntil([&] { return w.form->runView() != nullptr; }, 2000));
        view = w.form->runView();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->quantities().calculated.size(), std::size_t(1));
        QCOMPARE(view->quantities().calculated[0].name, QStringLiteral("P"));
        QVERIFY(remove(view, QStringLiteral("P [W]")));
        const QList<KeptRun> kept = w.form->runKeeper().keptRuns();
        QVERIFY(!kept.isEmpty());
        QVERIFY(RunUntil([&] { return InJournal(kept[0].path) && InJournal(kept[0].path)->calculated.empty(); }, 5000));
        QPointer<RunViewWindow> second = view;
        view->close();
        QVERIFY(RunUntil([&] { return second.isNull(); }, 2000));
        w.ui().viewRun();
        QVERIFY(RunUntil([&] { return w.form->runView() != nullptr; }, 2000));
        QVERIFY(w.form->runView()->quantities().calculated.empty());
        // The records are all there still.
        QCOMPARE(w.form->runView()->run().count(), 100);
        w.form->runView()->close();
    }
};

QTEST_MAIN(AppViewQuantitiesTest)
#include "tst_app_view_quantities.moc"
