// Setups through the window: saved from one window and opened in a new one,
// every setting read back from what the window shows; a run taken with it;
// a refused file changes nothing and says why; an adapter found by its
// stable name, and one not plugged in; the channels' names, units,
// conversions and calculated channels of a setup in the view of a run
// taken under it, and saved again from the view.
#include "counting_board.h"
#include "form_fixture.h"
#include "quantities_bytes.h"
#include "record_lines.h"
#include "run_view_window.h"
#include "setup_file.h"

#include <QComboBox>
#include <QFile>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>

using Part = WindowDriver::Part;
using namespace lumetra;

namespace {

// Offers COM1 and COM3 only, so a setup that names COM2 meets a port that does not exist. Pass
// create = false to put hooks such as alterSeams in place first; the caller must then call make()
// itself before using ui().
struct SetupWindow : FormFixture {
    explicit SetupWindow(bool create = true)
        : FormFixture(false)
    {
        ports = {QStringLiteral("COM1"), QStringLiteral("COM3")};
        configureLine = [](FakeSerialLine& l) { PlayCountingBoard(l); };
        if (create)
            make();
    }
};

// The channel counts from 1, as in the setup file and the notice line: 2 is CH2. The level is in
// the unit on display, so the caller chooses the unit first.
TriggerSetting FallingBelow(double level)
{
    TriggerSetting t;
    t.on = true;
    t.channel = 2;
    t.condition = TriggerCondition::FallsBelow;
    t.level = level;
    t.hysteresisSteps = 4;
    t.preTriggerRecords = 30;
    t.delaySeconds = 0.5;
    return t;
}

// Replaces what the file held. The QFile closes as the function returns, so the window can read
// the whole text straight afterwards. A QVERIFY that fails here records the failure but leaves
// only this helper; the calling test runs on.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// What a window shows of the settings a setup holds.
struct Shown {
    QString ms, seconds, minutes, count, duration, limits;
    bool volt = false, celsius50 = false, speech = false;
    QString port;
    bool operator==(const Shown& o) const
    {
        return std::tie(ms, seconds, minutes, count, duration, limits, volt, celsius50, speech, port)
            == std::tie(o.ms, o.seconds, o.minutes, o.count, o.duration, o.limits, o.volt, o.celsius50, o.speech, o.port);
    }
};

// The port the window works with, as "Einstellungen spei&chern…" writes it:
// its COM name, or the adapter's stable name it was opened by; empty without
// one. Saving says so in the notice line.
QString PortSaved(SetupWindow& w)
{
    // Goes through a real save, since the file tells a COM name from a stable name. The scratch
    // file is removed again and lies beside the test's own setups without touching them. An
    // unreadable file and a setup without a port both come back as an empty string.
    const QString path = w.folder.filePath(QStringLiteral("port-shown.lumetra"));
    w.ui().saveSetup(path);
    const SetupRead read = ReadSetupFile(path);
    QFile::remove(path);
    if (!read.setup || !read.setup->port)
        return QString();
    // The COM name wins if the file has one. The device name is returned only for an adapter that
    // has no COM name at the moment, as in adapterNotPluggedIn.
    return read.setup->port->com.isEmpty() ? read.setup->port->device : read.setup->port->com;
}

// What the window shows of its setup (the port as it saves it: the notice line then says so).
Shown ShownBy(SetupWindow& w)
{
    WindowDriver ui = w.ui();
    // The values are matched to the fields of Shown by position, so their order must follow the
    // declaration; two swapped texts would still compile. The list is evaluated from left to
    // right, so the save inside PortSaved comes after the other readings.
    return Shown{ui.text(Part::Milliseconds), ui.text(Part::Seconds), ui.text(Part::Minutes), ui.text(Part::RecordCount),
                 ui.text(Part::Duration),     ui.text(Part::AlarmLimits), ui.isChecked(Part::VoltItem),
                 ui.isChecked(Part::Celsius50Item), ui.isChecked(Part::SpeakChannel1), PortSaved(w)};
}

}  // namespace

