/*
 * Shows the modal dialogs behind the Prompts interface. The QtPrompts methods pass the questions
 * with worded buttons on to free Ask functions, which can also be called without a QtPrompts.
 * Those build a message box on the stack, set its default and escape buttons, block in exec() and
 * then turn the clicked button into an answer. The editing dialogs return nothing when cancelled,
 * so a caller can tell that from an accepted but empty entry.
 */
#include "prompts.h"

#include "journal_notes.h"
#include "trigger_dialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace lumetra {

// The captions are translated at each call rather than stored, so a box opened after a change of
// language gets the new wording.
QString SaveRunCaption()
{
    return QCoreApplication::translate("Prompts", "Speichern…");
}
// The delete, replace and let-go boxes all use this caption, so a change here shows in all three.
QString KeepRunCaption()
{
    return QCoreApplication::translate("Prompts", "Abbrechen");
}
QString LaterCaption()
{
    return QCoreApplication::translate("Prompts", "Später");
}
QString DiscardCaption()
{
    return QCoreApplication::translate("Prompts", "Verwerfen");
}
QString DeleteCaption()
{
    return QCoreApplication::translate("Prompts", "Löschen");
}

QString ReplaceCaption()
{
    return QCoreApplication::translate("Prompts", "Überschreiben");
}

QString QtPrompts::saveFileName(QWidget* parent, const QString& initialFolder)
{
    // No filter and no default extension: the name is used as the user gives it.
    return QFileDialog::getSaveFileName(parent, QString(), initialFolder);
}

QString QtPrompts::openFileName(QWidget* parent, const QString& initialFolder)
{
    return QFileDialog::getOpenFileName(parent, QString(), initialFolder);
}

bool QtPrompts::confirm(QWidget* parent, const QString& text)
{
    return AskToDelete(parent, text);
}

bool AskToDelete(QWidget* parent, const QString& text)
{
    // Buttons that say what they do: a yes or no to a question about
    // deleting is easily given the wrong way round.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Lumetra"), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("DeleteBox"));
    QPushButton* remove = box.addButton(DeleteCaption(), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(KeepRunCaption(), QMessageBox::RejectRole);
    // Return and Escape both lead to keeping. Without an explicit default, QMessageBox would
    // choose a button by itself, possibly the destructive one.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    // With custom buttons the value of exec() is opaque, so the answer comes from comparing button
    // pointers.
    return box.clickedButton() == remove;
}

bool QtPrompts::confirmReplace(QWidget* parent, const QString& text)
{
    return AskToReplace(parent, text);
}

bool AskToReplace(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Lumetra"), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ReplaceBox"));
    QPushButton* replace = box.addButton(ReplaceCaption(), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(KeepRunCaption(), QMessageBox::RejectRole);
    // As in AskToDelete(), Return and Escape both take the harmless way, and the file is left
    // alone.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

QString QtPrompts::textInput(QWidget* parent, const QString& caption, const QString& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), &ok);
    // Pressing OK on an empty field also gives an empty text, so a caller cannot tell it from
    // Cancel.
    return ok ? text : QString();
}

void QtPrompts::error(QWidget* parent, const QString& text)
{
    // Blocks until the user closes it; askTrigger() relies on that before it shows its dialog
    // again.
    QMessageBox::critical(parent, QStringLiteral("Lumetra"), text);
}

