// Choosing a port, the working state, and the circuit picture.
#include "form1.h"

#include "link_status.h"
#include "recording.h"
#include "serial_line.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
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

void TForm1::chooseComPort(int n)
{
    closeCurrentPort();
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