// Each test builds its own windows, so none relies on what another left behind. Two windows meet
// only in savedSetupOpensInANewWindow, where the second opens the file that the first wrote.
class AppSetupTest : public QObject {
    Q_OBJECT

private slots:
    void savedSetupOpensInANewWindow();
    void wholeSecondsAndAlarmsOff();
    void aRunTakenWithTheSetup();
    void theViewOpensWithTheSetupsChoices();
    void theSetupsChannelsInTheView();
    // Qt Test pairs this with refusedSetupChangesNothing by the _data suffix and runs that test
    // once for each row. Renaming one without the other breaks the link, and QFETCH then finds no
    // data.
    void refusedSetupChangesNothing_data();
    void refusedSetupChangesNothing();
    void adapterFoundByItsStableName();
    void adapterNotPluggedIn();
    void aZeroIntervalIsNotSaved();
    void notWhileARunRecords();
    void menuItemsInTheFileMenu();
};

void AppSetupTest::savedSetupOpensInANewWindow()
{
    SetupWindow first;
    first.ui().chooseCom(3);
    first.ui().tick();
    first.ui().setIntervalMs(10);
    first.ui().setRecordCount(2000);
    first.ui().chooseUnit(Unit::Celsius50);
    first.ui().setTrigger(FallingBelow(25.0));  // CH2 in °C on this scale
    first.ui().setHi(Localised(QStringLiteral("3.5")));
    first.ui().setLo(Localised(QStringLiteral("1.25")));
    first.ui().speakChannel1(true);
    const QString path = first.folder.filePath(QStringLiteral("pendel.lumetra"));
    first.ui().saveSetup(path);
    QVERIFY2(first.prompts->errors.isEmpty(), qPrintable(first.prompts->errors.join('\n')));
    QVERIFY(first.ui().notice().text.contains(QStringLiteral("Einstellungen gespeichert in ")));
    // Taken after the check of the notice line, because ShownBy saves a setup of its own and so
    // replaces the notice.
    const Shown before = ShownBy(first);
    QCOMPARE(before.ms, QStringLiteral("10"));
    QCOMPARE(before.count, QStringLiteral("2000"));

    // A window started again, as `lumetra pendel.lumetra` starts it.
    SetupWindow second;
    // The new window starts without a port, so the COM3 found further down can only have come from
    // the file.
    QVERIFY(ShownBy(second).port.isEmpty());
    second.ui().openSetupFile(path);
    second.ui().tick();
    QVERIFY2(second.prompts->errors.isEmpty(), qPrintable(second.prompts->errors.join('\n')));
    // Must be read before ShownBy, whose save overwrites the notice; the words checked at the end
    // of the test are those of opening the file.
    const QString notice = second.ui().notice().text;
    const Shown after = ShownBy(second);
    QCOMPARE(after.ms, before.ms);
    QCOMPARE(after.count, before.count);
    // 2000 records at 10 ms are 20 s. The duration is not a setting of its own here, so this shows
    // that the interval and the count both reached the calculation.
    QCOMPARE(after.duration, QStringLiteral("MESSDAUER: 00:00:20"));
    QCOMPARE(after.limits, before.limits);
    QVERIFY(after.celsius50 && !after.volt);
    QVERIFY(after.speech);
    QCOMPARE(after.port, QStringLiteral("COM3"));
    // Covers the fields not compared one by one above, the seconds and minutes among them.
    QVERIFY(after == before);
    QCOMPARE(second.ui().linkText(), QStringLiteral(" OK "));

    // The trigger as its dialog shows it.
    second.ui().askTrigger();
    const TriggerSetting trigger = second.prompts->triggerShown.last();
    QVERIFY(trigger.on);
    QCOMPARE(trigger.channel, 2);
    QCOMPARE(trigger.condition, TriggerCondition::FallsBelow);
    QCOMPARE(trigger.level, 25.0);
    QCOMPARE(trigger.hysteresisSteps, 4);
    QCOMPARE(trigger.preTriggerRecords, 30);
    QCOMPARE(trigger.delaySeconds, 0.5);

    // The notice line said what it set, once: no box.
    QVERIFY2(notice.contains(QStringLiteral("Einstellungen „pendel“ aus ")), qPrintable(notice));
    for (const QString& word : {QStringLiteral("Intervall 10 ms"), QStringLiteral("2000 Datensätze"),
                                QStringLiteral("Einheit 50 ° C"), QStringLiteral("Trigger CH2 fällt unter"),
                                QStringLiteral("Sprachausgabe CH1 an"), QStringLiteral("Port COM3")})
        QVERIFY2(notice.contains(word), qPrintable(word + QStringLiteral(" in: ") + notice));
    QVERIFY(second.prompts->infoTexts.isEmpty());
}

