// The setup file: every field written and read back, the refusals field by
// field with their reasons, and files of an earlier and a later version.
#include "privileges.h"
#include "setup_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumetra;

namespace {

// Fills a Setup with values that ParseSetup has to accept, so they must stay inside the limits the
// refusal rows spell out: recordCount 2000 is a multiple of 10 between 10 and 32000, COM3 lies
// within COM1 to COM8. A value outside its limit would break the round trip, not test it. The
// tests call this afresh for their expected value, so it must give equal results on repeated
// calls.
Setup EveryField()
{
    Setup s;
    s.title = QStringLiteral("Pendel, Klasse 9b");
    // A line break, German quotation marks, an ampersand and umlauts: characters that JSON
    // escaping or a wrong text encoding would damage.
    s.note = QStringLiteral("Bitte zuerst den Sensor kalibrieren.\nZweite Zeile: „Anführung“ & Umlaute äöü");
    // The order is minutes, seconds, milliseconds, so this is 1 min 30 s. The milliseconds stay 0
    // because the parser refuses them together with seconds.
    s.interval = SetupInterval{1, 30, 0};
    s.recordCount = 2000;
    s.unit = SetupUnit::Celsius100;
    s.trigger = SetupTrigger{true, 3, false, 1.25, 5, 40, 0.5};
    s.alarms = SetupAlarms{true, 3.5, 0.75};
    s.speakChannel1 = true;
    s.port = SetupPort{QStringLiteral("COM3"), QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0")};
    // The third entry is left at its defaults between two filled ones, so an entry that got
    // dropped or moved on writing would show up in the comparison.
    s.channels = QList<SetupChannel>{{QStringLiteral("Temperatur"), QStringLiteral("°C"), 20.0, -5.0},
                                     {QStringLiteral("Druck"), QStringLiteral("hPa"), 200.0, 0.0},
                                     {},
                                     {QStringLiteral("Licht"), QStringLiteral("lx"), 1.0, 0.125}};
    // The first entry leaves its last member at the default and the second sets 9, so both the
    // default and a chosen value go through the round trip.
    s.calculated = QList<SetupCalculated>{{QStringLiteral("Differenz"), QStringLiteral("V"), QStringLiteral("CH1 - CH2")},
                                          {QStringLiteral("I"), QStringLiteral("µA"), QStringLiteral("ableitung(CH1) * C"), 9}};
    // 4.7e-6 has no exact binary form, so it comes back equal only if the number is written with
    // enough digits. The name R_Ω puts a non-ASCII letter into a name as well.
    s.constants = QList<SetupConstant>{{QStringLiteral("C"), 4.7e-6}, {QStringLiteral("R_Ω"), -0.125}};
    s.view = SetupView{SetupTimeAxis::Measured, 2, SetupFitModel::Exponential};
    return s;
}

// A setup's text with `key` of the top level replaced by `json`.
QByteArray WithField(const QByteArray& key, const QByteArray& json)
{
    // The JSON goes in as it stands, without quoting or escaping, so a caller passes a string with
    // its own quotes: "\"mV\"" for text, "40000" for a number. Apart from format and version the
    // text holds just this one field; rows that need two fields together write out the whole text
    // instead.
    return "{\"format\": \"lumetra-setup\", \"version\": 1, \"" + key + "\": " + json + "}";
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is no test
// of its own: it fills the table for the slot with the same name, which then runs once per row.
class TestParamsSetupFile : public QObject {
    Q_OBJECT

private slots:
    void everyFieldRoundTrips();
    void writtenFileReadsBack();
    void missingGroupsStayUnset();
    void refusals_data();
    void refusals();
    void everyBadFieldIsNamed();
    void earlierAndLaterVersions_data();
    void earlierAndLaterVersions();
    void unreadableFile();
    void failedWriteKeepsTheEarlierFile();
    void refusedByPermissions();
};

void TestParamsSetupFile::everyFieldRoundTrips()
{
    const Setup written = EveryField();
    const SetupRead read = ParseSetup(SetupJson(written));
    // Checked ahead of the value so that a refusal prints its full sentence, not just a missing
    // setup.
    QVERIFY2(read.problems.isEmpty(), qPrintable(SetupRefusalEnglish(QStringLiteral("x"), read.problems)));
    // QVERIFY leaves the slot on failure, so the optional is known to hold a setup before it is
    // dereferenced below.
    QVERIFY(read.setup.has_value());
    // The fields are compared one by one before the whole, so a failure points to the field that
    // got lost.
    QCOMPARE(read.setup->title, written.title);
    QCOMPARE(read.setup->note, written.note);
    QVERIFY(read.setup->interval == written.interval);
    QCOMPARE(read.setup->recordCount, written.recordCount);
    QVERIFY(read.setup->trigger == written.trigger);
    QVERIFY(read.setup->alarms == written.alarms);
    QVERIFY(read.setup->port == written.port);
    QVERIFY(read.setup->channels == written.channels);
    QVERIFY(read.setup->calculated == written.calculated);
    QVERIFY(read.setup->constants == written.constants);
    QVERIFY(read.setup->view == written.view);
    // unit and speakChannel1 have no line of their own above; they rest on this comparison of the
    // whole and on the text comparison after it.
    QVERIFY(*read.setup == written);
    // Written again, the text is the same: nothing is lost or reordered.
    QCOMPARE(SetupJson(*read.setup), SetupJson(written));
}

void TestParamsSetupFile::writtenFileReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("versuch.lumetra"));
    QVERIFY(WriteSetupFile(path, EveryField()).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // A readable text a teacher can look at.
    QVERIFY(text.contains("\"version\": 1"));
    // The file holds the unit as "100C", not as the enum's name or number. The space after the
    // colon is part of the check, so a change to compact JSON would fail here.
    QVERIFY(text.contains("\"unit\": \"100C\""));
    const SetupRead read = ReadSetupFile(path);
    QVERIFY(read.setup.has_value());
    // Goes through the disk with the same values that everyFieldRoundTrips sends through memory;
    // if only this test fails, the fault lies in writing or reading the file.
    QVERIFY(*read.setup == EveryField());
}

void TestParamsSetupFile::missingGroupsStayUnset()
{
    // One valid field is enough for a setup. A group missing from the text is no problem to
    // report: it stays unset, which a caller can tell apart from a group that is there with
    // default values.
    const SetupRead read = ParseSetup(WithField("recordCount", "500"));
    QVERIFY(read.setup.has_value());
    QCOMPARE(read.setup->recordCount, std::optional<int>(500));
    QVERIFY(!read.setup->interval);
    QVERIFY(!read.setup->unit);
    QVERIFY(!read.setup->trigger);
    QVERIFY(!read.setup->alarms);
    QVERIFY(!read.setup->speakChannel1);
    QVERIFY(!read.setup->port);
    // Unset is not the same as an empty list: the member is an optional around the list, and it is
    // the optional that is tested.
    QVERIFY(!read.setup->channels);
    QVERIFY(!read.setup->calculated);
    QVERIFY(!read.setup->constants);
    QVERIFY(!read.setup->view);
}

// Each row holds one mistake and is otherwise acceptable, because refusals() insists on exactly
// one problem. The field must match in full, while german and english are only fragments that the
// messages have to contain.
void TestParamsSetupFile::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");

    // The field stays empty because the mistake concerns the text as a whole; refusals() then
    // leaves out the check for the field's name.
    QTest::newRow("not json") << QByteArray("interval = 10") << QString()
                              << QStringLiteral("ist kein JSON-Text") << QStringLiteral("no JSON text");
    QTest::newRow("no format") << QByteArray("{\"version\": 1}") << QStringLiteral("format")
                               << QStringLiteral("keine Lumetra-Einstellung") << QStringLiteral("no Lumetra setup");
    QTest::newRow("no version") << QByteArray("{\"format\": \"lumetra-setup\"}") << QStringLiteral("version")
                                << QStringLiteral("keine Versionsnummer") << QStringLiteral("no version number");
    // 5 lies between 0 and 990 but is no multiple of 10, so the step is what refuses it.
    QTest::newRow("5 ms") << WithField("interval", "{\"milliseconds\": 5}") << QStringLiteral("interval.milliseconds")
                          << QStringLiteral("5 liegt nicht zwischen 0 und 990 in Schritten von 10")
                          << QStringLiteral("5 is not from 0 to 990 in steps of 10");
    // 0 is allowed for milliseconds by itself. Only the sum of the parts is too short, so the
    // problem names the group and not the member.
    QTest::newRow("0 ms") << WithField("interval", "{\"milliseconds\": 0}") << QStringLiteral("interval")
                          << QStringLiteral("0 ms ist zu kurz") << QStringLiteral("0 ms is too short");
    // 2 s and 100 ms are both within their own limits; it is the combination that is refused,
    // again under the group's name.
    QTest::newRow("both") << WithField("interval", "{\"seconds\": 2, \"milliseconds\": 100}")
                          << QStringLiteral("interval") << QStringLiteral("nicht beides")
                          << QStringLiteral("not both");
    QTest::newRow("60 s") << WithField("interval", "{\"seconds\": 60}") << QStringLiteral("interval.seconds")
                          << QStringLiteral("60 liegt nicht zwischen 0 und 59") << QStringLiteral("60 is not from 0 to 59");
    QTest::newRow("40000 records") << WithField("recordCount", "40000") << QStringLiteral("recordCount")
                                   << QStringLiteral("40000 liegt nicht zwischen 10 und 32000")
                                   << QStringLiteral("40000 is not from 10 to 32000");
    // 15 is within 10 to 32000, so only the step of 10 can refuse it, whereas 40000 above fails by
    // the range.
    QTest::newRow("count 15") << WithField("recordCount", "15") << QStringLiteral("recordCount")
                              << QStringLiteral("in Schritten von 10") << QStringLiteral("in steps of 10");
    // The inner quotes make this the JSON string "300": text that looks like a number is not
    // converted.
    QTest::newRow("count text") << WithField("recordCount", "\"300\"") << QStringLiteral("recordCount")
                                << QStringLiteral("ganze Zahl") << QStringLiteral("whole number");
    QTest::newRow("count fraction") << WithField("recordCount", "300.5") << QStringLiteral("recordCount")
                                    << QStringLiteral("ganze Zahl") << QStringLiteral("whole number");
    QTest::newRow("unit") << WithField("unit", "\"mV\"") << QStringLiteral("unit")
                          << QStringLiteral("„mV“ ist keiner von \"V\", \"50C\", \"100C\"")
                          << QStringLiteral("'mV' is none of \"V\", \"50C\", \"100C\"");
    QTest::newRow("channel 5") << WithField("trigger", "{\"on\": true, \"channel\": 5}")
                               << QStringLiteral("trigger.channel") << QStringLiteral("5 liegt nicht zwischen 1 und 4")
                               << QStringLiteral("5 is not from 1 to 4");
    QTest::newRow("condition") << WithField("trigger", "{\"condition\": \"crosses\"}")
                               << QStringLiteral("trigger.condition") << QStringLiteral("„crosses“ ist keiner")
                               << QStringLiteral("'crosses' is none");
    QTest::newRow("hysteresis") << WithField("trigger", "{\"hysteresisSteps\": 21}")
                                << QStringLiteral("trigger.hysteresisSteps")
                                << QStringLiteral("21 liegt nicht zwischen 0 und 20")
                                << QStringLiteral("21 is not from 0 to 20");
    // The upper limit depends on another field: with recordCount 100 the largest value accepted is
    // 99, one less than the count.
    QTest::newRow("pretrigger past the count")
        << QByteArray("{\"format\": \"lumetra-setup\", \"version\": 1, \"recordCount\": 100, "
                      "\"trigger\": {\"preTriggerRecords\": 100}}")
        << QStringLiteral("trigger.preTriggerRecords") << QStringLiteral("100 liegt nicht zwischen 0 und 99")
        << QStringLiteral("100 is not from 0 to 99");
    QTest::newRow("delay") << WithField("trigger", "{\"delaySeconds\": -1}") << QStringLiteral("trigger.delaySeconds")
                           << QStringLiteral("-1 s liegt nicht zwischen 0 und 3600 s")
                           << QStringLiteral("-1 s is not from 0 to 3600 s");
    QTest::newRow("threshold") << WithField("alarms", "{\"on\": true, \"hi\": \"drei\"}") << QStringLiteral("alarms.hi")
                               << QStringLiteral("muss eine Zahl sein") << QStringLiteral("must be a number");
    // 1 does not pass for true; the field takes JSON's own booleans only.
    QTest::newRow("alarms on") << WithField("alarms", "{\"on\": 1}") << QStringLiteral("alarms.on")
                               << QStringLiteral("true oder false") << QStringLiteral("true or false");
    QTest::newRow("speech") << WithField("speakChannel1", "\"ja\"") << QStringLiteral("speakChannel1")
                            << QStringLiteral("true oder false") << QStringLiteral("true or false");
    QTest::newRow("com") << WithField("port", "{\"com\": \"COM9\"}") << QStringLiteral("port.com")
                         << QStringLiteral("„COM9“ ist keiner von COM1 bis COM8")
                         << QStringLiteral("'COM9' is none of COM1 to COM8");
    // Five entries are one more than allowed. The empty entries add no problems of their own, so
    // the list's length is the single one reported.
    QTest::newRow("five channels") << WithField("channels", "[{}, {}, {}, {}, {}]") << QStringLiteral("channels")
                                   << QStringLiteral("hat 5 Einträge, höchstens 4") << QStringLiteral("has 5 entries");
    // An explicit null is refused, unlike a factor that is left out, as the empty entries of the
    // row above show. The index in the field's name counts from 0.
    QTest::newRow("channel factor") << WithField("channels", "[{\"factor\": null}]")
                                    << QStringLiteral("channels[0].factor") << QStringLiteral("muss eine Zahl sein")
                                    << QStringLiteral("must be a number");
    QTest::newRow("calculated entry") << WithField("calculated", "[\"CH1+CH2\"]") << QStringLiteral("calculated[0]")
                                      << QStringLiteral("Gruppe") << QStringLiteral("group");
    // 6 is inside 3 to 51 and fails only for being even. The next row takes 53, which is odd, so
    // that only the range can refuse it.
    QTest::newRow("even derivative points")
        << WithField("calculated", "[{\"name\": \"I\", \"formula\": \"CH1\", \"derivativePoints\": 6}]")
        << QStringLiteral("calculated[0].derivativePoints") << QStringLiteral("6 ist gerade")
        << QStringLiteral("6 is even");
    QTest::newRow("derivative points too many")
        << WithField("calculated", "[{\"name\": \"I\", \"formula\": \"CH1\", \"derivativePoints\": 53}]")
        << QStringLiteral("calculated[0].derivativePoints") << QStringLiteral("53 liegt nicht zwischen 3 und 51")
        << QStringLiteral("53 is not from 3 to 51");
    QTest::newRow("constant without a name") << WithField("constants", "[{\"value\": 100}]")
                                             << QStringLiteral("constants[0].name") << QStringLiteral("Namen")
                                             << QStringLiteral("needs a name");
    QTest::newRow("constant no number") << WithField("constants", "[{\"name\": \"R\", \"value\": \"100\"}]")
                                        << QStringLiteral("constants[0].value") << QStringLiteral("muss eine Zahl sein")
                                        << QStringLiteral("must be a number");
    // Both numbers are harmless alone; the view may name one source for x, not two, so the problem
    // belongs to the group.
    QTest::newRow("x both a channel and a calculated one")
        << WithField("view", "{\"xChannel\": 1, \"xCalculated\": 1}") << QStringLiteral("view")
        << QStringLiteral("entweder xChannel oder xCalculated") << QStringLiteral("either xChannel or xCalculated");
    // The limit comes from the length of the calculated list: it has one entry here, so 2 points
    // past its end.
    QTest::newRow("x past the calculated channels")
        << QByteArray("{\"format\": \"lumetra-setup\", \"version\": 1, \"calculated\": [{\"name\": \"I\", "
                      "\"formula\": \"CH1\"}], \"view\": {\"xCalculated\": 2}}")
        << QStringLiteral("view.xCalculated") << QStringLiteral("2 nennt keinen der berechneten Kanäle")
        << QStringLiteral("2 names none");
    QTest::newRow("time axis") << WithField("view", "{\"timeAxis\": \"real\"}") << QStringLiteral("view.timeAxis")
                               << QStringLiteral("„real“ ist keiner") << QStringLiteral("'real' is none");
    QTest::newRow("group no object") << WithField("trigger", "true") << QStringLiteral("trigger")
                                     << QStringLiteral("Gruppe") << QStringLiteral("group");
}

void TestParamsSetupFile::refusals()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, field);
    QFETCH(QString, german);
    QFETCH(QString, english);
    const SetupRead read = ParseSetup(text);
    // A single bad field leaves no setup at all, so a caller can't apply half of a refused file.
    QVERIFY(!read.setup.has_value());
    // Has to come before first(), which must not be called on an empty list. It also catches a
    // mistake that is reported twice.
    QCOMPARE(read.problems.size(), 1);
    QCOMPARE(read.problems.first().field, field);
    QVERIFY2(read.problems.first().german.contains(german), qPrintable(read.problems.first().german));
    QVERIFY2(read.problems.first().english.contains(english), qPrintable(read.problems.first().english));
    // The whole sentence names the file and the field.
    const QString whole = SetupRefusalGerman(QStringLiteral("/tmp/a.lumetra"), read.problems);
    QVERIFY(whole.startsWith(QStringLiteral("Die Einstellungen /tmp/a.lumetra werden nicht übernommen")));
    // Without a field name there is nothing to look for in front of the colon, as in the row "not
    // json".
    if (!field.isEmpty())
        QVERIFY(whole.contains(field + QStringLiteral(": ")));
}

