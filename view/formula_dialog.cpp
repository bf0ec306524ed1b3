/*
 * Collects a calculated channel from the form's fields and hands it to the caller's function,
 * which either makes the channel or returns a sentence about what is wrong. The dialog accepts
 * only on an empty answer; otherwise the sentence appears in a label below the form and the focus
 * goes to the field concerned. Removing channels works through a second function, set by
 * offerRemoval, which returns the names that are left, and the choice is filled anew from them.
 */
#include "formula_dialog.h"

#include "quantity_texts.h"
#include "readout_label.h"
#include "series_calculus.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace lumetra {

namespace {

QLineEdit* Field(QWidget* parent, const QString& objectName, const QString& accessibleName)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAccessibleName(accessibleName);
    return field;
}

}  // namespace

// tryAdd must hold a function, as tryAccept calls it without asking. The separator is kept as
// well, so that the constants are read back with the same one they are written with here.
FormulaDialog::FormulaDialog(const std::vector<NamedConstant>& constants, QChar sep, TryAdd tryAdd, QWidget* parent)
    : QDialog(parent), sep_(sep), tryAdd_(std::move(tryAdd))
{
    setObjectName(QStringLiteral("FormulaDialog"));
    setWindowTitle(tr("Rechenkanal"));
    name_ = Field(this, QStringLiteral("FormulaName"), tr("Name"));
    unit_ = Field(this, QStringLiteral("FormulaUnit"), tr("Einheit"));
    formula_ = Field(this, QStringLiteral("Formula"), tr("Formel"));
    formula_->setToolTip(tr("Über CH1 bis CH4 (umgerechnet), t in s und die Konstanten; +, −, *, /, ^, sqrt, "
                            "exp, ln, log10, sin, cos, abs, min, max, ableitung(…), integral(…). "
                            "Dezimalzahlen in der Formel mit Punkt."));
    constants_ = Field(this, QStringLiteral("FormulaConstants"), tr("Konstanten"));
    constants_->setText(ConstantsText(constants, sep));
    constants_->setPlaceholderText(tr("z. B. R = 100; C = 0%147").arg(sep));
    points_ = new QSpinBox(this);
    points_->setObjectName(QStringLiteral("DerivativePoints"));
    points_->setAccessibleName(tr("Punkte der Ableitung"));
    points_->setRange(MinFitPoints, MaxFitPoints);
    points_->setSingleStep(2);
    // The default comes from a fresh CalculatedChannel, so the dialog needs no number of its own.
    points_->setValue(CalculatedChannel{}.derivativePoints);

    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), name_);
    form->addRow(tr("&Einheit:"), unit_);
    form->addRow(tr("&Formel:"), formula_);
    form->addRow(tr("&Konstanten:"), constants_);
    form->addRow(tr("&Punkte der Ableitung:"), points_);

    problem_ = ReadoutLabel(this, QStringLiteral("FormulaProblem"), tr("Fehler in der Formel"));
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->setVisible(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Not Alt+A: Qt's own German "&Abbrechen" has it.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("An&legen"));
    // Not connected to accept(): tryAccept closes the dialog itself once the channel is made.
    connect(buttons, &QDialogButtonBox::accepted, this, &FormulaDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The channels made before, to take one out.
    madeRow_ = new QWidget(this);
    auto* madeLayout = new QHBoxLayout(madeRow_);
    madeLayout->setContentsMargins(0, 0, 0, 0);
    auto* madeLabel = new QLabel(tr("&Vorhandene Rechenkanäle:"), madeRow_);
    made_ = new QComboBox(madeRow_);
    made_->setObjectName(QStringLiteral("MadeChannels"));
    made_->setAccessibleName(tr("Vorhandene Rechenkanäle"));
    // QFormLayout ties its labels to their fields by itself; in this plain row the label's Alt key
    // needs the buddy set by hand.
    madeLabel->setBuddy(made_);
    remove_ = new QPushButton(tr("Entfe&rnen"), madeRow_);
    remove_->setObjectName(QStringLiteral("RemoveChannel"));
    remove_->setToolTip(tr("Den gewählten Rechenkanal aus der Ansicht und der Messung nehmen; die Messwerte bleiben"));
    // Push buttons in a dialog are auto-default, so Enter with the focus on this one would remove
    // a channel.
    remove_->setAutoDefault(false);
    connect(remove_, &QPushButton::clicked, this, &FormulaDialog::removeChosen);
    madeLayout->addWidget(madeLabel);
    madeLayout->addWidget(made_, 1);
    madeLayout->addWidget(remove_);
    madeRow_->setVisible(false);
    removed_ = ReadoutLabel(this, QStringLiteral("RemovedNote"), tr("Entfernt"));
    removed_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(madeRow_);
    layout->addWidget(removed_);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    setMinimumWidth(520);
}

void FormulaDialog::offerRemoval(const QStringList& names, Remove remove)
{
    removeMade_ = std::move(remove);
    showMade(names);
}

void FormulaDialog::showMade(const QStringList& names)
{
    // Read before clear(), which sets the index back to -1.
    const int was = made_->currentIndex();
    made_->clear();
    made_->addItems(names);
    made_->setCurrentIndex(std::clamp(was, 0, static_cast<int>(names.size()) - 1));
    // Without a function to remove with, the row stays hidden even if there are names.
    madeRow_->setVisible(!names.isEmpty() && removeMade_);
}

void FormulaDialog::removeChosen()
{
    const int index = made_->currentIndex();
    if (!removeMade_ || index < 0)
        return;
    // Taken before showMade fills the choice anew, after which the current text is no longer the
    // removed channel's.
    const QString name = made_->currentText();
    const QStringList left = removeMade_(index);
    showMade(left);
    // Said in the dialog, under the choice; the focus stays in the dialog.
    SetReadoutText(removed_, tr("Rechenkanal %1 entfernt.").arg(name));
    removed_->setVisible(true);
    if (left.isEmpty())
        formula_->setFocus();
}

QString FormulaDialog::removedText() const
{
    // isHidden rather than isVisible, which is false for every child while the dialog itself is
    // not on screen; so the text can also be read then.
    return removed_->isHidden() ? QString() : removed_->text();
}

QString FormulaDialog::problemText() const
{
    return problem_->isHidden() ? QString() : problem_->text();
}

void FormulaDialog::showProblem(const QString& text)
{
    SetReadoutText(problem_, text);
    problem_->setVisible(!text.isEmpty());
}

// Checks the constants, then the name, then the formula and stops at the first problem, so one
// sentence is shown at a time. tryAdd_ runs last, because a success there has already made the
// channel.
void FormulaDialog::tryAccept()
{
    QString problem;
    const std::vector<NamedConstant> constants = ParseConstants(constants_->text(), sep_, &problem);
    if (!problem.isEmpty()) {
        showProblem(problem);
        constants_->setFocus();
        return;
    }
    CalculatedChannel channel;
    channel.name = name_->text().trimmed();
    channel.unit = unit_->text().trimmed();
    // Not trimmed, unlike name and unit: a position counted in it then matches the text in the
    // field.
    channel.formula = formula_->text();
    channel.derivativePoints = points_->value();
    if (channel.name.isEmpty()) {
        showProblem(tr("Bitte dem Rechenkanal einen Namen geben."));
        name_->setFocus();
        return;
    }
    problem = tryAdd_(channel, constants);
    if (!problem.isEmpty()) {
        showProblem(problem);
        formula_->setFocus();
        return;
    }
    showProblem({});
    accept();
}

}  // namespace lumetra