void AppSetupTest::wholeSecondsAndAlarmsOff()
{
    SetupWindow w;
    w.ui().chooseCom(1);
    // Sets an upper limit before the setup is opened, so the check at the end sees the limits go
    // rather than a window that had none.
    w.ui().setHi(QStringLiteral("4"));
    const QString path = w.folder.filePath(QStringLiteral("langsam.lumetra"));
    WriteText(path, "{\"format\": \"lumetra-setup\", \"version\": 1, \"interval\": {\"minutes\": 2, \"seconds\": 5},"
                    " \"recordCount\": 100, \"alarms\": {\"on\": false, \"hi\": 4, \"lo\": 0},"
                    " \"unit\": \"V\", \"speakChannel1\": false}");
    w.ui().openSetup(path);
    QCOMPARE(w.ui().text(Part::Minutes), QStringLiteral("2"));
    QCOMPARE(w.ui().text(Part::Seconds), QStringLiteral("5"));
    // An interval given in minutes and seconds shows the milliseconds as 000 and locks their
    // up-down.
    QCOMPARE(w.ui().text(Part::Milliseconds), QStringLiteral("000"));
    QVERIFY(!w.ui().isEnabled(Part::MillisecondsUpDown));
    // 2 min 5 s are 125 s; times 100 records that makes 12500 s, which is 3 h 28 min 20 s.
    QCOMPARE(w.ui().text(Part::Duration), QStringLiteral("MESSDAUER: 03:28:20"));
    // Alarms off: no limits beside the readout.
    QVERIFY(!w.ui().isShown(Part::AlarmLimits) || w.ui().text(Part::AlarmLimits).isEmpty());
    QVERIFY(w.ui().notice().text.contains(QStringLiteral("Intervall 2 min 5 s")));
}

void AppSetupTest::aRunTakenWithTheSetup()
{
    SetupWindow w;
    const QString path = w.folder.filePath(QStringLiteral("kurz.lumetra"));
    WriteText(path, "{\"format\": \"lumetra-setup\", \"version\": 1, \"interval\": {\"milliseconds\": 10},"
                    " \"recordCount\": 20, \"port\": {\"com\": \"COM1\"}}");
    w.ui().openSetupFile(path);
    // The setup has chosen COM1; the link text is read after this tick, and the run needs the
    // link.
    w.ui().tick();
    QCOMPARE(w.ui().linkText(), QStringLiteral(" OK "));
    w.ui().rec();
    for (int k = 0; k < 20; ++k)
        w.ui().captureStep();
    // The twenty steps bring in the records; this tick ends the run, as a run has to be over
    // before it is saved here.
    w.ui().tick();
    const QString data = w.folder.filePath(QStringLiteral("kurz.txt"));
    w.ui().save(data);
    const Parsed<QStringList> lines = CrLfLines(data);
    QVERIFY2(lines, qPrintable(lines.why()));
    // Two lines more than the 20 records. The first is the header with count and interval, checked
    // next.
    QCOMPARE(lines.value().size(), 22);
    QVERIFY2(lines.value().first().startsWith(QStringLiteral("Anzahl: 20 Intervall [ms]: 10 ")),
             qPrintable(lines.value().first()));
    // The run began: the setup's word made way.
    QVERIFY(!w.ui().notice().text.contains(QStringLiteral("kurz.lumetra")));
}

