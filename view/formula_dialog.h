#pragma once
// "Rechenkanal…": the dialog in which a user names a calculated channel,
// its unit, its formula, the named constants and the points the derivative
// is smoothed over. A formula that does not read is said inside the dialog,
// which stays open; nothing else pops up. The channels already made can be
// removed there too, one at a time, at once and without a question: only
// their formulas go, never a record.

#include "channel_quantities.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace lumetra {

class FormulaDialog : public QDialog {
    Q_OBJECT
public:
    // `tryAdd` makes the channel and returns an empty text, or says why it
    // could not; the dialog closes on the first.
    using TryAdd = std::function<QString(const CalculatedChannel&, const std::vector<NamedConstant>&)>;
    FormulaDialog(const std::vector<NamedConstant>& constants, QChar sep, TryAdd tryAdd, QWidget* parent = nullptr);

    // "&Vorhandene Rechenkanäle:" with "Entfe&rnen", shown while there are
    // any: `remove` takes out the one at its index and gives the names left.
    using Remove = std::function<QStringList(int index)>;
    void offerRemoval(const QStringList& names, Remove remove);
    QComboBox* madeChoice() const { return made_; }
    QPushButton* removeButton() const { return remove_; }
    // As "Entfe&rnen" does.
    void removeChosen();
    QString removedText() const;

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
    void showMade(const QStringList& names);

    QChar sep_;
    TryAdd tryAdd_;
    QLineEdit* name_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QLineEdit* formula_ = nullptr;
    QLineEdit* constants_ = nullptr;
    QSpinBox* points_ = nullptr;
    QLabel* problem_ = nullptr;
    QWidget* madeRow_ = nullptr;
    QComboBox* made_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* removed_ = nullptr;
    Remove removeMade_;
};

}  // namespace lumetra
