// The window with the production serial line and speaker where no board or
// audio device is needed: a missing device and speech without audio.
#include "event_waits.h"
#include "demo_pattern.h"
#include "form_fixture.h"
#include "qt_serial_line.h"
#include "tts_speaker.h"

#include <QElapsedTimer>
#include <QtTest>

using Part = WindowDriver::Part;

class RealSeamsTest : public QObject {
    Q_OBJECT

private slots:
    void aMissingDeviceStillGivesTheWorkingState()
    {
        qputenv("LUMETRA_COM2", QByteArray("/nonexistent/lumetra-no-such-device"));
        FakePrompts* prompts = nullptr;
        QTemporaryDir folder;
        QDir::setCurrent(folder.path());
        FormSeams seams;
        auto pr = std::make_unique<FakePrompts>();
        prompts = pr.get();
        seams.prompts = std::move(pr);
        seams.speaker = std::make_unique<FakeSpeaker>();
        seams.urlOpener = std::make_unique<FakeUrlOpener>();
        seams.systemPortNames = [] { return QStringList{QStringLiteral("COM2")}; };
        seams.makeSerialLine = [] { return std::make_unique<lumetra::QtSerialLine>(); };
        TForm1 w(std::move(seams));
        WindowDriver ui(w, prompts);

        ui.chooseCom(2);
        QVERIFY(ui.isShown(Part::RunPanel));
        QVERIFY(ui.isChecked(Part::Monitor));
        QCOMPARE(ui.linkText(), QStringLiteral(" -- "));

        QElapsedTimer clock;
        clock.start();
        ui.tick();
        // Only the fixed pauses: a failed open yields every receive at once.
        QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ui.linkText(), QStringLiteral(" ? "));
        // The readouts show the simulation: channel 1 at the trace's sixth column, the others 0.
        QCOMPARE(ui.readoutCounts(0.01965), (std::array<int, 4>{lumetra::SimulatedChannel1(6), 0, 0, 0}));
        QVERIFY(prompts->errors.isEmpty());
        QDir::setCurrent(QDir::tempPath());
    }

    void speechWithoutAudioIsReportedOnceAndNeverBlocks()
    {
        FormFixture f(false);
        // flite needs no daemon; without an audio device it fails to play.
        FormSeams seams;
        auto pr = std::make_unique<FakePrompts>();
        f.prompts = pr.get();
        seams.prompts = std::move(pr);
        seams.speaker = std::make_unique<lumetra::TtsSpeaker>(QStringList{QStringLiteral("flite")});
        seams.urlOpener = std::make_unique<FakeUrlOpener>();
        seams.systemPortNames = [] { return QStringList{QStringLiteral("COM1")}; };
        FakeSerialLine* line = nullptr;
        seams.makeSerialLine = [&line] {
            auto l = std::make_unique<FakeSerialLine>();
            line = l.get();
            return l;  // no board: " ? " and "missing interface"
        };
        f.form = std::make_unique<TForm1>(std::move(seams));
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.speakChannel1(true);

        QElapsedTimer tick;
        qint64 slowest = 0;
        for (int k = 0; k < 12; ++k) {
            tick.start();
            ui.tick();
            slowest = std::max(slowest, tick.elapsed());
            QTest::qWait(50);
        }
        QVERIFY2(slowest < 500, qPrintable(QString::number(slowest)));
        QTest::qWait(500);
        // An engine that really speaks is fine too; a failing one is said in the
        // notice line, never in a box.
        QVERIFY2(f.prompts->errors.isEmpty(), qPrintable(f.prompts->errors.join(QLatin1Char('\n'))));
        QVERIFY(ui.notice().text.count(QStringLiteral("Sprachausgabe nicht verfügbar (")) <= 1);
        // Every tick's link test went out, and the display tick's own timer ran as well while waiting.
        QVERIFY(line);
        const std::vector<int> sent = line->values(FakeSerialLine::Op::Send);
        QVERIFY2(std::count(sent.begin(), sent.end(), int(lumetra::IdentifyCommand)) >= 12, qPrintable(QString::number(sent.size())));
    }
};

QTEST_MAIN(RealSeamsTest)
#include "tst_app_real_seams.moc"
