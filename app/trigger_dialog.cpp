/*
 * Turns a TriggerSetting into editable fields and reads the fields back as a new one. The
 * constructor fills the widgets, then followChoices() matches the enabled state and the unit label
 * to the mode and channel, at first and after each change of either. OK and Cancel only close the
 * dialog; setting() does the parsing and reports a number that does not read. Combo box positions
 * stand for values, so the order of the entries and the index tests in setting() belong together.
 */
#include "trigger_dialog.h"

#include "number_format.h"
#include "threshold.h"
#include "trigger_level.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace lumetra {

namespace {

QString UnitSuffix(Unit unit)
{
    return unit == Unit::Volt ? QStringLiteral("V") : QStringLiteral("°C");
}

// With ',' as separator 2.5 goes "2,500" to "2,5", and 10 goes "10,000" to "10," to "10".
QString NumberText(double value, QChar sep)
{
    // As typed: no more decimals than the value needs (up to three).
    QString text = FormatFixed(value, 3, sep);
    // Zeros go only while a separator is left, so the zeros of a whole number such as 100 stay.
    while (text.contains(sep) && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(sep))
        text.chop(1);
    return text;
}

}  // namespace

TriggerDialog::TriggerDialog(const TriggerSetting& current, const TriggerContext& context, QWidget* parent)
    : QDialog(parent), context_(context)
{
    setWindowTitle(tr("Trigger einstellen"));
    setObjectName(QStringLiteral("TriggerDialog"));
    auto* form = new QFormLayout;

    mode_ = new QComboBox(this);
    mode_->addItems({tr("Aus"), tr("An")});
    mode_->setCurrentIndex(current.on ? 1 : 0);
    form->addRow(tr("&Trigger:"), mode_);

    channel_ = new QComboBox(this);
    channel_->addItems({QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("CH3"), QStringLiteral("CH4")});
    // Channels count from 1, entries from 0; a channel outside 1 to 4 selects the nearest end
    // rather than no entry.
    channel_->setCurrentIndex(std::clamp(current.channel, 1, 4) - 1);
    form->addRow(tr("&Kanal:"), channel_);

    condition_ = new QComboBox(this);
    condition_->addItems({tr("steigt über"), tr("fällt unter")});
    condition_->setCurrentIndex(current.condition == TriggerCondition::RisesAbove ? 0 : 1);
    form->addRow(tr("&Bedingung:"), condition_);

    level_ = new QLineEdit(NumberText(current.level, context.decimalSeparator), this);
    levelUnit_ = new QLabel(this);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(level_);
    levelRow->addWidget(levelUnit_);
    auto* levelLabel = new QLabel(tr("&Schwelle:"), this);
    // A row made from a layout gets no buddy by itself; without this the label's shortcut would
    // not reach the field.
    levelLabel->setBuddy(level_);
    form->addRow(levelLabel, levelRow);

    hysteresis_ = new QSpinBox(this);
    // The range comes before the value, because a spin box cuts a value to the range it has at
    // that moment.
    hysteresis_->setRange(0, MaxHysteresisSteps);
    hysteresis_->setValue(current.hysteresisSteps);
    form->addRow(tr("&Hysterese [Stufen]:"), hysteresis_);

    preTrigger_ = new QSpinBox(this);
    // 500 records allow 0 to 499; a count of 0 or 1 leaves only 0.
    preTrigger_->setRange(0, std::max(context.recordCount - 1, 0));
    preTrigger_->setValue(current.preTriggerRecords);
    form->addRow(tr("&Vortrigger [Datensätze]:"), preTrigger_);

    delay_ = new QLineEdit(NumberText(current.delaySeconds, context.decimalSeparator), this);
    form->addRow(tr("Ver&zögerung [s]:"), delay_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setLayout(form);

    connect(mode_, &QComboBox::currentIndexChanged, this, [this] { followChoices(); });
    connect(channel_, &QComboBox::currentIndexChanged, this, [this] { followChoices(); });
    // The initial values were set before the connections existed, so the first update is made by
    // hand.
    followChoices();
}

void TriggerDialog::followChoices()
{
    const bool on = mode_->currentIndex() == 1;
    // The mode box is not in this list: it has to stay usable to switch the trigger on again.
    for (QWidget* w : std::initializer_list<QWidget*>{channel_, condition_, level_, hysteresis_, preTrigger_, delay_})
        w->setEnabled(on);
    const QString unit = UnitSuffix(ShownUnitOfChannel(channel_->currentIndex() + 1, context_.unitMenu));
    levelUnit_->setText(unit);
    level_->setAccessibleName(tr("Schwelle in %1").arg(unit));
}

std::optional<TriggerSetting> TriggerDialog::setting(QString* whyNot) const
{
    TriggerSetting s;
    s.on = mode_->currentIndex() == 1;
    s.channel = channel_->currentIndex() + 1;
    s.condition = condition_->currentIndex() == 0 ? TriggerCondition::RisesAbove : TriggerCondition::FallsBelow;
    s.hysteresisSteps = hysteresis_->value();
    s.preTriggerRecords = preTrigger_->value();
    const Parsed<double> level = ParseThreshold(level_->text(), context_.decimalSeparator);
    const Parsed<double> delay = ParseThreshold(delay_->text(), context_.decimalSeparator);
    // An unreadable number matters only while the trigger is on; if both fail, the level is the
    // one named.
    if (s.on && (!bool(level) || !bool(delay))) {
        if (whyNot)
            *whyNot = !bool(level) ? tr("Die Schwelle „%1“ ist keine Zahl.").arg(level_->text())
                                  : tr("Die Verzögerung „%1“ ist keine Zahl.").arg(delay_->text());
        return std::nullopt;
    }
    // A failed parse gets here only with the trigger off. It becomes 0.0, as value() would throw
    // on it.
    s.level = bool(level) ? level.value() : 0.0;
    s.delaySeconds = bool(delay) ? delay.value() : 0.0;
    return s;
}

}  // namespace lumetra