void TestParamsSetupFile::everyBadFieldIsNamed()
{
    // Three bad fields and one good one. The parser has to go on after the first mistake, so that
    // the user sees all three at once; unit "V" is valid and must not appear in the list.
    const SetupRead read = ParseSetup(
        "{\"format\": \"lumetra-setup\", \"version\": 1, \"interval\": {\"milliseconds\": 5},"
        " \"recordCount\": 40000, \"unit\": \"V\", \"trigger\": {\"channel\": 0}}");
    QVERIFY(!read.setup);
    QStringList fields;
    for (const SetupProblem& p : read.problems)
        fields << p.field;
    // Order counts here as well as content. The extra parentheses keep the macro from taking the
    // commas inside the braces as separate arguments.
    QCOMPARE(fields, (QStringList{QStringLiteral("interval.milliseconds"), QStringLiteral("recordCount"),
                                  QStringLiteral("trigger.channel")}));
    const QString english = SetupRefusalEnglish(QStringLiteral("a.lumetra"), read.problems);
    // Three line breaks for three problems.
    QCOMPARE(english.count(QLatin1Char('\n')), 3);
    QVERIFY(english.startsWith(QStringLiteral("The setup a.lumetra is refused")));
}

void TestParamsSetupFile::earlierAndLaterVersions_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("german");

    // Version 1 as the first Lumetra with setups wrote it: no channels, no view.
    QTest::newRow("earlier, fewer groups")
        << QByteArray("{\"format\": \"lumetra-setup\", \"version\": 1, \"title\": \"Alt\","
                      " \"interval\": {\"minutes\": 0, \"seconds\": 0, \"milliseconds\": 10}, \"recordCount\": 32000,"
                      " \"someFieldOfLater\": 7}")
        << true << QString();
    QTest::newRow("later") << QByteArray("{\"format\": \"lumetra-setup\", \"version\": 2, \"recordCount\": 300}")
                           << false << QStringLiteral("2 ist neuer als diese Lumetra-Version (sie liest bis Version 1)");
    // The number is written as 1e9 but must appear in the message as plain digits, 1000000000, not
    // in exponent form.
    QTest::newRow("much later") << QByteArray("{\"format\": \"lumetra-setup\", \"version\": 1e9}") << false
                                << QStringLiteral("1000000000 ist neuer");
    // 0 is a whole number but below the first version, so the message differs from the one for a
    // version that is too new.
    QTest::newRow("zero") << QByteArray("{\"format\": \"lumetra-setup\", \"version\": 0}") << false
                          << QStringLiteral("keine Versionsnummer ab 1");
}

