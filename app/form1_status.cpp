// What the window says around the spec's controls: the status line naming
// what is on screen (and where SAVE wrote it), and the HI/LO limits and mark
// beside channel 1's readout. The texts and decisions are the engine's.
#include "form1.h"

#include "status_line.h"

#include <QDir>

#include <QFontMetrics>
#include <QLabel>

using namespace lumetra;

namespace {

QFont smallFont(int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setTextColours(QLabel* label, const QColor& text, const QColor& background)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, background);
    label->setPalette(pal);
    label->setAutoFillBackground(true);
}

}  // namespace

void TForm1::buildStatusLabels()
{
    // Under the run panel and the link to the association, the width of the readouts.
    RunStatus = new QLabel(central);
    RunStatus->setObjectName(QStringLiteral("RunStatus"));
    RunStatus->setGeometry(408, 514, 532, 27);
    RunStatus->setFont(smallFont(11));
    RunStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RunStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    RunStatus->setAccessibleName(tr("Angezeigte Messung"));
    RunStatus->hide();

    // Left of channel 1's readout (placeAlarmLabels).
    AlarmLimits = new QLabel(central);
    AlarmLimits->setObjectName(QStringLiteral("AlarmLimits"));
    AlarmLimits->setFont(smallFont(11));
    AlarmLimits->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    AlarmLimits->setAccessibleName(tr("Alarmgrenzen"));
    AlarmLimits->hide();

    AlarmMark = new QLabel(central);
    AlarmMark->setObjectName(QStringLiteral("AlarmMark"));
    AlarmMark->setFont(smallFont(14, true));
    AlarmMark->setAlignment(Qt::AlignCenter);
    setTextColours(AlarmMark, QColor(255, 255, 255), QColor(200, 0, 0));
    AlarmMark->setAccessibleName(tr("Alarm"));
    AlarmMark->hide();

    placeAlarmLabels();

    connect(engine_.get(), &Engine::shownRunChanged, this, &TForm1::showShownRun);
    connect(engine_.get(), &Engine::alarmsChanged, this, &TForm1::showAlarms);
}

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
