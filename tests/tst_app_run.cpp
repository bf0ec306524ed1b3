// The run buttons through the window: REC, capture steps, STOP, MONITOR, the
// single shot, the end of a run and SAVE, with a scripted board.
#include "counting_board.h"
#include "form_fixture.h"
#include "record_lines.h"

#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QtTest>

#include <cmath>

using Op = FakeSerialLine::Op;
using Part = WindowDriver::Part;

namespace {

QRgb plotPixel(const TForm1& w) { return w.plot().image.pixel(350, 240); }

struct RunFixture : FormFixture {
    // `keepRuns`: with a journal folder, so that the runs are listed in "&Letzte Messungen".
    explicit RunFixture(bool keepRuns = false) : FormFixture(false)
    {
        if (keepRuns)
            journalFolder = folder.filePath(QStringLiteral("data"));
        configureLine = [](FakeSerialLine& l) { PlayCountingBoard(l); };
        make();
        ui().chooseCom(1);
        ui().tick();  // " OK "
    }
    TForm1& w() { return *form; }

    // REC, ten capture steps and the tick that ends the run.
    void finishTenRecordRun()
    {
        ui().setRecordCount(10);
        ui().rec();
        for (int k = 0; k < 10; ++k)
            ui().captureStep();
        ui().tick();
    }
};

}  // namespace

class RunTest : public QObject {
    Q_OBJECT

private slots:
    void aFastRunEndsAndTheNextTickFinishesIt()
    {
        RunFixture f;
        f.ui().setRecordCount(10);
        f.ui().setIntervalMs(10);
        f.ui().rec();

        QVERIFY(f.w().captureTimerRunning());
        QVERIFY(f.ui().isShown(Part::RecordingLamp));
        QVERIFY(!f.ui().isShown(Part::MonitorLamp) && !f.ui().isShown(Part::FinishedLamp));
        QVERIFY(f.ui().isChecked(Part::Rec));
        QVERIFY(!f.ui().isChecked(Part::Monitor));
        QVERIFY(f.ui().isEnabled(Part::Stop));
        QVERIFY(!f.ui().isEnabled(Part::Save));
        QVERIFY(!f.ui().isEnabled(Part::SecondsUpDown) && !f.ui().isEnabled(Part::RecordCountUpDown));
        QVERIFY(f.ui().isShown(Part::SinceRec) && f.ui().isShown(Part::Progress));
        QCOMPARE(f.ui().progressMaximum(), 10);
        QCOMPARE(plotPixel(f.w()), QColor(255, 204, 204).rgb());

        const int sendsBefore = f.line->count(Op::Send);
        for (int k = 1; k <= 10; ++k)
            f.ui().captureStep();
        QCOMPARE(f.line->count(Op::Send) - sendsBefore, 10);  // exactly one sample command per step
        // All taken; the run ends at the next tick: REC still down, STOP still offered.
        QVERIFY(!f.w().captureTimerRunning());
        QVERIFY(!f.ui().isShown(Part::RecordingLamp) && f.ui().isShown(Part::FinishedLamp));
        QVERIFY(f.ui().isChecked(Part::Rec) && f.ui().isEnabled(Part::Stop));

        // A stray request after the end never touches the records (the file below holds them).
        f.ui().captureStep();

        f.ui().tick();
        QCOMPARE(f.ui().runStatusCount(), 10);
        QVERIFY2(f.ui().description(Part::RunStatus).contains(QStringLiteral("nicht gespeichert")),
                 qPrintable(f.ui().description(Part::RunStatus)));
        QVERIFY(f.ui().isShown(Part::FinishedLamp));
        QVERIFY(!f.ui().isChecked(Part::Rec));
        QVERIFY(!f.ui().isShown(Part::Progress));
        QVERIFY(f.ui().isEnabled(Part::Save));
        QVERIFY(!f.ui().isEnabled(Part::Stop));
        QCOMPARE(plotPixel(f.w()), QColor(221, 255, 221).rgb());
        QVERIFY(!f.ui().isEnabled(Part::SecondsUpDown));  // enabled again only by the tick after
        f.ui().tick();
        QVERIFY(f.ui().isEnabled(Part::SecondsUpDown));
        QCOMPARE(plotPixel(f.w()), QColor(221, 255, 221).rgb());  // the run stays on screen

        const WindowDriver::SavedFile file = f.ui().saveAndRead(f.folder.filePath(QStringLiteral("fast.txt")));
        QVERIFY2(file.ok(), qPrintable(file.why));
        QCOMPARE(file.count(), 10);
        for (int k = 1; k <= 10; ++k)
            QCOMPARE(file.counts(k)[0], k + 1);  // +1: the tick took sample 1
    }