void AppSetupTest::theViewOpensWithTheSetupsChoices()
{
    SetupWindow w;
    const QString path = w.folder.filePath(QStringLiteral("pendel.lumetra"));
    // The view part is held until a view opens: no run exists yet when the file is read. An
    // xChannel of 0 names no channel, and the notice accordingly mentions just the time axis and
    // the fit.
    WriteText(path, "{\"format\": \"lumetra-setup\", \"version\": 1, \"recordCount\": 10, \"port\": {\"com\": \"COM1\"},"
                    " \"view\": {\"timeAxis\": \"measured\", \"xChannel\": 0, \"fitModel\": \"sine\"}}");
    w.ui().openSetupFile(path);
    QVERIFY2(w.ui().notice().text.contains(QStringLiteral("in der Ansicht Zeitachse gemessen und Anpassung Sinus")),
             qPrintable(w.ui().notice().text));
    QVERIFY(!w.ui().notice().text.contains(QStringLiteral("Nicht übernommen")));
    w.ui().tick();
    w.ui().rec();
    for (int k = 0; k < 10; ++k)
        w.ui().captureStep();
    w.ui().tick();
    w.ui().doubleClickPlot();
    RunViewWindow* view = w.form->runView();
    QVERIFY(view);
    QCOMPARE(view->timeAxis(), TimeAxis::Measured);
    // The boxes are found by object name. findChild gives null if a name in the view changes,
    // hence the check before they are used.
    auto* axis = view->findChild<QComboBox*>(QStringLiteral("TimeAxis"));
    auto* model = view->findChild<QComboBox*>(QStringLiteral("FitModel"));
    QVERIFY(axis && model);
    QCOMPARE(axis->currentText(), QStringLiteral("gemessen"));
    QCOMPARE(model->currentText(), FitModelName(FitModel::Sine));
    // Opening the fit shows that the model chosen by the setup is the one fitted, not merely the
    // one the box displays.
    view->openFit();
    QVERIFY2(view->fitText().contains(FitModelName(FitModel::Sine)), qPrintable(view->fitText()));
}

