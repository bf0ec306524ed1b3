// Each kind of journal entry on its own: what its reader refuses stops the
// reading there, with the entries before it standing; a size its kind never
// has is unreadable, a payload that makes no sense is senseless, and a kind
// the reader does not know is passed over once the run has begun.
#include "journal_saved_entries.h"
#include "run_journal.h"

#include <QtTest>

using namespace lumetra;

namespace {

// Sets a sound begin entry and leaves the other fields at their defaults; the tests of the bounds
// then change one of them at a time.
JournalBegin TimedBegin(int planned)
{
    JournalBegin b;
    b.plannedCount = planned;
    b.intervalMs = 20;
    b.calFactor = 0.01965;
    b.startedMsUtc = 1700000000000;
    return b;
}

// The time grows by 20000 per record, a thousand times the 20 ms of TimedBegin. The index also
// becomes channel 1, cut to a byte, which is enough for the few records used here.
QByteArray Record(int index)
{
    return JournalRecordEntry(index, SampleRecord{std::uint8_t(index), 0, 0, 0}, qint64(index) * 20000);
}

// A run of 5 planned records with records 1 and 2 taken.
QByteArray TwoTaken()
{
    // The order matters: the head, then the begin entry, without which no record counts, then the
    // live record and the records from 1 on.
    return JournalHead() + JournalBeginEntry(TimedBegin(5)) + JournalLiveEntry(SampleRecord{1, 2, 3, 4}) + Record(1)
           + Record(2);
}

// Going through quint8 keeps values above 127 as the byte meant, whether char is signed or not.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(quint8(v)));
    return out;
}

// An entry of `kind` with a payload of `size` zero bytes.
QByteArray Zeros(char kind, int size)
{
    // JournalEntry frames the payload as for a real entry, so what the reader finds wrong is the
    // payload's size and not the framing.
    return JournalEntry(kind, QByteArray(size, '\0'));
}

// Pieces of the reader's German messages, looked up with contains; rewording a message means
// changing these too.
const QString Unreadable = QStringLiteral("unlesbar");
const QString Senseless = QStringLiteral("keinen Sinn");

}  // namespace

Q_DECLARE_METATYPE(lumetra::JournalBegin)

class JournalEntriesTest : public QObject {
    Q_OBJECT

private slots:
    // `entry` follows two taken records and comes before record 3: the
    // reading keeps 3 records when it is sound, 2 and the reason when not.
    void eachKindRefusesWhatMakesNoSense_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("why");  // empty: sound