    void recIsIgnoredWithoutAnIntervalOrALink()
    {
        RunFixture f;
        f.ui().clearInterval();
        f.ui().rec();
        QVERIFY(!f.ui().isEnabled(Part::Stop));
        QVERIFY(f.ui().isEnabled(Part::RecordCountUpDown));
        QCOMPARE(f.ui().description(Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
        QVERIFY(f.ui().isShown(Part::MonitorLamp));
        QVERIFY(!f.ui().isShown(Part::RecordingLamp));

        f.ui().setIntervalMs(200);
        f.line->board = nullptr;
        f.ui().tick();  // " ? "
        f.ui().rec();
        QVERIFY(!f.ui().isEnabled(Part::Stop));
        QVERIFY(f.ui().isEnabled(Part::RecordCountUpDown));
        QVERIFY(!f.ui().isShown(Part::Progress));
        QVERIFY(!f.w().captureTimerRunning());
        QVERIFY(f.ui().isShown(Part::RecordingLamp));  // only the lamps change
        QVERIFY(!f.ui().isShown(Part::MonitorLamp));
    }

    void stopKeepsWhatWasMeasuredAndSaveWritesOnlyThat()
    {
        RunFixture f;
        f.ui().runStopHandler();  // nothing running: nothing happens
        QVERIFY(f.ui().isShown(Part::MonitorLamp) && !f.ui().isShown(Part::FinishedLamp));
        QVERIFY(!f.ui().isEnabled(Part::Save));

        f.ui().rec();
        for (int k = 0; k < 40; ++k)
            f.ui().captureStep();
        f.ui().stop();
        QVERIFY(!f.ui().isChecked(Part::Rec));
        QVERIFY(f.ui().isShown(Part::FinishedLamp) && !f.ui().isShown(Part::RecordingLamp));
        QVERIFY(!f.w().captureTimerRunning());
        QVERIFY(f.ui().isEnabled(Part::Save));
        f.ui().tick();
        QCOMPARE(f.ui().runStatusCount(), 40);
        QCOMPARE(plotPixel(f.w()), QColor(221, 255, 221).rgb());

        const QString path = f.folder.filePath(QStringLiteral("run.txt"));
        f.ui().save(path);
        const lumetra::Parsed<QStringList> read = CrLfLines(path);
        QVERIFY2(read, qPrintable(read.why()));
        const QStringList& lines = read.value();
        QCOMPARE(lines.size(), 42);
        QVERIFY(lines[0].startsWith(QStringLiteral("Anzahl: 40 Intervall [ms]: 200 Kalibrierfaktor: ")));
        QVERIFY(lines[41].startsWith(QStringLiteral("  40; ")));
        QVERIFY(!f.ui().isChecked(Part::Save));
        QVERIFY(f.ui().isEnabled(Part::Save));

        // SAVE leaves the run as it was: a second file holds the same records.
        const QString again = f.folder.filePath(QStringLiteral("again.txt"));
        f.ui().save(again);
        const lumetra::Parsed<QStringList> second = CrLfLines(again);
        QVERIFY2(second, qPrintable(second.why()));
        QCOMPARE(second.value().size(), 42);
        QCOMPARE(second.value().mid(2), lines.mid(2));  // record 0 is the live record at each SAVE
        QCOMPARE(second.value()[0], lines[0]);
    }

    void savingCancelledOrFailedKeepsTheRun()
    {
        RunFixture f;
        f.finishTenRecordRun();

        f.ui().pressSave();  // cancelled
        QVERIFY(f.prompts->errors.isEmpty());
        QCOMPARE(f.ui().runStatusCount(), 10);

        // A name that is a folder: the error is shown, the run stays.
        f.ui().save(f.folder.path());
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY(f.ui().isEnabled(Part::Save));
        QCOMPARE(f.ui().runStatusCount(), 10);

        // Still the run as taken: record k answered sample command k + 1.
        const WindowDriver::SavedFile file = f.ui().saveAndRead(f.folder.filePath(QStringLiteral("later.txt")));
        QVERIFY2(file.ok(), qPrintable(file.why));
        QCOMPARE(file.count(), 10);
        QCOMPARE(file.counts(5), (std::array<int, 4>{6, 7, 8, 9}));
    }

    // The header names the interval the run was taken with, whatever the
    // up-downs say when SAVE is pressed.
    void headerNamesTheRunsOwnInterval_data()
    {
        QTest::addColumn<QString>("runWith");    // the up-down set before REC: "ms" or "s"
        QTest::addColumn<int>("position");       // its position
        QTest::addColumn<QString>("changeTo");   // the up-down moved after the run
        QTest::addColumn<int>("changedPosition");
        QTest::addColumn<int>("headerMs");

        QTest::newRow("10 ms run, 200 ms at SAVE") << "ms" << 10 << "ms" << 200 << 10;
        QTest::newRow("10 ms run, 1 s at SAVE") << "ms" << 10 << "s" << 1 << 10;
        QTest::newRow("2 s run, 500 ms at SAVE") << "s" << 2 << "ms" << 500 << 0;
    }

    void headerNamesTheRunsOwnInterval()
    {
        QFETCH(QString, runWith);
        QFETCH(int, position);
        QFETCH(QString, changeTo);
        QFETCH(int, changedPosition);
        QFETCH(int, headerMs);

        RunFixture f;
        // As a user sets an up-down: the click on an arrow runs its handler.
        auto set = [&f](const QString& which, int target) {
            WindowDriver ui = f.ui();
            if (which == QStringLiteral("ms")) {
                ui.setIntervalMs(target);
                QCOMPARE(ui.position(Part::MillisecondsUpDown), target);
            } else {
                ui.setIntervalSeconds(target);
                QCOMPARE(ui.position(Part::SecondsUpDown), target);
            }
        };
        set(runWith, position);
        f.ui().setRecordCount(10);
        f.ui().rec();
        QVERIFY(f.ui().isEnabled(Part::Stop));
        for (int k = 0; k < 100 && !f.ui().isShown(Part::FinishedLamp); ++k)
            f.ui().captureStep();
        f.ui().tick();  // the end-of-run steps
        f.ui().tick();  // the up-downs work again
        QVERIFY(f.ui().isEnabled(Part::Save));
        set(changeTo, changedPosition);

        const QString path = f.folder.filePath(QStringLiteral("run.txt"));
        f.ui().save(path);
        const lumetra::Parsed<QStringList> read = CrLfLines(path);
        QVERIFY2(read, qPrintable(read.why()));
        const QStringList& lines = read.value();
        QCOMPARE(lines.size(), 12);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Anzahl: 10 Intervall [ms]: %1 Kalibrierfaktor: ").arg(headerMs)),
                 qPrintable(lines[0]));
    }

    // The dialog opens in an existing folder, so that it never offers a
    // missing Documents folder as the file name.
    void saveDialogOpensInAnExistingFolder()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldDirs = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldDirs.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldDirs);
        });
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        RunFixture f;
        f.finishTenRecordRun();

        f.ui().pressSave();  // no Documents folder yet: the home folder
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        f.ui().pressSave();

        QCOMPARE(f.prompts->saveFolders.size(), 2);
        QCOMPARE(QFileInfo(f.prompts->saveFolders[0]).canonicalFilePath(), QFileInfo(home.path()).canonicalFilePath());
        QCOMPARE(QFileInfo(f.prompts->saveFolders[1]).canonicalFilePath(),
                 QFileInfo(home.path() + QStringLiteral("/Documents")).canonicalFilePath());
    }

    // The next run's trace follows a new record count before any frame is drawn.
    void theRecordCountSetsThePlotScaleAtOnce()
    {
        RunFixture f;
        f.ui().setRecordCount(310);
        QCOMPARE(f.ui().text(Part::RecordCount), QStringLiteral("310"));
        QCOMPARE(f.form->plot().PixelsPerRecord, 373.0 / 310);
        f.ui().setRecordCount(32000);
        QCOMPARE(f.form->plot().PixelsPerRecord, 373.0 / 32000);
    }

    void monitorEndsTheRunAndKeepsItsRecords()
    {
        RunFixture f(true);
        f.ui().setRecordCount(2010);
        f.ui().rec();
        f.ui().captureStep(2001);  // far behind: records 1..2000 stay as REC cleared them, 2001 is read
        f.ui().monitor();
        QCOMPARE(f.ui().description(Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
        QVERIFY(!f.w().captureTimerRunning());
        QCOMPARE(int(f.state().Samples[0].Ch1), 0);  // the live record is cleared
        QVERIFY(f.ui().isShown(Part::MonitorLamp) && !f.ui().isShown(Part::RecordingLamp) && !f.ui().isShown(Part::FinishedLamp));
        QVERIFY(!f.ui().isShown(Part::SinceRec));
        QVERIFY(f.ui().isChecked(Part::Monitor));
        QVERIFY(!f.ui().isEnabled(Part::Save) && !f.ui().isEnabled(Part::Stop));
        QCOMPARE(plotPixel(f.w()), QColor(255, 255, 239).rgb());
        f.ui().captureStep();  // a request that was already posted

        // The run is not dropped: it is kept, stopped with what it holds, the
        // first capture step's reading (sample command 2) as record 2001.
        QCOMPARE(f.ui().recentRuns().size(), 1);
        f.ui().openRecentRun(0);
        QCOMPARE(f.ui().runStatusCount(), 2001);
        const WindowDriver::SavedFile file = f.ui().saveAndRead(f.folder.filePath(QStringLiteral("kept.txt")));
        QVERIFY2(file.ok(), qPrintable(file.why));
        QCOMPARE(file.count(), 2001);
        QCOMPARE(file.counts(2001), (std::array<int, 4>{2, 3, 4, 5}));
    }

    void singleShotFillsChannelOneAndShowsTheBurst()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { PlayCountingBoard(l, 1); };
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.tick();
        TForm1& w = *f.form;
        QVERIFY(ui.isShown(Part::SingleShot));
        ui.singleShot();
        QCOMPARE(f.line->values(Op::ReceiveByte).size() >= 1000, true);
        QCOMPARE(w.plot().PixelsPerRecord, 373.0 / 1000);  // the burst's 1000 records span the plot
        QVERIFY2(ui.description(Part::RunStatus).startsWith(QStringLiteral("Einzelmessung vom ")),
                 qPrintable(ui.description(Part::RunStatus)));
        QCOMPARE(ui.runStatusCount(), 1000);
        QVERIFY(!ui.isChecked(Part::Rec) && !ui.isEnabled(Part::Stop));
        QVERIFY(ui.isEnabled(Part::Save));
        QVERIFY(!ui.isChecked(Part::Monitor));
        QVERIFY(ui.isTicking());
        QCOMPARE(f.line->calls.back().op, Op::Purge);
        QCOMPARE(w.plot().image.pixel(350, 240), QColor(221, 255, 221).rgb());

        const WindowDriver::SavedFile file = ui.saveAndRead(f.folder.filePath(QStringLiteral("burst.txt")));
        QVERIFY2(file.ok(), qPrintable(file.why));
        QCOMPARE(file.count(), 1000);
        for (int k : {1, 2, 500, 1000})
            QCOMPARE(file.counts(k)[0], k % 200);
        QCOMPARE(file.counts(1)[1], 0);
    }

    // A run stopped, the record count raised and the port chosen again: the
    // next run's strokes stand at SampleIndex x 373 / 500, all in the picture.
    void aRunAfterThePortIsChosenAgainSpansThePicture()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x28\x5a\x8c\xbe", 4)); };
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.tick();
        ui.rec();  // 300 records
        for (int k = 0; k < 20; ++k)
            ui.captureStep();
        ui.stop();
        ui.tick();  // the end-of-run steps

        for (int k = 0; k < 20; ++k)
            ui.stepRecordCount(true);
        QCOMPARE(ui.text(Part::RecordCount), QStringLiteral("500"));
        ui.chooseCom(1);
        ui.tick();
        ui.rec();
        QVERIFY(ui.isEnabled(Part::Stop));
        QCOMPARE(ui.progressMaximum(), 500);

        const QColor channel1(0, 0, 0);
        const int y = 254 - 40;
        QList<int> strokes;
        // Record 0 was the tick's: each capture step takes the next record.
        int taken = 0;
        for (int index = 25; index < 500; index += 25) {
            for (; taken < index; ++taken)
                ui.captureStep();
            ui.tick();
            QCOMPARE(ui.runStatusCount(), index);
            strokes << int(std::nearbyint(index * 373.0 / 500));
        }
        const QImage& plot = w.plot().image;
        for (int x : strokes)
            QVERIFY2(QColor(plot.pixel(x, y)) == channel1 && QColor(plot.pixel(x - 2, y)) == channel1,
                     qPrintable(QStringLiteral("no stroke at x = %1").arg(x)));
        QCOMPARE(strokes.last(), 354);
    }

    void theCaptureTimerPacesARun()
    {
        RunFixture f;
        f.ui().setRecordCount(10);
        f.ui().setIntervalMs(10);
        f.ui().rec();
        QTRY_VERIFY_WITH_TIMEOUT(f.ui().isShown(Part::FinishedLamp), 5000);
        QVERIFY(!f.w().captureTimerRunning());
        const int sends = f.line->count(Op::Send);
        QTest::qWait(60);
        QCOMPARE(f.line->count(Op::Send), sends);  // nothing after the last record
        f.ui().tick();
        const WindowDriver::SavedFile file = f.ui().saveAndRead(f.folder.filePath(QStringLiteral("paced.txt")));
        QVERIFY2(file.ok(), qPrintable(file.why));
        QCOMPARE(file.count(), 10);
        for (int k = 1; k <= 10; ++k)
            QVERIFY(file.counts(k)[0] != 0);
    }

    void closingDuringARunStopsTheCapture()
    {
        RunFixture f;
        f.ui().setIntervalMs(10);
        f.ui().setRecordCount(32000);
        f.ui().rec();
        QTest::qWait(50);
        f.w().close();
        QVERIFY(!f.w().captureTimerRunning());
        QVERIFY(f.line->count(Op::Close) >= 1);
        f.form.reset();
        QTest::qWait(30);  // posted requests for the gone window are discarded
    }
};

QTEST_MAIN(RunTest)
#include "tst_app_run.moc"
