#pragma once
// The dialogs the handlers need, behind an interface so window tests can answer them.

#include <QString>
#include <QUrl>

class QWidget;

namespace lumetra {

// The answers to the question about a run an earlier start left unsaved.
enum class UnsavedRunAnswer { Save, Discard };

class Prompts {
public:
    virtual ~Prompts() = default;
    // Save dialog; asks before an existing file is replaced. Empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& initialFolder) = 0;
    // Input box with an empty default; Cancel yields the empty text.
    virtual QString textInput(QWidget* parent, const QString& caption, const QString& prompt) = 0;
    // The error report: a message box with the error's text.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A message box with only OK and no icon.
    virtual void info(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The question about an unsaved run: Save (the default button) or Discard.
    virtual UnsavedRunAnswer unsavedRun(QWidget* parent, const QString& text) = 0;
};

// The real question box for unsavedRun: question icon, Save as the default
// button (Return saves), Discard; it cannot be closed without an answer.
UnsavedRunAnswer AskUnsavedRun(QWidget* parent, const QString& text);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;  // result ignored
};

class QtPrompts final : public Prompts {
public:
    QString saveFileName(QWidget* parent, const QString& initialFolder) override;
    QString textInput(QWidget* parent, const QString& caption, const QString& prompt) override;
    void error(QWidget* parent, const QString& text) override;
    void info(QWidget* parent, const QString& caption, const QString& text) override;
    UnsavedRunAnswer unsavedRun(QWidget* parent, const QString& text) override;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

}  // namespace lumetra