void QtPrompts::info(QWidget* parent, const QString& caption, const QString& text)
{
    // Built by hand because QMessageBox::information() would bring its own icon.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

UnsavedRunAnswer QtPrompts::unsavedRun(QWidget* parent, const QString& text)
{
    return AskUnsavedRun(parent, text);
}

UnsavedRunAnswer AskUnsavedRun(QWidget* parent, const QString& text)
{
    // Captions of our own: the desktop's standard buttons are worded
    // differently from one desktop to the next.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Lumetra"), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("UnsavedRunBox"));
    QPushButton* save = box.addButton(SaveRunCaption(), QMessageBox::AcceptRole);
    QPushButton* later = box.addButton(LaterCaption(), QMessageBox::RejectRole);
    QPushButton* discard = box.addButton(DiscardCaption(), QMessageBox::DestructiveRole);
    box.setDefaultButton(save);
    box.setEscapeButton(later);
    box.exec();
    // Later is what remains when neither of the other buttons was clicked, so no unexpected way of
    // closing the box can discard the run.
    if (box.clickedButton() == discard)
        return UnsavedRunAnswer::Discard;
    if (box.clickedButton() == save)
        return UnsavedRunAnswer::Save;
    return UnsavedRunAnswer::Later;
}

LetGoAnswer QtPrompts::letGoOfRun(QWidget* parent, const QString& text)
{
    return AskLetGoOfRun(parent, text);
}

std::optional<RunLabel> QtPrompts::askRunLabel(QWidget* parent, const RunLabel& current, LabelAsked when)
{
    RunLabelDialog dialog(current, when, parent);
    // Accepting with both fields empty returns a label with empty texts, not nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.label();
}

std::optional<MarkerAnswer> QtPrompts::askMarker(QWidget* parent, int record, const std::optional<QString>& current)
{
    // The dialog lives on the stack and owns the widgets created below, so they go with it on
    // every return.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("MarkerDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("Prompts", "Markierung bei Datensatz %1").arg(record));
    auto* layout = new QFormLayout(&dialog);
    auto* text = new QLineEdit(current.value_or(QString()), &dialog);
    // This also cuts a current text that is longer than the limit.
    text->setMaxLength(MarkerTextMaxLength);
    auto* label = new QLabel(QCoreApplication::translate("Prompts", "&Text:"), &dialog);
    label->setBuddy(text);
    layout->addRow(label, text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    bool remove = false;
    // Removal is offered whenever a marker exists, even one whose text is empty. The box's
    // accepted and rejected signals do not fire for a destructive button, so it needs its own
    // connection.
    if (current) {
        QPushButton* drop = buttons->addButton(QCoreApplication::translate("Prompts", "Markierung &löschen"),
                                               QDialogButtonBox::DestructiveRole);
        // Capturing by reference works because the button can be clicked only while exec() runs,
        // when these locals still exist. Calling accept() sends removal down the same path as OK.
        QObject::connect(drop, &QPushButton::clicked, &dialog, [&] {
            remove = true;
            dialog.accept();
        });
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // On removal the text still holds whatever the field contained, so the remove flag has to be
    // looked at first.
    return MarkerAnswer{text->text(), remove};
}

std::optional<TriggerSetting> QtPrompts::askTrigger(QWidget* parent, const TriggerSetting& current,
                                                    const TriggerContext& context)
{
    TriggerDialog dialog(current, context, parent);
    // A setting the dialog turns down is explained in an error box, then the same dialog object is
    // shown again instead of a new one built from the current setting. The loop ends with a valid
    // setting or with Cancel.
    while (dialog.exec() == QDialog::Accepted) {
        QString whyNot;
        if (std::optional<TriggerSetting> chosen = dialog.setting(&whyNot))
            return chosen;
        error(parent, whyNot);
    }
    return std::nullopt;
}

LetGoAnswer AskLetGoOfRun(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Lumetra"), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("LetGoOfRunBox"));
    QPushButton* save = box.addButton(SaveRunCaption(), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(DiscardCaption(), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(KeepRunCaption(), QMessageBox::RejectRole);
    // Neither quick key loses data: Return saves and Escape keeps the run.
    box.setDefaultButton(save);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == save)
        return LetGoAnswer::Save;
    if (box.clickedButton() == discard)
        return LetGoAnswer::Discard;
    // Reached for the keep button and for any close without a clicked button, so the run is let go
    // only on an explicit answer.
    return LetGoAnswer::Keep;
}

void DesktopUrlOpener::open(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

}  // namespace lumetra
