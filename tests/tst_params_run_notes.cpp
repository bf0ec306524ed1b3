// A run's name, note and markers in its journal: awkward texts of any length
// read back as written, a label cut off by a crash leaves the one before,
// spoiled entries stop the reader with its reason, the list finds the name
// in a long journal's tail, and the keeper journals every change at once.
#include "folders.h"
#include "journal_notes.h"
#include "kept_journal_files.h"
#include "run_journal.h"
#include "privileges.h"
#include "run_keeper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumetra;

namespace {

// The start time is fixed rather than read from the clock, so two calls with the same planned
// count give the same begin entry; the byte-for-byte comparison in
// anUnnamedRunWritesNoNewEntries() rests on that.
JournalBegin TimedBegin(int planned)
{
    JournalBegin b;
    b.plannedCount = planned;
    b.intervalMs = 10;
    b.calFactor = 0.01965;
    b.startedMsUtc = 1700000000000;
    return b;
}

// Gives the opening of a journal still in progress: head, begin entry and live sample, with no
// records and no end entry. Tests append to it in the order the entries would be written.
QByteArray Started(int planned)
{
    return JournalHead() + JournalBeginEntry(TimedBegin(planned)) + JournalLiveEntry(SampleRecord{1, 2, 3, 4});
}

// Both ends are included, so Records(5, 6) gives two entries, and a first above last gives none.
// The first sample byte wraps, with record 256 holding 0, which lets a run of 2000 records use the
// same helper.
QByteArray Records(int first, int last)
{
    QByteArray bytes;
    for (int i = first; i <= last; ++i)
        bytes += JournalRecordEntry(i, SampleRecord{std::uint8_t(i % 256), 0, 0, 0}, qint64(i) * 10000);
    return bytes;
}

// The result counts UTF-16 units, not visible characters: "🧪" is a surrogate pair, so 100 repeats
// are 200 units long. Zero times gives an empty string.
QString Repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(lumetra::RunLabel)

class RunNotesTest : public QObject {
    Q_OBJECT

private slots:
    void awkwardLabelsReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::newRow("plain") << QStringLiteral("Versuch 3: Kondensator 100 µF an 10 kΩ")
                               << QStringLiteral("Raum 12, 21 °C");
        QTest::newRow("empty name, note only") << QString() << QStringLiteral("nur eine Notiz");
        QTest::newRow("quotes and semicolons") << QStringLiteral("\"a\";'b';;\"\"") << QStringLiteral("x;y\";\"z");
        // A note keeps its line ends exactly, CR LF, lone LF and lone CR alike, whereas a marker's
        // text has its lines joined.
        QTest::newRow("lines of every kind") << QStringLiteral("eins")
                                             << QStringLiteral("zwei\r\ndrei\nvier\rfünf\n\n");
        QTest::newRow("non-Latin") << QStringLiteral("Опыт №3 — 実験 🧪") << QStringLiteral("ملاحظة 𝄞 ελληνικά");
        // A nul must not end the text, neither between other characters nor as the whole note, so
        // the lengths have to come from the entry and not from a terminator.
        QTest::newRow("a nul character") << QStringLiteral("vor") + QChar(0) + QStringLiteral("nach")
                                         << QString(QChar(0));
        // An entry carries at most 255 bytes. Three bytes of part head and four of name length
        // leave 248 for text in the first part, so this name fills it to the last byte and the
        // next row's 249 need a second part.
        QTest::newRow("exactly one part") << Repeated(QStringLiteral("a"), 248) << QString();
        QTest::newRow("one byte beyond a part") << Repeated(QStringLiteral("a"), 249) << QString();
        // The piece is 23 bytes in UTF-8, so 3000 of them make 69000. That is more than a 16-bit
        // length can count, and at 255 bytes an entry it takes over 256 parts, more than a
        // one-byte part number could tell apart.
        QTest::newRow("a long note, many parts") << QStringLiteral("lang")
                                                 << Repeated(QStringLiteral("Zeile mit ü und 🧪;\n"), 3000);
        // In UTF-8 this name is 2000 bytes, so the name itself, and not just the note, runs across
        // several parts.
        QTest::newRow("a long name") << Repeated(QStringLiteral("Ä"), 1000) << QStringLiteral("n");
    }
    void awkwardLabelsReadBackAsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, note);
        const RunLabel label{name, note};
        const QByteArray bytes = Started(5) + JournalLabelEntries(label) + Records(1, 5)
                                 + JournalEndEntry(RunStanding::Ended, 5);
        const Salvaged<JournalReading> read = ReadRunJournal(bytes);
        // A reading can hold a value and still be damaged, since it keeps what came before a
        // spoiled entry, so both are asked.
        QVERIFY2(read && !read.isDamaged(), qPrintable(read.why()));
        QCOMPARE(read.value().label.name, name);
        QCOMPARE(read.value().label.note, note);
        QCOMPARE(read.value().recordCount, 5);
        const Run run = RestoreRun(read.value());
        QCOMPARE(run.label(), label);
        // The summary the list reads from the whole journal says the same.
        QCOMPARE(SummarizeJournal(read).label, label);
    }

    // Every rename replaces the whole label; one cut off by a crash leaves the one before.
    void theLastWholeLabelStands()
    {
        const RunLabel first{QStringLiteral("erst"), QStringLiteral("a")};
        // With 600 characters in its note this label needs at least three entries, which is what
        // lets it be cut off between its beginning and its end further down.
        const RunLabel second{QStringLiteral("dann"), Repeated(QStringLiteral("b"), 600)};
        const QByteArray renamed = Started(5) + JournalLabelEntries(first) + Records(1, 2) + JournalLabelEntries(second);
        QCOMPARE(ReadRunJournal(renamed).value().label, second);

        // An empty label is written as an entry of its own; it takes away the name and note that
        // stood before, where writing nothing would leave them standing.
        const QByteArray cleared = renamed + JournalLabelEntries(RunLabel{});
        QVERIFY(ReadRunJournal(cleared).value().label.isEmpty());

        // Half the bytes hold the first entry whole and break off inside the second. The reader
        // therefore has a valid beginning of a new label in hand and must still drop it for the
        // earlier one.
        const QByteArray secondParts = JournalLabelEntries(second);
        const QByteArray crashed = Started(5) + JournalLabelEntries(first) + Records(1, 2)
                                   + secondParts.left(secondParts.size() / 2);
        const Salvaged<JournalReading> read = ReadRunJournal(crashed);
        QVERIFY(read);
        QCOMPARE(read.value().label, first);
        QCOMPARE(read.value().recordCount, 2);
    }

    void markersAreSetReplacedAndRemoved()
    {
        QByteArray bytes = Started(100) + Records(1, 10);
        bytes += JournalMarkerEntry(RunMarker{7, QStringLiteral("Schalter geöffnet")});
        // A marker may have no text; it still marks its record until an unmarked entry names that
        // record.
        bytes += JournalMarkerEntry(RunMarker{3, QString()});
        bytes += Records(11, 20);
        bytes += JournalMarkerEntry(RunMarker{15, QStringLiteral("Eis; \"zugegeben\"")});
        // Record 7 already has a marker, so this replaces its text instead of adding a second one.
        bytes += JournalMarkerEntry(RunMarker{7, QStringLiteral("Schalter zu")});
        bytes += JournalUnmarkedEntry(3);
        bytes += JournalEndEntry(RunStanding::Stopped, 20);
        const Salvaged<JournalReading> read = ReadRunJournal(bytes);
        QVERIFY(read && !read.isDamaged());
        // The markers stand in record order: 7 comes before 15 although its last entry was written
        // after 15's. Record 3 is absent because it was unmarked.
        const std::vector<RunMarker> expected{{7, QStringLiteral("Schalter zu")},
                                              {15, QStringLiteral("Eis; \"zugegeben\"")}};
        QCOMPARE(read.value().markers, expected);
        QCOMPARE(RestoreRun(read.value()).markers(), expected);
    }

    // A marker's text is one short line; the longest of any characters still fits its entry.
    void markerTextsAreOneLineThatFits_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept");
        // CR LF counts as one line end and becomes one space, not two, and blanks at either end
        // go.
        QTest::newRow("lines joined") << QStringLiteral(" a\r\nb\nc ") << QStringLiteral("a b c");
        QTest::newRow("three-byte characters")
            << Repeated(QStringLiteral("€"), 200) << Repeated(QStringLiteral("€"), MarkerTextMaxLength);
        // The limit counts UTF-16 units and each of these characters takes two, so half as many
        // fit.
        QTest::newRow("no half surrogate pair")
            << Repeated(QStringLiteral("🧪"), 100) << Repeated(QStringLiteral("🧪"), MarkerTextMaxLength / 2);
        // The leading "x" shifts each pair by one unit. With a limit of 10, for example, a plain
        // cut would keep half of the fifth pair; dropping that half leaves "x" and four pairs, 9
        // units.
        QTest::newRow("odd cut before a pair")
            << QStringLiteral("x") + Repeated(QStringLiteral("🧪"), 100)
            << QStringLiteral("x") + Repeated(QStringLiteral("🧪"), (MarkerTextMaxLength - 1) / 2);
    }
    void markerTextsAreOneLineThatFits()
    {
        QFETCH(QString, given);
        QFETCH(QString, kept);
        QCOMPARE(KeptMarkerText(given), kept);
        // The entry gets the text as given, not as kept, so the shortening must also happen on the
        // way through the journal and not only in a caller that uses KeptMarkerText() first.
        const QByteArray bytes = Started(3) + Records(1, 3) + JournalMarkerEntry(RunMarker{2, given});
        const Salvaged<JournalReading> read = ReadRunJournal(bytes);
        QVERIFY(read && !read.isDamaged());
        QCOMPARE(read.value().markers.at(0).text, kept);
    }

    // Spoiled entries of the new kinds stop the reader there, with its reason;
    // a kind it does not know (a later Lumetra's) is passed over.
    void spoiledEntriesStopTheReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("damaged");
        // Each row puts one entry between records 4 and 5. A count of 4 then means the reader
        // stopped at it, and 6 that it read on.
        const QByteArray before = Started(10) + Records(1, 4);
        const QByteArray after = Records(5, 6);
        const QByteArray parts = JournalLabelEntries(RunLabel{QStringLiteral("n"), Repeated(QStringLiteral("x"), 700)});
        // A full part is 255 bytes of content in 4 bytes of framing. The cuts below need this
        // exact size to fall between entries; the 700 character note makes sure there is a third
        // part to cut to.
        const int partSize = 4 + 255;
        QTest::newRow("a marker beyond the planned count")
            << (before + JournalMarkerEntry(RunMarker{11, QStringLiteral("zu spät")}) + after) << 4 << true;
        QTest::newRow("a marker at record 0") << (before + JournalMarkerEntry(RunMarker{0, QString()}) + after) << 4
                                              << true;
        // Keeps the first part and everything from the third on. Every entry left is intact in
        // itself, so only the sequence of the parts shows the gap.
        QTest::newRow("a label part missing") << (before + parts.left(partSize) + parts.mid(2 * partSize) + after)
                                              << 4 << true;
        QTest::newRow("a label part without its head") << (before + JournalEntry('N', QByteArray(2, '\0')) + after)
                                                       << 4 << true;
        // After the three bytes of part head the name length reads 255, lowest byte first, but
        // only "ab" follows. The size 9 is passed because the bytes begin with nuls, where a plain
        // C string would end.
        QTest::newRow("a name longer than its stream")
            << (before + JournalEntry('N', QByteArray("\0\0\1\xff\0\0\0ab", 9)) + after) << 4 << true;
        QTest::newRow("an unmarked entry of the wrong size")
            << (before + JournalEntry('X', QByteArray(3, '\1')) + after) << 4 << true;
        QByteArray flipped = parts;
        // Byte 10 lies in the content of the first part. Flipping one bit there leaves all sizes
        // as they were.
        flipped[10] = char(flipped[10] ^ 0x01);
        QTest::newRow("a bit flipped in a label part") << (before + flipped + after) << 4 << true;
        QTest::newRow("a later kind, whole") << (before + JournalEntry('q', QByteArray("künftig")) + after) << 6
                                             << false;
    }
    void spoiledEntriesStopTheReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, records);
        QFETCH(bool, damaged);
        const Salvaged<JournalReading> read = ReadRunJournal(bytes);
        // Even a spoiled journal gives a reading, holding the records before the bad entry, so
        // this holds for the damaged rows too.
        QVERIFY(read);
        QCOMPARE(read.isDamaged(), damaged);
        QCOMPARE(read.why().contains(QStringLiteral("Eintrag")), damaged);
        QCOMPARE(read.value().recordCount, records);
        // No row completes a label, so parts read before the stop must not show up as a shortened
        // name or note.
        QVERIFY(read.value().label.isEmpty());
    }

    // The list reads a long journal's head and tail only: it finds the name
    // there, and reads the journal whole where a label began before the tail.
    void theListFindsTheNameInTheTail()
    {
        QTemporaryDir dir;
        const RunLabel label{QStringLiteral("Abkühlung; \"Tank\""), QStringLiteral("Notiz\nzweite Zeile")};
        // The label stands before 2000 records, which take far more than 4096 bytes, so the tail
        // alone cannot contain it.
        const QByteArray longRun = Started(2000) + JournalLabelEntries(label) + Records(1, 2000);
        // Writes the bytes over the same file each time and reads the summary back by path. If
        // writing fails the summary is empty, and the label comparisons then fail instead of
        // passing unnoticed.
        const auto summaryOf = [&](const QByteArray& bytes) {
            const QString path = dir.filePath(QStringLiteral("r.journal"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return JournalSummary{};
            // Closing flushes the bytes to the file before ReadJournalSummary() opens it by its
            // path.
            file.close();
            return ReadJournalSummary(path);
        };
        // As the keeper ends a labelled run: the label again before the end.
        const QByteArray ended = longRun + JournalLabelEntries(label) + JournalEndEntry(RunStanding::Ended, 2000);
        // The pieces are also passed in directly, to show that head and tail are enough here
        // without the middle of the journal.
        QVERIFY(SummarizeJournal(ended.left(64), ended.right(4096)).known);
        QCOMPARE(summaryOf(ended).label, label);

        // Renamed after it was kept, with a note longer than the tail.
        const RunLabel longer{QStringLiteral("umbenannt"), Repeated(QStringLiteral("z"), 9000)};
        // The new label follows the end entry, so entries after the end still count.
        const QByteArray renamed = ended + JournalLabelEntries(longer);
        // The 9000 character note fills the whole tail, and the label's first part lies before it.
        // The pieces must answer "not known" rather than give the older or a partial name; reading
        // by path then has to find it.
        QVERIFY(!SummarizeJournal(renamed.left(64), renamed.right(4096)).known);
        const JournalSummary whole = summaryOf(renamed);
        QVERIFY(whole.known);
        QCOMPARE(whole.label, longer);
    }

    // The keeper journals a label and markers at once, before the run ends
    // (a killed process keeps them), and a kept run's own journal takes them too.
    void theKeeperJournalsNotesAtOnce()
    {
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        QCOMPARE(keeper.slot(), RunKeeper::Slot::Ours);
        Run run;
        run.begin(TimedBegin(50), SampleRecord{});
        keeper.runBegun(run);
        // The run takes the samples first; recordsTaken() then names the range 1 to 5 for the
        // keeper to journal from it.
        for (int i = 1; i <= 5; ++i)
            run.store(i, SampleRecord{std::uint8_t(i), 0, 0, 0}, true, i * 10000);
        keeper.recordsTaken(run, 1, 5);
        const RunLabel label{QStringLiteral("Versuch 3"), QStringLiteral("mit Deckel")};
        keeper.labelChanged(label);
        keeper.markerSet(RunMarker{4, QStringLiteral("Eis zugegeben")});
        keeper.markerSet(RunMarker{5, QString()});
        keeper.markerRemoved(5);

        // The run has not ended and the keeper is still in use, so whatever is read here had
        // already reached the file.
        QFile file(keeper.journalPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Salvaged<JournalReading> read = ReadRunJournal(file.readAll());
        file.close();
        QVERIFY(read);
        QCOMPARE(read.value().label, label);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(read.value().markers, (std::vector<RunMarker>{{4, QStringLiteral("Eis zugegeben")}}));

        keeper.runEnded(RunStanding::Stopped, 5);
        QVERIFY(keeper.fileAway().ok());
        const QList<KeptRun> kept = keeper.keptRuns();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).summary.label, label);

        // The empty note matters: a rename replaces the whole label, so "mit Deckel" must be gone
        // afterwards.
        const RunLabel renamed{QStringLiteral("Versuch 3b"), QString()};
        QVERIFY(keeper.keptRunLabelled(kept.at(0).path, renamed));
        QVERIFY(keeper.keptRunMarkerSet(kept.at(0).path, RunMarker{2, QStringLiteral("nachgetragen")}));
        // Marker 4 came from the running journal and marker 2 was added after filing, so the kept
        // journal has to take removals of old entries as well as new ones.
        QVERIFY(keeper.keptRunMarkerRemoved(kept.at(0).path, 4));
        QVERIFY(keeper.takeWriteOutcome().ok());
        const Parsed<Run> opened = keeper.openKept(kept.at(0).path);
        QVERIFY(opened);
        QCOMPARE(opened.value().label(), renamed);
        QCOMPARE(opened.value().markers(), (std::vector<RunMarker>{{2, QStringLiteral("nachgetragen")}}));
        QCOMPARE(keeper.keptRuns().at(0).summary.label, renamed);
    }

    // A kept run whose journal will not take the change: the keeper says so
    // once, and the journal keeps what it held.
    void aKeptJournalThatRefusesTheName()
    {
        // Root may write to a file despite its read-only permissions, so the refusal this test
        // needs would not happen.
        SKIP_AS_ROOT();
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        Run run;
        run.begin(TimedBegin(5), SampleRecord{});
        keeper.runBegun(run);
        run.store(1, SampleRecord{1, 1, 1, 1}, true, 0);
        keeper.recordsTaken(run, 1, 1);
        keeper.runEnded(RunStanding::Stopped, 1);
        QVERIFY(keeper.fileAway().ok());
        const QString path = keeper.keptRuns().at(0).path;
        const QByteArray before = ReadAll(path);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QVERIFY(!keeper.keptRunLabelled(path, RunLabel{QStringLiteral("neu"), QString()}));
        QVERIFY(!keeper.keptRunMarkerSet(path, RunMarker{1, QStringLiteral("x")}));
        // Two changes failed, yet they are collected into one outcome. Taking it clears it, which
        // is why the second take below is ok.
        const Outcome outcome = keeper.takeWriteOutcome();
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.why().contains(QDir::toNativeSeparators(path)), qPrintable(outcome.why()));
        QVERIFY(keeper.takeWriteOutcome().ok());
        QCOMPARE(ReadAll(path), before);
    }

    // A run never named or marked writes exactly the journal it always wrote.
    void anUnnamedRunWritesNoNewEntries()
    {
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        Run run;
        run.begin(TimedBegin(5), SampleRecord{});
        keeper.runBegun(run);
        run.store(1, SampleRecord{1, 1, 1, 1}, true, 0);
        keeper.recordsTaken(run, 1, 1);
        keeper.runEnded(RunStanding::Stopped, 1);
        QFile file(keeper.journalPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The live sample is the one given to begin(), here all zeros. No label or marker entry
        // may appear, not even just before the end, where a labelled run repeats its label.
        const QByteArray expected = JournalHead() + JournalBeginEntry(TimedBegin(5)) + JournalLiveEntry(SampleRecord{})
                                    + JournalRecordEntry(1, SampleRecord{1, 1, 1, 1}, 0)
                                    + JournalEndEntry(RunStanding::Stopped, 1);
        QCOMPARE(file.readAll(), expected);
    }
};

// The tests need no windows, so the program runs on a core application and works without a
// display.
QTEST_GUILESS_MAIN(RunNotesTest)
#include "tst_params_run_notes.moc"
