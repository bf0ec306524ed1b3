// What the run view made of a run's channels, in its journal: the 'Q'
// entries read back whole in one chunk and in several, a set cut short
// leaving the one before, a later set replacing it, chunks out of order as
// damage; and the keeper writing them for the run being taken and for a
// kept run, which opens again with them.
#include "folders.h"
#include "run_journal.h"
#include "run_keeper.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace lumetra;

namespace {

constexpr int EntryOverhead = 4;  // kind, size, check (2)

QByteArray Begun(int planned)
{
    JournalBegin b;
    b.plannedCount = planned;
    b.intervalMs = 50;
    b.calFactor = 0.01965;
    b.startedMsUtc = 1700000000000;
    QByteArray bytes = JournalHead() + JournalBeginEntry(b);
    for (int i = 1; i <= planned; ++i)
        bytes += JournalRecordEntry(i, SampleRecord{std::uint8_t(i), 2, 3, 4});
    return bytes;
}

// Text of `n` bytes with characters of every width.
QByteArray Blob(int n, char seed)
{
    QByteArray text;
    const QByteArray pieces[] = {QByteArray(1, seed), QByteArrayLiteral("„I“"), QByteArrayLiteral("·"),
                                 QByteArrayLiteral("Ω")};
    for (int k = 0; text.size() < n; ++k)
        text += pieces[k % 4];
    return text.left(n);
}

Run TakenRun(int count)
{
    Run run;
    run.begin(RunStart{RunKind::Timed, count, 200, 0, 0.01965, Unit::Volt, 1700000000000}, SampleRecord{1, 2, 3, 4});
    for (int i = 1; i <= count; ++i)
        run.store(i, SampleRecord{std::uint8_t(i), 0, 0, 0}, true);
    run.finish(RunStanding::Ended, count);
    return run;
}

}  // namespace

class QuantitiesJournalTest : public QObject {
    Q_OBJECT
private slots:
    void readBackInChunks_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("chunks");
        QTest::newRow("empty: quantities taken away") << 0 << 1;
        QTest::newRow("one chunk") << 200 << 1;
        QTest::newRow("a full chunk") << 253 << 1;
        QTest::newRow("one more byte") << 254 << 2;
        QTest::newRow("a long formula") << 3000 << 12;
        QTest::newRow("the most") << MaxJournalQuantities << 255;
    }
    void readBackInChunks()
    {
        QFETCH(int, size);
        QFETCH(int, chunks);
        const QByteArray blob = Blob(size, 'a');
        const QByteArray entries = JournalQuantitiesEntries(blob);
        QCOMPARE(entries.size(), chunks * (EntryOverhead + 2) + size);
        for (qsizetype at = 0; at < entries.size(); at += EntryOverhead + quint8(entries[at + 1]))
            QVERIFY(quint8(entries[at + 1]) <= 255);
        // Before the set and after it: the records stand either way.
        const Salvaged<JournalReading> read =
            ReadRunJournal(Begun(3) + JournalQuantitiesEntries(Blob(10, 'z')) + entries +
                           JournalRecordEntry(3, SampleRecord{9, 9, 9, 9}) + JournalEndEntry(RunStanding::Ended, 3));
        QVERIFY2(read && !read.isDamaged(), qPrintable(read.why()));
        QCOMPARE(read.value().quantities, blob);
        QCOMPARE(read.value().records[3].Ch1, std::uint8_t(9));
        QCOMPARE(RestoreRun(read.value()).quantities(), blob);
        // Too long for the form: nothing written.
        QVERIFY(JournalQuantitiesEntries(Blob(MaxJournalQuantities + 1, 'a')).isEmpty());
    }

    void setCutShortLeavesTheOneBefore()
    {
        const QByteArray first = Blob(100, 'f');
        const QByteArray second = JournalQuantitiesEntries(Blob(600, 's'));  // three chunks
        const int lastChunk = EntryOverhead + 2 + (600 - 2 * 253);
        // The crash came before the last chunk: the first set stands, the journal is whole.
        QByteArray bytes = Begun(2) + JournalQuantitiesEntries(first) + second.left(second.size() - lastChunk);
        Salvaged<JournalReading> read = ReadRunJournal(bytes);
        QVERIFY(read && !read.isDamaged());
        QCOMPARE(read.value().quantities, first);
        // A new set after the cut one begins again at chunk 0 and replaces the first.
        bytes += JournalQuantitiesEntries(Blob(300, 't'));
        read = ReadRunJournal(bytes);
        QVERIFY(read && !read.isDamaged());
        QCOMPARE(read.value().quantities, Blob(300, 't'));
    }

    void chunksOutOfOrderAreDamage()
    {
        const QByteArray entries = JournalQuantitiesEntries(Blob(600, 'o'));
        const int chunk = EntryOverhead + 2 + 253;
        // Chunk 0, then 2: the reader stops at chunk 2 with the records before it.
        const QByteArray bytes = Begun(2) + entries.left(chunk) + entries.mid(2 * chunk);
        const Salvaged<JournalReading> read = ReadRunJournal(bytes);
        QVERIFY(read.isDamaged());
        QCOMPARE(read.value().recordCount, 2);
        QVERIFY(read.value().quantities.isEmpty());
    }

    void keeperWritesThemForOwnAndKeptRuns()
    {
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        const Run first = TakenRun(4);
        keeper.runBegun(first);
        keeper.recordsTaken(first, 1, first.count());
        keeper.runEnded(RunStanding::Ended, first.count());
        // The run on screen is the one being journaled.
        keeper.quantitiesChanged(Blob(400, 'k'));
        QCOMPARE(ReadRunJournal(ReadAll(keeper.journalPath())).value().quantities, Blob(400, 'k'));
        // Filed away and opened again, it still has them; a change to the kept run is kept too.
        QVERIFY(keeper.fileAway().ok());
        const QList<KeptRun> kept = keeper.keptRuns();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(keeper.openKept(kept[0].path).value().quantities(), Blob(400, 'k'));
        keeper.keptRunQuantities(kept[0].path, Blob(20, 'n'));
        QVERIFY(keeper.takeWriteOutcome().ok());
        const Parsed<Run> reopened = keeper.openKept(kept[0].path);
        QVERIFY(reopened);
        QCOMPARE(reopened.value().quantities(), Blob(20, 'n'));
        QCOMPARE(reopened.value().count(), 4);
    }
};

QTEST_GUILESS_MAIN(QuantitiesJournalTest)
#include "tst_params_quantities_journal.moc"
