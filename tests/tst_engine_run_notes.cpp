// The engine names and marks the run on screen, without a window: a marker
// is set at the newest record the engine holds, refused before the first
// record and outside the run, kept in the journal at once, and nothing is
// named or marked once the run has left the screen.
#include "engine.h"
#include "fake_serial_line.h"
#include "fake_speaker.h"
#include "protocol.h"
#include "run_journal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumetra;

namespace {

// An engine on a scripted board whose n-th sample reply carries n in channel 2.
struct NotesEngine {
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    FakeSpeaker speaker;
    std::unique_ptr<Engine> engine;
    int samples = 0;

    NotesEngine()
    {
        QDir::setCurrent(folder.path());
        EngineSeams seams;
        seams.lineThread = false;
        seams.speaker = &speaker;
        seams.journalFolder = folder.path();
        seams.makeSerialLine = [this] {
            auto line = std::make_unique<FakeSerialLine>();
            line->board = [this](std::uint8_t command) -> QByteArray {
                if (command == IdentifyCommand)
                    return QByteArray(1, char(StandardBoardReply));
                if (command != SampleCommand)
                    return {};
                ++samples;
                QByteArray reply(4, '\0');
                reply[1] = char(samples % 256);
                return reply;
            };
            return line;
        };
        engine = std::make_unique<Engine>(std::move(seams));
        engine->start(QStringLiteral("REROR.cal"));
        engine->choosePort(QStringLiteral("COM1"));
        engine->tick();
    }
    ~NotesEngine()
    {
        engine.reset();
        QDir::setCurrent(previousFolder);
    }
    const Run& run() const { return engine->state().CurrentRun; }
    void capture(int from, int to)
    {
        for (int p = from; p <= to; ++p)
            engine->CaptureSample(p);
    }
    JournalReading journal() const
    {
        QFile file(QDir(folder.path()).filePath(RunJournalFileName));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const Salvaged<JournalReading> read = ReadRunJournal(file.readAll());
        return read ? read.value() : JournalReading{};
    }
};

}  // namespace

class EngineRunNotesTest : public QObject {
    Q_OBJECT

private slots:
    void markersAtTheNewestRecordAndWithinTheRun()
    {
        NotesEngine e;
        QVERIFY(!e.engine->canLabelShownRun());
        QCOMPARE(e.engine->markNewestRecord(), std::nullopt);
        e.engine->setMilliseconds(10);
        e.engine->setRecordCount(50);
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::Started);
        QCOMPARE(e.engine->markNewestRecord(), std::nullopt);  // no record yet
        e.capture(1, 8);
        const int newest = e.run().count();
        QVERIFY(newest >= 1);
        const int sample = e.run().record(newest).Ch2;
        QCOMPARE(e.engine->markNewestRecord(QStringLiteral("a\nb")), std::optional<int>(newest));
        QCOMPARE(int(e.run().record(newest).Ch2), sample);
        QCOMPARE(e.run().markers(), (std::vector<RunMarker>{{newest, QStringLiteral("a b")}}));

        QVERIFY(!e.engine->setMarker(RunMarker{newest + 1, QString()}).ok());  // not taken yet
        QVERIFY(!e.engine->setMarker(RunMarker{0, QString()}).ok());
        QVERIFY(!e.engine->removeMarker(newest + 1).ok());
        QVERIFY(e.engine->setMarker(RunMarker{1, QStringLiteral("erster")}).ok());
        QCOMPARE(e.journal().markers, (std::vector<RunMarker>{{1, QStringLiteral("erster")}, {newest, QStringLiteral("a b")}}));

        QCOMPARE(e.engine->stop(), Engine::StopOutcome::Stopped);
        QCOMPARE(e.engine->markNewestRecord(), std::nullopt);  // no run records
        // The run stopped is still on screen: it can be marked and named.
        QVERIFY(e.engine->removeMarker(1).ok());
        QVERIFY(e.engine->labelShownRun(RunLabel{QStringLiteral(" Versuch\n3 "), QStringLiteral("n")}).ok());
        QCOMPARE(e.run().label().name, QStringLiteral("Versuch 3"));  // one line
        const JournalReading kept = e.journal();
        QCOMPARE(kept.markers, (std::vector<RunMarker>{{newest, QStringLiteral("a b")}}));
        QCOMPARE(kept.label.name, QStringLiteral("Versuch 3"));

        e.engine->monitor();
        QVERIFY(!e.engine->canLabelShownRun());
        QVERIFY(!e.engine->setMarker(RunMarker{1, QString()}).ok());
        QVERIFY(!e.engine->labelShownRun(RunLabel{QStringLiteral("zu spät"), QString()}).ok());
    }
};

QTEST_GUILESS_MAIN(EngineRunNotesTest)
#include "tst_engine_run_notes.moc"
