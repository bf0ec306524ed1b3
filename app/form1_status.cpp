// What the window says around the spec's controls: the status line naming
// what is on screen (and where SAVE wrote it), and the HI/LO limits and mark
// beside channel 1's readout. The texts and decisions are the engine's.
#include "form1.h"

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
    RunStatus->setGeometry(408, 517, 520, 22);
    RunStatus->setFont(smallFont(12));
    RunStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RunStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    RunStatus->setAccessibleName(tr("Angezeigte Messung"));
    RunStatus->hide();

    // Left of channel 1's and 2's readouts, below the calibration box.
    AlarmLimits = new QLabel(central);
    AlarmLimits->setObjectName(QStringLiteral("AlarmLimits"));
    AlarmLimits->setGeometry(342, 102, 60, 34);
    AlarmLimits->setFont(smallFont(11));
    AlarmLimits->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    AlarmLimits->setAccessibleName(tr("Alarmgrenzen"));
    AlarmLimits->hide();

    AlarmMark = new QLabel(central);
    AlarmMark->setObjectName(QStringLiteral("AlarmMark"));
    AlarmMark->setGeometry(342, 140, 60, 40);
    AlarmMark->setFont(smallFont(14, true));
    AlarmMark->setAlignment(Qt::AlignCenter);
    setTextColours(AlarmMark, QColor(255, 255, 255), QColor(200, 0, 0));
    AlarmMark->setAccessibleName(tr("Alarm"));
    AlarmMark->hide();

    connect(engine_.get(), &Engine::shownRunChanged, this, &TForm1::showShownRun);
    connect(engine_.get(), &Engine::alarmsChanged, this, &TForm1::showAlarms);
}

void TForm1::showShownRun(const QString& text)
{
    // A long path is cut in its middle; the whole line stays in the tool tip
    // and, for a screen reader, in the description.
    const QFontMetrics metrics(RunStatus->font());
    RunStatus->setText(metrics.elidedText(text, Qt::ElideMiddle, RunStatus->width() - 4));
    RunStatus->setToolTip(text);
    RunStatus->setAccessibleDescription(text);
    RunStatus->setVisible(!text.isEmpty());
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