void TestParamsSetupFile::earlierAndLaterVersions()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(QString, german);
    // Named r because the column "read" already takes that name in this function.
    const SetupRead r = ParseSetup(text);
    QCOMPARE(r.setup.has_value(), read);
    if (read) {
        QCOMPARE(r.setup->title, QStringLiteral("Alt"));
        QVERIFY(r.setup->interval == (SetupInterval{0, 0, 10}));
        QCOMPARE(r.setup->recordCount, std::optional<int>(32000));
        QVERIFY(!r.setup->channels && !r.setup->view);
        // The rows that are read end here; the checks below need a problem in the list, which only
        // the refused rows have.
        return;
    }
    QCOMPARE(r.problems.size(), 1);
    QCOMPARE(r.problems.first().field, QStringLiteral("version"));
    QVERIFY2(r.problems.first().german.contains(german), qPrintable(r.problems.first().german));
}

void TestParamsSetupFile::unreadableFile()
{
    QTemporaryDir dir;
    // The name was never created in the fresh folder, so opening it fails. Only the start of the
    // message is compared, as the system's reason follows it.
    const SetupRead missing = ReadSetupFile(dir.filePath(QStringLiteral("fehlt.lumetra")));
    QVERIFY(!missing.setup);
    QCOMPARE(missing.problems.size(), 1);
    QVERIFY(missing.problems.first().german.startsWith(QStringLiteral("Die Datei kann nicht gelesen werden: ")));

    const QString big = dir.filePath(QStringLiteral("gross.lumetra"));
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 2 << 20 is 2 * 1048576 = 2097152 bytes, twice the limit of 1 MiB. Blanks alone are no JSON
    // text either, so the expected message shows that the size is what gets reported.
    file.write(QByteArray(2 << 20, ' '));
    // Closing flushes the buffered bytes; without it the file could still look smaller when it is
    // read.
    file.close();
    const SetupRead tooBig = ReadSetupFile(big);
    QVERIFY(!tooBig.setup);
    QVERIFY(tooBig.problems.first().english.contains(QStringLiteral("larger than 1 MiB")));
}

