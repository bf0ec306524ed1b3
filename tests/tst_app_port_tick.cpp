// Choosing a port and the display tick, with a scripted line and speaker.
#include "demo_pattern.h"
#include "form_fixture.h"

#include <QLocale>
#include <QtTest>

using Op = FakeSerialLine::Op;
using Part = WindowDriver::Part;

namespace {

// Reads the image the plot has drawn, in image coordinates, so the result does not depend on what
// the screen shows.
QRgb pixel(const TForm1& w, int x, int y) { return w.plot().image.pixel(x, y); }

void answeringBoard(FakeSerialLine& l, std::uint8_t identify = lumetra::StandardBoardReply)
{
    // The four bytes are the channel readings, channel 1 first: 0x10 is the count that a readout
    // test below expects there. The length is passed explicitly because sample data may contain a
    // zero byte.
    l.setBoard(identify, QByteArray("\x10\x20\x30\x40", 4));
}

}  // namespace

// Each test builds its own window and sets configureLine before choosing a port, since a line is
// made and configured at that choice. The display timer is not waited for: tick() stands for one
// poll, so the number of ticks, and with it the blinking, is exact.
class PortTickTest : public QObject {
    Q_OBJECT

private slots:
    void choosingAPortGivesTheWorkingState_data()
    {
        QTest::addColumn<bool>("deviceExists");
        QTest::newRow("board attached") << true;
        QTest::newRow("device missing") << false;
    }

    void choosingAPortGivesTheWorkingState()
    {
        QFETCH(bool, deviceExists);
        FormFixture f;
        f.configureLine = [deviceExists](FakeSerialLine& l) {
            // The board is set in both rows, so whether the port opens is the only difference
            // between them.
            l.openSucceeds = deviceExists;
            answeringBoard(l);
        };
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        ui.chooseCom(3);  // COM&3

        QCOMPARE(f.line->openedName, QStringLiteral("COM3"));
        QCOMPARE(f.line->values(Op::Dtr), std::vector<int>{1});
        QCOMPARE(f.line->values(Op::Rts), std::vector<int>{1});
        // The link test belongs to the tick, so up to the first one both rows must look alike,
        // with the link text still " -- ".
        QVERIFY(f.line->values(Op::Send).empty());  // nothing talks to the board yet
        QVERIFY(!ui.isShown(Part::PortList));
        for (Part shown : {Part::RunPanel, Part::ParameterBox, Part::Readout1, Part::Readout2, Part::Readout3,
                           Part::Readout4})
            QVERIFY2(ui.isShown(shown), qPrintable(ui.name(shown)));
        QVERIFY(ui.isChecked(Part::Monitor));
        QVERIFY(ui.isEnabled(Part::Monitor));
        QVERIFY(ui.isEnabled(Part::Rec));
        QVERIFY(!ui.isEnabled(Part::Stop));
        QVERIFY(!ui.isEnabled(Part::Save));
        QVERIFY(ui.isShown(Part::Stop));
        QVERIFY(ui.isEnabled(Part::CalibrateItem));
        QVERIFY(ui.toolTip(Part::Client).isEmpty());
        QCOMPARE(ui.linkText(), QStringLiteral(" -- "));
        QCOMPARE(ui.text(Part::Milliseconds), QStringLiteral("200"));
        QCOMPARE(ui.text(Part::RecordCount), QStringLiteral("300"));
        // 300 records at 200 ms are 60 000 ms, which is one minute.
        QCOMPARE(ui.text(Part::Duration), QStringLiteral("MESSDAUER: 00:01:00"));
        QVERIFY(ui.isTicking());
        QCOMPARE(ui.tickIntervalMs(), 333);
        QVERIFY(ui.isShown(Part::RunPanel));  // a port is open
        QVERIFY(f.prompts->errors.isEmpty());
        // Light yellow plot with the welcome text; the demo pattern's traces on it.
        QCOMPARE(pixel(w, 350, 240), QColor(255, 255, 239).rgb());
        QVERIFY(ui.isShown(Part::Separator));

        ui.tick();
        QCOMPARE(ui.linkText(), deviceExists ? QStringLiteral(" OK ") : QStringLiteral(" ? "));
    }

