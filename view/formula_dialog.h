#pragma once
// "Rechenkanal…": the dialog in which a user names a calculated channel,
// its unit, its formula, the named constants and the points the derivative
// is smoothed over. A formula that does not read is said inside the dialog,
// which stays open; nothing else pops up.

#include "channel_quantities.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace lumetra {

class FormulaDialog : public QDialog {
    Q_OBJECT
public:
    // `tryAdd` makes the channel and returns an empty text, or says why it
    // could not; the dialog closes on the first.
    using TryAdd = std::function<QString(const CalculatedChannel&, const std::vector<NamedConstant>&)>;
    FormulaDialog(const std::vector<NamedConstant>& constants, QChar sep, TryAdd tryAdd, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* unitField() const { return unit_; }
    QLineEdit* formulaField() const { return formula_; }
    QLineEdit* constantsField() const { return constants_; }
    QSpinBox* pointsField() const { return points_; }
    QString problemText() const;

    // As "OK" does.
    void tryAccept();

private:
    void showProblem(const QString& text);

    QChar sep_;
    TryAdd tryAdd_;
    QLineEdit* name_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QLineEdit* formula_ = nullptr;
    QLineEdit* constants_ = nullptr;
    QSpinBox* points_ = nullptr;
    QLabel* problem_ = nullptr;
};

}  // namespace lumetra
