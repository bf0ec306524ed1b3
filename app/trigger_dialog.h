#pragma once
// "Trigger einstellen…": the trigger REC waits for, each field labelled so
// that a screen reader names it. Numbers are typed with the window's decimal
// separator; the level in the channel's unit as the readouts show it.

#include "trigger_setting.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace lumetra {

class TriggerDialog final : public QDialog {
    Q_OBJECT  // for tr(): its texts are translated in its own context
public:
    TriggerDialog(const TriggerSetting& current, const TriggerContext& context, QWidget* parent = nullptr);

    // What the fields say; why not, when a number does not read.
    std::optional<TriggerSetting> setting(QString* whyNot = nullptr) const;

private:
    void followChoices();

    TriggerContext context_;
    QComboBox* mode_;
    QComboBox* channel_;
    QComboBox* condition_;
    QLineEdit* level_;
    QLabel* levelUnit_;
    QSpinBox* hysteresis_;
    QSpinBox* preTrigger_;
    QLineEdit* delay_;
};

}  // namespace lumetra