    void choosingTheSamePortTwiceClosesItFirst()
    {
        FormFixture f;
        // Shared, because the line's observer may still write when the fixture closes the line.
        // The fixture is declared first and so is destroyed after this local pointer.
        auto journal = std::make_shared<std::vector<std::pair<int, Op>>>();
        f.configureLine = [journal, &f](FakeSerialLine& l) {
            answeringBoard(l);
            // Copied into the observer, so each line keeps its own number, 1 or 2, after linesMade
            // has moved on.
            const int lineNo = f.linesMade;
            l.observer = [journal, lineNo](const FakeSerialLine::Call& c) { journal->emplace_back(lineNo, c.op); };
        };
        f.ui().chooseUnlistedCom(2);
        f.ui().chooseUnlistedCom(2);
        QCOMPARE(f.linesMade, 2);
        // The first line was closed before the second one was opened.
        const auto firstClose = std::find(journal->begin(), journal->end(), std::make_pair(1, Op::Close));
        const auto secondOpen = std::find(journal->begin(), journal->end(), std::make_pair(2, Op::Open));
        // Both searches must have found something before the order means anything: with the second
        // open missing, secondOpen would be end() and the comparison below would still hold.
        QVERIFY(firstClose != journal->end());
        QVERIFY(secondOpen != journal->end());
        QVERIFY(firstClose < secondOpen);
        QVERIFY(f.line->isOpen());
        QCOMPARE(f.line->openedName, QStringLiteral("COM2"));
    }

    void minimalCircuitShowsUntilThePointerEnters()
    {
        FormFixture f;
        WindowDriver ui = f.ui();
        ui.showCircuit();
        QVERIFY(ui.isShown(Part::Circuit));
        ui.pointAtCircuit();
        QVERIFY(!ui.isShown(Part::Circuit));
        ui.showCircuit();
        QVERIFY(ui.isShown(Part::Circuit));
    }

    void ticksWithoutABoardBlinkAndSpeakOnce()
    {
        FormFixture f;
        // The port opens but nothing answers, which is a different case from a port that cannot be
        // opened.
        f.configureLine = [](FakeSerialLine& l) { l.board = nullptr; };
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        // Disabled by hand so that the tick's enabling it again can be seen.
        ui.setEnabled(Part::SecondsUpDown, false);

        ui.tick();
        QCOMPARE(ui.linkText(), QStringLiteral(" ? "));
        QVERIFY(!ui.isShown(Part::Link));  // odd tick count
        QCOMPARE(f.speaker->spoken, QStringList{"missing interface"});
        QVERIFY(ui.isEnabled(Part::SecondsUpDown));
        // The readouts show the simulation: channel 1 at trace position 6; the others are 0.
        QCOMPARE(ui.readoutCount(1, 0.01965), lumetra::SimulatedChannel1(6));
        QCOMPARE(ui.readoutCounts(0.01965), (std::array<int, 4>{lumetra::SimulatedChannel1(6), 0, 0, 0}));

        // The link text is hidden on odd ticks and shown on even ones while no board answers. The
        // speech stays at one entry over all three ticks because only a change of state is spoken.
        ui.tick();
        QVERIFY(ui.isShown(Part::Link));
        ui.tick();
        QVERIFY(!ui.isShown(Part::Link));
        QCOMPARE(f.speaker->spoken.size(), 1);

        // The board starts answering as a board that offers the single shot.
        answeringBoard(*f.line, lumetra::SingleShotBoardReply);
        ui.tick();
        QCOMPARE(ui.linkText(), QStringLiteral(" OK "));
        QVERIFY(ui.isShown(Part::Link));
        QCOMPARE(f.speaker->spoken, (QStringList{"missing interface", "interface connected"}));
        QVERIFY(ui.isShown(Part::SingleShot));
        QCOMPARE(ui.readoutCount(1, 0.01965), 0x10);  // the board's reading, no more the simulation

        // Later answers of a standard board or none leave the single-shot button shown.
        answeringBoard(*f.line, lumetra::StandardBoardReply);
        ui.tick();
        f.line->board = nullptr;
        ui.tick();
        QVERIFY(ui.isShown(Part::SingleShot));
    }

