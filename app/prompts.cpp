#include "prompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace lumetra {

QString QtPrompts::saveFileName(QWidget* parent, const QString& initialFolder)
{
    // No filter and no default extension: the name is used as the user gives it.
    return QFileDialog::getSaveFileName(parent, QString(), initialFolder);
}

QString QtPrompts::textInput(QWidget* parent, const QString& caption, const QString& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), &ok);
    return ok ? text : QString();
}

void QtPrompts::error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QStringLiteral("Lumetra"), text);
}

void QtPrompts::info(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

UnsavedRunAnswer QtPrompts::unsavedRun(QWidget* parent, const QString& text)
{
    return AskUnsavedRun(parent, text);
}

UnsavedRunAnswer AskUnsavedRun(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Lumetra"), text,
                    QMessageBox::Save | QMessageBox::Discard, parent);
    box.setObjectName(QStringLiteral("UnsavedRunBox"));
    box.setDefaultButton(QMessageBox::Save);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Discard) ? UnsavedRunAnswer::Discard
                                                                   : UnsavedRunAnswer::Save;
}

void DesktopUrlOpener::open(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

}  // namespace lumetra
