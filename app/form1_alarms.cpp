// The "&Alarm" menu, the top-of-range lamp's reset and the alarm repetition.
#include "form1.h"

#include "alarm_checks.h"
#include "threshold.h"

#include <QLabel>
#include <QTimer>

using namespace lumetra;

void TForm1::setThreshold(bool hi)
{
    const QString text = seams_.prompts->textInput(
        this, hi ? QStringLiteral("Set HI-ALARM") : QStringLiteral("Set LO-ALARM"), QStringLiteral("[0.0 - 5.0]"));
    // Parsed with the separator the window took at construction. A rejected text returns before
    // the engine is called, so the earlier threshold stays in force.
    const Parsed<double> value = ParseThreshold(text, sep_);
    if (!value) {
        reportError(InvalidFloatMessage(text));
        return;
    }
    engine_->setThreshold(hi ? AlarmSide::Hi : AlarmSide::Lo, value.value());
}

void TForm1::MenuItem26Click() { setThreshold(true); }
void TForm1::MenuItem27Click() { setThreshold(false); }

void TForm1::MenuItem28Click()
{
    engine_->clearAlarms();
    // Without this the next timeout, due every AlarmRepeatMs, would still ask the engine to repeat
    // alarms just cleared.
    Timer2->stop();
}

void TForm1::Label11Click()
{
    Image7->hide();
    Label11->setEnabled(false);
}

void TForm1::Timer2Timer()
{
    engine_->repeatAlarms();
}