void AppSetupTest::theSetupsChannelsInTheView()
{
    SetupWindow w;
    const QString path = w.folder.filePath(QStringLiteral("widerstand.lumetra"));
    // Non-ASCII names and units have to reach the file as UTF-8, hence toUtf8() on the whole text.
    // The empty second entry keeps CH2 plain while CH3 stays in third place. The formula of
    // "kaputt" lacks its closing bracket: that calculated channel alone is turned down, and the
    // rest of the setup applies. xCalculated counts from 1, so 1 is the first calculated channel.
    WriteText(path, QStringLiteral(
        "{\"format\": \"lumetra-setup\", \"version\": 1, \"recordCount\": 20, \"interval\": {\"milliseconds\": 10},"
        " \"port\": {\"com\": \"COM1\"},"
        " \"channels\": [{\"name\": \"Spannung „U“\", \"unit\": \"mV\", \"factor\": 1000}, {},"
        " {\"name\": \"Temperatur; innen\", \"unit\": \"°C\", \"factor\": 100, \"offset\": -50}],"
        " \"constants\": [{\"name\": \"R\", \"value\": 100}],"
        " \"calculated\": [{\"name\": \"I \\\"R\\\"\", \"unit\": \"µA\", \"formula\": \"CH1 / R * 1000\", \"derivativePoints\": 7},"
        " {\"name\": \"kaputt\", \"formula\": \"CH1 / (R\"}],"
        " \"view\": {\"xCalculated\": 1}}").toUtf8());
    w.ui().openSetupFile(path);
    const QString calculated = QStringLiteral("I \"R\"");
    const QString notice = w.ui().notice().text;
    for (const QString& words :
         {QStringLiteral("Kanäle CH1 Spannung „U“ [mV] · CH3 Temperatur; innen [°C]"),
          QStringLiteral("Rechenkanäle I \"R\" [µA] · kaputt"), QStringLiteral("Konstanten R = 100"),
          QStringLiteral("x-Achse I \"R\""), QStringLiteral("Nicht übernommen: Rechenkanal „kaputt“: ")})
        QVERIFY2(notice.contains(words), qPrintable(words + QStringLiteral(" in: ") + notice));
    QVERIFY(w.prompts->infoTexts.isEmpty() && w.prompts->errors.isEmpty());

    w.ui().tick();
    w.ui().rec();
    for (int k = 0; k < 20; ++k)
        w.ui().captureStep();
    w.ui().tick();
    w.ui().doubleClickPlot();
    RunViewWindow* view = w.form->runView();
    QVERIFY(view);
    // Indices count from 0 here, so channels[2] is CH3. A channel converts as a times the value
    // plus b: a is the factor of the file and b its offset.
    const RunQuantities& q = view->quantities();
    QCOMPARE(q.channels[0].name, QStringLiteral("Spannung „U“"));
    QCOMPARE(q.channels[0].unit, QStringLiteral("mV"));
    QCOMPARE(q.channels[0].a, 1000.0);
    QVERIFY(q.channels[1].isPlain());
    QCOMPARE(q.channels[2].b, -50.0);
    QVERIFY(view->convertedGraph(0) && !view->convertedGraph(1) && view->convertedGraph(2));
    QCOMPARE(view->convertedGraph(2)->name(), QStringLiteral("Temperatur; innen [°C]"));
    // One, not two: the channel whose formula did not read is missing from the run's quantities.
    QCOMPARE(q.calculated.size(), std::size_t(1));
    QCOMPARE(q.calculated[0].derivativePoints, 7);
    QCOMPARE(view->calculatedGraph(0)->name(), calculated + QStringLiteral(" [µA]"));
    // I = CH1 in mV / 100 Ω in µA: ten times the millivolts.
    const ViewedRun& run = view->run();
    // The formula works on the converted CH1, whereas ChannelValue gives the value before
    // conversion. For 2 V, CH1 is 2000 mV, and 2000 / 100 * 1000 = 20000, which is 2 * 1e4.
    // Records that are not whole are skipped.
    for (int i = 0; i < run.count(); ++i)
        if (run.whole[std::size_t(i)])
            QVERIFY(std::abs(view->calculatedValues(0)[std::size_t(i)] - ChannelValue(run, i, 0) * 1e4) < 1e-6);
    // The calculated channel on x, as the setup has it.
    QCOMPARE(view->xSeries(), ViewChannels);
    QCOMPARE(view->findChild<QComboBox*>(QStringLiteral("XAxis"))->currentText(), calculated);
    QVERIFY(!view->xyCurves().empty());
    // The run keeps them as any made in its view.
    QCOMPARE(w.state().CurrentRun.quantities(), QuantitiesBytes(q));

    // Saved from the view as it is now: CH3 on x, the channel that did not read left out.
    view->setXSeries(2);
    const QString again = w.folder.filePath(QStringLiteral("wieder.lumetra"));
    w.ui().saveSetup(again);
    const SetupRead read = ReadSetupFile(again);
    QVERIFY2(read.setup, qPrintable(SetupRefusalEnglish(again, read.problems)));
    QVERIFY(read.setup->channels && read.setup->calculated && read.setup->constants && read.setup->view);
    QCOMPARE(read.setup->channels->at(2).name, QStringLiteral("Temperatur; innen"));
    QCOMPARE(read.setup->channels->at(2).factor, 100.0);
    QCOMPARE(read.setup->calculated->size(), 1);
    QCOMPARE(read.setup->calculated->at(0).name, calculated);
    QCOMPARE(read.setup->calculated->at(0).derivativePoints, 7);
    QCOMPARE(read.setup->constants->at(0).value, 100.0);
    QCOMPARE(read.setup->view->xChannel, 3);
    QCOMPARE(read.setup->view->xCalculated, 0);
    // The references q and run belong to this view; nothing below uses them or the view again. The
    // second run is judged by the window's state alone.
    view->close();

    // A second run under the setup starts with them too.
    w.ui().rec();
    for (int k = 0; k < 20; ++k)
        w.ui().captureStep();
    w.ui().tick();
    QCOMPARE(QuantitiesFromBytes(w.state().CurrentRun.quantities())->calculated.size(), std::size_t(1));
}

