/*
 * Builds the form for a run's name and note, filled with the current label, and reads the result
 * straight from the widgets. Nothing is copied on OK, so label() has to be called while the dialog
 * still exists, and the caller must check that it was accepted. The occasion passed in changes
 * only the hint and the OK button's caption.
 */
#include "run_label_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumetra {

RunLabelDialog::RunLabelDialog(const RunLabel& current, LabelAsked when, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RunLabelDialog"));
    setWindowTitle(tr("Messung benennen"));
    auto* layout = new QVBoxLayout(this);
    if (when == LabelAsked::BeforeSave) {
        auto* hint = new QLabel(tr("Name und Notiz sind freiwillig; sie bleiben bei der Messung in "
                                   "„Letzte Messungen“ und im Export, nicht in der Messdatendatei."),
                                this);
        // Without wrapping, the long hint would stretch the dialog to its full length.
        hint->setWordWrap(true);
        layout->addWidget(hint);
    }
    auto* form = new QFormLayout;
    name_ = new QLineEdit(current.name, this);
    name_->setObjectName(QStringLiteral("RunNameEdit"));
    name_->setAccessibleName(tr("Name der Messung"));
    note_ = new QPlainTextEdit(current.note, this);
    note_->setObjectName(QStringLiteral("RunNoteEdit"));
    note_->setAccessibleName(tr("Notiz zur Messung"));
    // Otherwise Tab would insert a tab character and keyboard users could not leave the note with
    // it.
    note_->setTabChangesFocus(true);
    auto* nameLabel = new QLabel(tr("&Name:"), this);
    // The shortcut marked by & in a label works only through its buddy, which receives the focus.
    nameLabel->setBuddy(name_);
    auto* noteLabel = new QLabel(tr("N&otiz:"), this);
    noteLabel->setBuddy(note_);
    form->addRow(nameLabel, name_);
    form->addRow(noteLabel, note_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the caption changes; the button keeps its accept role and still triggers accepted.
    if (when == LabelAsked::BeforeSave)
        buttons->button(QDialogButtonBox::Ok)->setText(tr("&Weiter"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    name_->setFocus();
}

RunLabel RunLabelDialog::label() const
{
    // The texts are returned as typed, without trimming.
    return RunLabel{name_->text(), note_->toPlainText()};
}

}  // namespace lumetra