void TestParamsSetupFile::failedWriteKeepsTheEarlierFile()
{
    QTemporaryDir dir;
    // The folders kein/ordner do not exist, and writing is expected to fail rather than create
    // them.
    const QString path = dir.filePath(QStringLiteral("kein/ordner/x.lumetra"));
    const Outcome w = WriteSetupFile(path, EveryField());
    QVERIFY(!w.ok());
    QVERIFY(w.why().contains(QStringLiteral("kann nicht geschrieben werden")));
    QVERIFY(!QFile::exists(path));
}

// A file the user may not read, and a folder that takes no file: refused with
// the system's reason, and an earlier setup in the folder stays as it was.
void TestParamsSetupFile::refusedByPermissions()
{
    // Root is not held back by permission bits, so the refusals expected below would not happen.
    SKIP_AS_ROOT();
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("gesperrt.lumetra"));
    QVERIFY(WriteSetupFile(locked, EveryField()).ok());
    // Leaves the owner only the right to write, so the file exists but can't be opened for
    // reading.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const SetupRead read = ReadSetupFile(locked);
    QVERIFY(!read.setup);
    QVERIFY2(read.problems.first().german.startsWith(QStringLiteral("Die Datei kann nicht gelesen werden: ")),
             qPrintable(read.problems.first().german));

    const QString folder = dir.filePath(QStringLiteral("nur-lesen"));
    QVERIFY(QDir().mkdir(folder));
    const QString earlier = folder + QStringLiteral("/klasse.lumetra");
    // The earlier file holds an empty setup and the later attempt uses EveryField(), so the two
    // texts differ and an overwritten file would be noticed.
    QVERIFY(WriteSetupFile(earlier, Setup{}).ok());
    const QByteArray before = SetupJson(Setup{});
    // Without the write right no file can be created or renamed in the folder; the execute right
    // stays so that files in it can still be reached. The setup file itself keeps its permissions,
    // so a change to writing it in place could succeed here and break the test.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const Outcome w = WriteSetupFile(earlier, EveryField());
    // Restored before the first check: a failing QVERIFY returns at once, and QTemporaryDir could
    // not remove the file from a folder that is still locked.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!w.ok());
    QVERIFY2(w.why().contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(w.why()));
    QFile file(earlier);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares bytes, which relies on WriteSetupFile storing exactly the text that SetupJson
    // returns.
    QCOMPARE(file.readAll(), before);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file is included at
// the end because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestParamsSetupFile)
#include "tst_params_setup_file.moc"
