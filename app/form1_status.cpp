// What the window says around its controls: the status line naming what is
// on screen (and where SAVE wrote it), and the HI/LO limits and mark beside
// channel 1's readout. The texts and decisions are the engine's.
#include "form1.h"

#include "status_line.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>

using namespace lumetra;

void TForm1::showShownRun(const QString& text)
{
    // Two lines at most, a long path cut in its middle; the whole text stays
    // in the tool tip and, for a screen reader, in the description.
    const QStringList paths{QDir::toNativeSeparators(state().CurrentRun.savedPath()),
                            QDir::toNativeSeparators(engine_->shownRunFile())};
    RunStatus->setText(FitStatusLine(text, paths, QFontMetrics(RunStatus->font()), RunStatus->contentsRect().width()));
    RunStatus->setToolTip(text);
    RunStatus->setAccessibleDescription(text);
    RunStatus->setVisible(!text.isEmpty());
}

void TForm1::placeAlarmLabels()
{
    // Between the parameter box and the separator, where the calibration box
    // stands while it is open.
    const int top = GroupBox2->isHidden() ? 8 : 102;
    AlarmLimits->setGeometry(342, top, 60, 34);
    AlarmMark->setGeometry(342, top + 38, 60, 40);
}

void TForm1::showAlarms()
{
    const QString limits = engine_->alarmLimits();
    // One limit a line, to fit beside the readouts.
    AlarmLimits->setText(QString(limits).replace(QStringLiteral(" \u00B7 "), QStringLiteral("\n")));
    AlarmLimits->setAccessibleDescription(engine_->alarmLimitsDescription());
    AlarmLimits->setVisible(!limits.isEmpty());

    const AlarmMarks marks = engine_->alarmMarks();
    AlarmMark->setText(AlarmMarkText(marks).replace(QStringLiteral("  "), QStringLiteral("\n")));
    AlarmMark->setAccessibleDescription(AlarmMarkDescription(marks));
    AlarmMark->setVisible(marks.any());
}
