// Choosing a port, the working state, and the circuit picture.
#include "form1.h"

#include "link_status.h"
#include "port_list.h"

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
    const QStringList ports = seams_.systemPortNames();
    Label3->setText(PortListCaption(ports));
    Label3->adjustSize();
    const auto enabled = ComItemsEnabledBy(PortListCaption(ports));
    const std::array<QString, 8> hints = seams_.comHints ? seams_.comHints() : std::array<QString, 8>{};
    for (std::size_t i = 0; i < ComItems.size(); ++i) {
        ComItems[i]->setEnabled(enabled[i]);
        ComItems[i]->setStatusTip(hints[i]);
        ComItems[i]->setToolTip(hints[i]);  // empty: the caption, Qt's default
    }
    const bool simulation = !seams_.boardSimProgram.isEmpty();
    MenuItemSimulation->setEnabled(simulation);
    const QString simulationHint = simulation
        ? tr("Die simulierte Platine (%1): Lumetra ohne Platine ausprobieren").arg(seams_.boardSimProgram)
        : tr("Die simulierte Platine (lumetra-boardsim) ist nicht installiert");
    MenuItemSimulation->setStatusTip(simulationHint);
    MenuItemSimulation->setToolTip(simulationHint);
}

// Starts the simulated board and chooses its line as the port.
void TForm1::SimulationClick()
{
    engine_->closePort();
    const QString device = simulation_.start(seams_.boardSimProgram);
    const QString problem = device.isEmpty() ? tr("Die simulierte Platine %1 ist nicht gestartet: %2.")
                                                   .arg(seams_.boardSimProgram, simulation_.why())
                                             : QString();
    engine_->choosePort(device.isEmpty() ? seams_.boardSimProgram : device, problem);
    SelectPort();
}

void TForm1::chooseComPort(int n)
{
    engine_->closePort();
    simulation_.stop();
    engine_->choosePort(QStringLiteral("COM%1").arg(n));
    SelectPort();
}

// The engine opens the chosen port on the line thread; the window shows the
// working state.
void TForm1::SelectPort()
{
    // The phase may stay as it was (a finished run shown before any port was
    // chosen): the display tick and REC and MONITOR follow the port as well.
    showPhase(engine_->phase());

    MenuItem23->setEnabled(true);
    for (QLabel* readout : {Label1, Label2, Label4, Label5})
        readout->show();
    Label7->setText(QStringLiteral("INTERFACE"));
    Label8->setText(LinkChosenText);
    Label8->adjustSize();
    Label8->show();

    SpeedButton6->show();
    setRunButtonDown(SpeedButton6, true);
    SpeedButton3->show();
    SpeedButton4->show();
    SpeedButton5->show();

    if (!state().RunActive)
        DrawFrame(MonitorColour, true);  // the demo pattern right after start

    central->setToolTip(QString());
    Panel1->show();
    Label3->hide();
    WriteNotice(canvas_, 128, 128, QStringLiteral("WILLKOMMEN bei Lumetra"));
    refreshPlot();

    GroupBox1->show();
    UpDown2->setPosition(state().IntervalMs);
    UpDown4->setPosition(state().RecordCount);
    StaticText6->setText(QString::number(state().IntervalMs));
    StaticText8->setText(QString::number(state().RecordCount));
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
