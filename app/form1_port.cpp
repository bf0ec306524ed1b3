// Choosing a port, the working state, and the circuit picture.
#include "form1.h"

#include "link_status.h"
#include "port_list.h"
#include "recording.h"
#include "serial_line.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace lumetra;

void TForm1::MenuItem7Click() { chooseComPort(1); }
void TForm1::MenuItem8Click() { chooseComPort(2); }
void TForm1::MenuItem9Click() { chooseComPort(3); }
void TForm1::MenuItem10Click() { chooseComPort(4); }
void TForm1::MenuItem11Click() { chooseComPort(5); }
void TForm1::MenuItem12Click() { chooseComPort(6); }
void TForm1::MenuItem17Click() { chooseComPort(7); }
void TForm1::MenuItem18Click() { chooseComPort(8); }

// At start and each time the COM menu opens: adapters plugged in meanwhile
// appear, items whose device went away are disabled.
void TForm1::refreshPortList()
{
    Label3->setText(PortListCaption(seams_.systemPortNames()));
    Label3->adjustSize();
    const auto enabled = ComItemsEnabledBy(Label3->text());
    const std::array<QString, 8> hints = seams_.comHints ? seams_.comHints() : std::array<QString, 8>{};
    for (std::size_t i = 0; i < ComItems.size(); ++i) {
        ComItems[i]->setEnabled(enabled[i]);
        ComItems[i]->setStatusTip(hints[i]);
        ComItems[i]->setToolTip(hints[i]);  // empty: the caption, Qt's default
    }
    const bool simulation = !seams_.boardSimProgram.isEmpty();
    MenuItemSimulation->setEnabled(simulation);
    const QString simulationHint = simulation
        ? QStringLiteral("The simulated board (%1): Lumetra without a board").arg(seams_.boardSimProgram)
        : QStringLiteral("The simulated board (lumetra-boardsim) is not installed");
    MenuItemSimulation->setStatusTip(simulationHint);
    MenuItemSimulation->setToolTip(simulationHint);
}

// Starts the simulated board and chooses its line as the port.
void TForm1::SimulationClick()
{
    closeCurrentPort();
    const QString device = simulation_.start(seams_.boardSimProgram);
    portProblem_ = device.isEmpty() ? QStringLiteral("The simulated board %1 did not start: %2.")
                                          .arg(seams_.boardSimProgram, simulation_.why())
                                    : QString();
    state_.PortName = device.isEmpty() ? seams_.boardSimProgram : device;
    SelectPort();
}

void TForm1::chooseComPort(int n)
{
    closeCurrentPort();
    simulation_.stop();
    portProblem_.clear();
    state_.PortName = QStringLiteral("COM%1").arg(n);
    SelectPort();
}

void TForm1::closeCurrentPort()
{
    if (!state_.PortClosed && state_.ComPort)
        state_.ComPort->close();
    state_.PortClosed = true;
}

void TForm1::SelectPort()
{
    state_.ComPort = seams_.makeSerialLine();
    SerialLine& line = *state_.ComPort;
    line.open(state_.PortName);
    line.applySettings(LineSettings{});
    line.setDtr(true);
    line.setRts(true);
    replyDelay_.reset();
    showPortNotice();
    Timer1->start(DisplayTickMs);
    state_.PortClosed = false;

    MenuItem23->setEnabled(true);
    for (QLabel* readout : {Label1, Label2, Label4, Label5})
        readout->show();
    Label7->setText(QStringLiteral("INTERFACE"));
    Label8->setText(LinkChosenText);
    Label8->adjustSize();
    Label8->show();

    SpeedButton6->show();
    SpeedButton6->setEnabled(true);
    setRunButtonDown(SpeedButton6, true);
    SpeedButton3->show();
    SpeedButton3->setEnabled(true);
    SpeedButton4->show();
    SpeedButton5->show();

    if (!state_.RunActive)
        DrawFrame(MonitorColour, true);  // the demo pattern right after start

    central->setToolTip(QString());
    Panel1->show();
    Label3->hide();
    WriteNotice(canvas_, 128, 128, QStringLiteral("WILLKOMMEN bei Lumetra"));
    refreshPlot();

    GroupBox1->show();
    UpDown2->setPosition(state_.IntervalMs);
    UpDown4->setPosition(state_.RecordCount);
    StaticText6->setText(QString::number(state_.IntervalMs));
    StaticText8->setText(QString::number(state_.RecordCount));
    ShowDuration();
}

void TForm1::MenuItem22Click()
{
    Image2->show();
    Image2->raise();
}

void TForm1::Image2Click()
{
    Image2->hide();
}