    void firstOkAfterStartSpeaksNothingAndStopIsReleased()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { answeringBoard(l); };
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        // Pressed beforehand so that its release by the tick is visible.
        ui.setChecked(Part::Stop, true);
        ui.tick();
        QCOMPARE(ui.linkText(), QStringLiteral(" OK "));
        // The connection is announced only after a missing one was reported; a board that answers
        // at the first tick is the normal case and stays silent.
        QVERIFY(f.speaker->spoken.isEmpty());
        QVERIFY(!ui.isChecked(Part::Stop));
        // One poll, as the board hears it: the link test and one sample command.
        QCOMPARE(f.line->values(Op::Send), (std::vector<int>{lumetra::IdentifyCommand, lumetra::SampleCommand}));
    }

    void readoutsAndTitleFollowTheUnit()
    {
        FormFixture f;
        // The third reading is zero, so without the length 4 the array would end after two bytes.
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\xff\x80\x00\xff", 4)); };
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        const QString sep = QLocale::system().decimalPoint();
        ui.chooseCom(1);
        ui.tick();
        // One count is about 0.01965 V: 255 counts give 5.01 V and 0x80, which is 128, gives 2.52
        // V.
        QCOMPARE(ui.readout(1), Localised("5.01 V"));
        QCOMPARE(ui.readout(2), Localised("2.52 V"));
        QCOMPARE(ui.readout(3), Localised("0.00 V"));
        QCOMPARE(w.windowIconText(), Localised("    5.01 V    2.52 V"));
        QCOMPARE(w.windowTitle(), MainWindowTitle());
        QVERIFY(ui.isShown(Part::TopOfRangeLamp));  // 255 lights the overrange indicator
        QVERIFY(ui.isEnabled(Part::TopOfRangeReset));

        ui.chooseUnit(lumetra::Unit::Celsius100);
        QVERIFY(ui.isChecked(Part::Celsius100Item) && !ui.isChecked(Part::VoltItem) && !ui.isChecked(Part::Celsius50Item));
        // The readouts are checked after a further tick in the new unit. The reading of 255
        // becomes 100.2°C on channel 1, while channels 3 and 4 stay in volts.
        ui.tick();
        QCOMPARE(ui.readout(1), Localised("100.2°C"));
        QCOMPARE(ui.readout(3), Localised("0.00 V"));
        QCOMPARE(ui.readout(4), Localised("5.01 V"));

        // Two changes without a tick between them: the check marks must follow the choice itself
        // and leave just one item checked.
        ui.chooseUnit(lumetra::Unit::Celsius50);
        ui.chooseUnit(lumetra::Unit::Volt);
        QVERIFY(ui.isChecked(Part::VoltItem) && !ui.isChecked(Part::Celsius50Item) && !ui.isChecked(Part::Celsius100Item));

        // The reset only works while lit; the next tick relights while the reading stays high.
        ui.resetTopOfRange();
        QVERIFY(!ui.isShown(Part::TopOfRangeLamp));
        QVERIFY(!ui.isEnabled(Part::TopOfRangeReset));
        // The board still sends 255, so clearing the lamp lasts only until the next poll.
        ui.tick();
        QVERIFY(ui.isShown(Part::TopOfRangeLamp));
    }
};

// The tests work on a real window, so this needs the full application object, not the one without
// GUI.
QTEST_MAIN(PortTickTest)
#include "tst_app_port_tick.moc"