void AppSetupTest::refusedSetupChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("why");
    // Carries a unit and a record count that are valid by themselves. If a refused file were
    // applied in part, these would show up in the window. The text ends in a comma, so each row
    // adds one more member and the closing brace.
    const QByteArray head = "{\"format\": \"lumetra-setup\", \"version\": 1, \"unit\": \"100C\", \"recordCount\": 500, ";
    QTest::newRow("5 ms") << head + "\"interval\": {\"milliseconds\": 5}}"
                          << QStringLiteral("interval.milliseconds: 5 liegt nicht zwischen 0 und 990");
    // Written out in full instead of using head, which already has a recordCount.
    QTest::newRow("40000 records") << QByteArray("{\"format\": \"lumetra-setup\", \"version\": 1, \"unit\": \"100C\","
                                                 " \"recordCount\": 40000}")
                                   << QStringLiteral("recordCount: 40000 liegt nicht zwischen 10 und 32000");
    QTest::newRow("level out of reach")
        << head + "\"trigger\": {\"on\": true, \"channel\": 3, \"condition\": \"rises\", \"level\": 7.5}}"
        << QStringLiteral("trigger: Der Trigger würde nie auslösen: CH3 zeigt höchstens");
    QTest::newRow("later version") << QByteArray("{\"format\": \"lumetra-setup\", \"version\": 3, \"recordCount\": 500}")
                                   << QStringLiteral("version: 3 ist neuer als diese Lumetra-Version");
    // Looks like the first line of a saved run rather than JSON, so it fails before any setting is
    // looked at.
    QTest::newRow("no setup") << QByteArray("Anzahl: 10 Intervall [ms]: 200") << QStringLiteral("kein JSON-Text");
}

void AppSetupTest::refusedSetupChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, why);
    SetupWindow w;
    w.ui().chooseCom(1);
    w.ui().tick();
    const Shown before = ShownBy(w);
    const QString path = w.folder.filePath(QStringLiteral("kaputt.lumetra"));
    WriteText(path, text);
    w.ui().openSetup(path);
    // Read before the next ShownBy, which saves a setup and would replace the reason given here.
    const QString notice = w.ui().notice().text;
    QVERIFY(ShownBy(w) == before);
    // Shown has no trigger in it, so the row with the trigger out of reach needs this check of its
    // own.
    QVERIFY(!w.form->engine().trigger().on);
    QVERIFY(w.prompts->errors.isEmpty());  // no box: the notice line says it
    QVERIFY2(notice.contains(QStringLiteral("Die Einstellungen %1 werden nicht übernommen, nichts davon:").arg(path)),
             qPrintable(notice));
    QVERIFY2(notice.contains(why), qPrintable(notice));
}

void AppSetupTest::adapterFoundByItsStableName()
{
    QTemporaryDir dev;
    const QString ttyUsb = dev.filePath(QStringLiteral("ttyUSB7"));
    // An empty ordinary file stands for the device node. The link made below has the stable name
    // and points to it, the way the system's by-id names point to a ttyUSB node.
    WriteText(ttyUsb, QByteArray());
    const QString stable = dev.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1234-if00-port0"));
    QVERIFY(QFile::link(ttyUsb, stable));

    // The window is not made yet: alterSeams has to be set before make(), which builds the form
    // with the seams.
    SetupWindow w(false);
    w.alterSeams = [ttyUsb](FormSeams& seams) {
        seams.comDevices = [ttyUsb] {
            std::array<QString, 8> devices;
            // The array counts from 0, so index 2 is COM3. The path is captured by value in both
            // lambdas, as the inner one is called long after the outer has returned.
            devices[2] = ttyUsb;  // today the adapter is COM3
            return devices;
        };
    };
    w.make();
    const QString path = w.folder.filePath(QStringLiteral("adapter.lumetra"));
    // The file names COM1 as well, yet the window must come up with COM3: the stable name is
    // followed to the device, and that decides over the COM name stored with it.
    WriteText(path, "{\"format\": \"lumetra-setup\", \"version\": 1, \"port\": {\"com\": \"COM1\", \"device\": \""
                        + stable.toUtf8() + "\"}}");
    w.ui().openSetupFile(path);
    QVERIFY(w.ui().notice().text.contains(QStringLiteral("Port COM3 (%1)").arg(stable)));
    QCOMPARE(PortSaved(w), QStringLiteral("COM3"));
}