        // Record 2 is already taken; a second entry for it is accepted and does not raise the
        // count.
        QTest::newRow("record of the old size") << JournalUntimedRecordEntry(2, SampleRecord{}) << QString();
        QTest::newRow("record of 7 bytes") << Zeros('R', 7) << Unreadable;
        QTest::newRow("mark of a taken record") << JournalMarkEntry(2) << QString();
        // Record 3 does follow later in the bytes, but a mark is judged by the records read before
        // it.
        QTest::newRow("mark of a record not yet taken") << JournalMarkEntry(3) << Senseless;
        QTest::newRow("mark of 3 bytes") << Zeros('M', 3) << Unreadable;
        QTest::newRow("live of 5 bytes") << Zeros('L', 5) << Unreadable;
        QTest::newRow("factor of 4 bytes") << Zeros('F', 4) << Unreadable;
        QTest::newRow("unit 100 °C") << JournalUnitEntry(Unit::Celsius100) << QString();
        QTest::newRow("unit after the last") << JournalEntry('U', Bytes({3})) << Senseless;
        QTest::newRow("unit of 2 bytes") << Zeros('U', 2) << Unreadable;
        // The end entry does not close the reading: record 3 behind it is still counted.
        QTest::newRow("end, stopped") << JournalEndEntry(RunStanding::Stopped, 2) << QString();
        // Put together from bytes because JournalEndEntry takes a RunStanding; this row and the
        // next give a first byte the reader does not accept.
        QTest::newRow("end, how 0") << JournalEntry('E', Bytes({0, 2, 0})) << Senseless;
        QTest::newRow("end, how 3") << JournalEntry('E', Bytes({3, 2, 0})) << Senseless;
        QTest::newRow("end beyond the planned count") << JournalEndEntry(RunStanding::Ended, 6) << Senseless;
        QTest::newRow("end of 2 bytes") << Zeros('E', 2) << Unreadable;
        // Refused even though it equals the first begin entry to the byte.
        QTest::newRow("second begin") << JournalBeginEntry(TimedBegin(5)) << Senseless;
        QTest::newRow("begin of 10 bytes") << Zeros('B', 10) << Unreadable;
        // Record 5 is not taken yet: unlike a mark, a trigger is checked against the planned
        // count, so 1 to 5 are allowed and the rows below try 0 and 6.
        QTest::newRow("trigger at record 5") << JournalTriggerEntry(RunTrigger{5, QStringLiteral("K1 > 2 V")})
                                             << QString();
        QTest::newRow("trigger at record 0") << JournalTriggerEntry(RunTrigger{0, QStringLiteral("K1 > 2 V")})
                                             << Senseless;
        QTest::newRow("trigger beyond the planned count") << JournalTriggerEntry(RunTrigger{6, QString()})
                                                          << Senseless;
        QTest::newRow("trigger of 1 byte") << Zeros('T', 1) << Unreadable;
        QTest::newRow("old saved path") << JournalSavedEntry(QStringLiteral("/tmp/a.dat")) << QString();
        QTest::newRow("old saved, empty") << Zeros('S', 0) << Unreadable;
        // Exactly the size of the facts, so no byte is left over for the path that has to follow
        // them.
        QTest::newRow("written with no path") << Zeros(KindWritten, WrittenFactsSize) << Unreadable;
        QTest::newRow("more path with no written before") << JournalEntry(KindWrittenPath, "b.dat") << Senseless;
        QTest::newRow("more path, empty") << Zeros(KindWrittenPath, 0) << Unreadable;
        // The first byte is the chunk's index, the second the number of chunks, and the rest is
        // content: chunk 0 of 1 is complete in itself.
        QTest::newRow("quantities, one whole chunk") << JournalEntry('Q', Bytes({0, 1, 7})) << QString();
        QTest::newRow("quantities of 1 byte") << Zeros('Q', 1) << Unreadable;
        QTest::newRow("quantities of count 0") << JournalEntry('Q', Bytes({0, 0, 7})) << Senseless;
        // With two chunks the indexes are 0 and 1, so index 2 is one too far.
        QTest::newRow("quantities chunk past its count") << JournalEntry('Q', Bytes({2, 2, 7})) << Senseless;
        // Index 1 of 2 is within range, but chunk 0 has not come before it.
        QTest::newRow("quantities starting at chunk 1") << JournalEntry('Q', Bytes({1, 2, 7})) << Senseless;
        QTest::newRow("a later kind") << JournalEntry('z', "spaeter") << QString();
        QTest::newRow("a later kind, empty") << Zeros('z', 0) << QString();
    }
    void eachKindRefusesWhatMakesNoSense()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, why);
        const Salvaged<JournalReading> read = ReadRunJournal(TwoTaken() + entry + Record(3));
        // Holds for the refused rows too: a damaged journal still yields the entries before the
        // damage.
        QVERIFY(read);
        QCOMPARE(read.isDamaged(), !why.isEmpty());
        // For sound rows why is empty and contains is true whatever the text, so there the damage
        // flag and the record count do the checking.
        QVERIFY2(read.why().contains(why), qPrintable(read.why()));
        // Record 3 is the probe: it counts when the reader got past the entry and is missing when
        // the reading stopped there.
        QCOMPARE(read.value().recordCount, why.isEmpty() ? 3 : 2);
    }

    // Before the begin entry nothing counts, not even a kind passed over later.
    void nothingComesBeforeTheBegin_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::newRow("a record") << Record(1);
        QTest::newRow("a live record") << JournalLiveEntry(SampleRecord{});
        QTest::newRow("a later kind") << JournalEntry('z', "spaeter");
    }
    void nothingComesBeforeTheBegin()
    {
        QFETCH(QByteArray, first);
        const Salvaged<JournalReading> read =
            ReadRunJournal(JournalHead() + first + JournalBeginEntry(TimedBegin(5)) + Record(1));
        // Unlike damage after the begin entry, this leaves nothing to salvage: the sound begin and
        // record that follow are not reached.
        QVERIFY(!read);
        QVERIFY2(read.why().contains(Senseless), qPrintable(read.why()));
    }

    // A begin entry whose facts lie outside what a run can have is no run.
    void aBeginOutsideItsBoundsIsNoRun_data()
    {
        QTest::addColumn<JournalBegin>("begin");
        QTest::addColumn<bool>("usable");
        QTest::newRow("as written") << TimedBegin(5) << true;
        // Streaming b into a row copies it, so it can be changed for the next row; it is reset
        // between groups so that one fact at a time is out of bounds.
        JournalBegin b = TimedBegin(0);
        QTest::newRow("no record planned") << b << false;
        b = TimedBegin(MaxRecordCount);
        QTest::newRow("the most records") << b << true;
        b = TimedBegin(MaxRecordCount + 1);
        QTest::newRow("one record too many") << b << false;
        b = TimedBegin(5);
        // 3599000 ms, that is 59 min 59 s. The bound itself is allowed and one millisecond more is
        // not.
        b.intervalMs = (59 * 60 + 59) * 1000;
        QTest::newRow("the longest interval") << b << true;
        b.intervalMs += 1;
        QTest::newRow("an interval too long") << b << false;
        b = TimedBegin(5);
        b.intervalMs = 0;
        // The same bound in whole seconds, 3599, with the millisecond interval at 0 so that the
        // seconds alone decide.
        b.secondsPerRecord = 59 * 60 + 59;
        QTest::newRow("the most seconds per record") << b << true;
        b.secondsPerRecord += 1;
        QTest::newRow("too many seconds per record") << b << false;
        b = TimedBegin(5);
        // Cast from a number because no enumerator has this value; the unit below is made the same
        // way.
        b.kind = JournalRunKind(2);
        QTest::newRow("a kind of run after the last") << b << false;
        b = TimedBegin(5);
        b.unit = Unit(3);
        QTest::newRow("a unit after the last") << b << false;
    }
    void aBeginOutsideItsBoundsIsNoRun()
    {
        QFETCH(JournalBegin, begin);
        QFETCH(bool, usable);
        const Salvaged<JournalReading> read = ReadRunJournal(JournalHead() + JournalBeginEntry(begin) + Record(1));
        QCOMPARE(bool(read), usable);
        if (usable) {
            // The largest allowed values must also come back unchanged, not merely be accepted.
            QCOMPARE(read.value().begin.plannedCount, begin.plannedCount);
            QCOMPARE(read.value().begin.intervalMs, begin.intervalMs);
            QCOMPARE(read.value().begin.secondsPerRecord, begin.secondsPerRecord);
        } else {
            QVERIFY2(read.why().contains(Senseless), qPrintable(read.why()));
        }
    }
};

QTEST_GUILESS_MAIN(JournalEntriesTest)
#include "tst_params_journal_entries.moc"