void AppSetupTest::adapterNotPluggedIn()
{
    SetupWindow w;
    const QString missing = QStringLiteral("/dev/serial/by-id/usb-Lumetra_Test_absent-if00-port0");
    const QString path = w.folder.filePath(QStringLiteral("fehlt.lumetra"));
    WriteText(path, "{\"format\": \"lumetra-setup\", \"version\": 1, \"recordCount\": 1000,"
                    " \"port\": {\"com\": \"COM2\", \"device\": \"" + missing.toUtf8() + "\"}}");
    w.ui().openSetupFile(path);
    // The rest applies; the port is chosen and opens once the adapter is there.
    QCOMPARE(w.ui().text(Part::RecordCount), QStringLiteral("1000"));
    QVERIFY2(w.ui().notice().text.contains(
                 QStringLiteral("Nicht übernommen: Der Adapter %1 ist nicht eingesteckt; Lumetra öffnet ihn, sobald er "
                                "erscheint.")
                     .arg(missing)),
             qPrintable(w.ui().notice().text));
    // The saved setup has no COM name for an adapter that is absent, so PortSaved falls back to
    // the device. The window still remembers which adapter it waits for.
    QCOMPARE(PortSaved(w), missing);

    // A COM name alone that has no device now is left to the user.
    WriteText(path, "{\"format\": \"lumetra-setup\", \"version\": 1, \"port\": {\"com\": \"COM2\"}}");
    w.ui().openSetupFile(path);
    QVERIFY(w.ui().notice().text.contains(QStringLiteral("Nicht übernommen: COM2 ist nicht vorhanden.")));
    // A COM name that cannot be had does not displace the earlier choice: the window goes on
    // waiting for the adapter of the first file.
    QCOMPARE(PortSaved(w), missing);
}

// Seconds up and down again leave no interval: the file leaves it out, so that
// it opens, and says so.
void AppSetupTest::aZeroIntervalIsNotSaved()
{
    SetupWindow w;
    w.ui().chooseCom(1);
    w.ui().setIntervalSeconds(1);
    w.ui().clearInterval();
    w.ui().setRecordCount(400);
    const QString path = w.folder.filePath(QStringLiteral("null.lumetra"));
    w.ui().saveSetup(path);
    QVERIFY(w.ui().notice().text.contains(QStringLiteral("ohne Messintervall: es steht auf 0")));
    const SetupRead read = ReadSetupFile(path);
    QVERIFY(read.setup);
    // The interval is left out altogether, not written as 0, while the record count set beside it
    // is saved as usual.
    QVERIFY(!read.setup->interval);
    QCOMPARE(read.setup->recordCount, std::optional<int>(400));
}

void AppSetupTest::notWhileARunRecords()
{
    SetupWindow w;
    w.ui().chooseCom(1);
    w.ui().tick();
    // No capture step follows, so the run is still going when the file is opened.
    w.ui().rec();
    const QString path = w.folder.filePath(QStringLiteral("mitten.lumetra"));
    WriteText(path, "{\"format\": \"lumetra-setup\", \"version\": 1, \"recordCount\": 1000}");
    w.ui().openSetupFile(path);
    // Still the count the window had before; 1000 from the file must not get through while records
    // are being taken.
    QCOMPARE(w.ui().text(Part::RecordCount), QStringLiteral("300"));
    QVERIFY(w.ui().notice().text.contains(QStringLiteral("eine Messung läuft")));
    // The menu is popped up first, and the item's state is read after that.
    QVERIFY(w.ui().popUpFileMenu());
    QVERIFY(!w.ui().isEnabled(Part::OpenSetupItem));
}

void AppSetupTest::menuItemsInTheFileMenu()
{
    SetupWindow w;
    QCOMPARE(w.ui().text(Part::OpenSetupItem), QStringLiteral("&Einstellungen öffnen…"));
    QCOMPARE(w.ui().text(Part::SaveSetupItem), QStringLiteral("Einstellungen spei&chern…"));
    // Before a port is chosen too: a setup is what a class starts with.
    QVERIFY(w.ui().popUpFileMenu());
    // No port has been chosen and no tick has run in this window, so neither item may depend on a
    // link.
    QVERIFY(w.ui().isEnabled(Part::OpenSetupItem));
    QVERIFY(w.ui().isEnabled(Part::SaveSetupItem));
}

// Creates the application object and runs the slots. The moc file is included after it because the
// Q_OBJECT class is declared in this .cpp; without that include its meta-object code would be
// missing at link time.
QTEST_MAIN(AppSetupTest)
#include "tst_app_setup.moc"
