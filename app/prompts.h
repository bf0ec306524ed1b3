#pragma once
// The dialogs the handlers need, behind an interface so window tests can answer them.

#include "run.h"
#include "run_label_dialog.h"
#include "trigger_setting.h"

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace lumetra {

// The answers to the question about a run an earlier start left unsaved.
// Later keeps it among the kept runs without asking again.
enum class UnsavedRunAnswer { Save, Later, Discard };

// The answers to the question before a run kept only in memory is let go:
// save it first, let it go, or keep it on screen (the button is not acted on).
enum class LetGoAnswer { Save, Discard, Keep };

// What the user chose for the marker at a record: its text, or that it goes.
struct MarkerAnswer {
    QString text;
    bool remove = false;
};

// The question boxes' own captions, in the language in force.
QString SaveRunCaption();    // "Speichern…"
QString KeepRunCaption();    // "Abbrechen"
QString LaterCaption();      // "Später"
QString DiscardCaption();    // "Verwerfen"
QString DeleteCaption();     // "Löschen"
QString ReplaceCaption();    // "Überschreiben"

class Prompts {
public:
    virtual ~Prompts() = default;
    // Save dialog; asks before an existing file is replaced. Empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& initialFolder) = 0;
    // Open dialog for an existing file. Empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& initialFolder) = 0;
    // The question before something is deleted: "Löschen" or "Abbrechen"
    // (the default, also Escape); true for "Löschen".
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // Before SAVE replaces a file that holds another kept run (after the save
    // dialog's own question): "Überschreiben" or "Abbrechen" (the default,
    // also Escape); true for "Überschreiben".
    virtual bool confirmReplace(QWidget* parent, const QString& text) = 0;
    // Input box with an empty default; Cancel yields the empty text.
    virtual QString textInput(QWidget* parent, const QString& caption, const QString& prompt) = 0;
    // The error report: a message box with the error's text.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A message box with only OK and no icon.
    virtual void info(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The question about an unsaved run: Save (the default button), Later or Discard.
    virtual UnsavedRunAnswer unsavedRun(QWidget* parent, const QString& text) = 0;
    // Before an unsaved run kept only in memory is let go: Save (the
    // default), Discard or Keep (Escape).
    virtual LetGoAnswer letGoOfRun(QWidget* parent, const QString& text) = 0;
    // "Trigger einstellen": the setting the user chose, nothing when cancelled.
    virtual std::optional<TriggerSetting> askTrigger(QWidget* parent, const TriggerSetting& current,
                                                     const TriggerContext& context) = 0;
    // "Messung benennen": the name and note chosen, nothing when cancelled.
    virtual std::optional<RunLabel> askRunLabel(QWidget* parent, const RunLabel& current, LabelAsked when) = 0;
    // The run view's "Markierung…" at `record`: a text for a new marker, or
    // the existing one's text changed or the marker removed ("Löschen");
    // nothing when cancelled.
    virtual std::optional<MarkerAnswer> askMarker(QWidget* parent, int record, const std::optional<QString>& current) = 0;
};

// The real question box for unsavedRun, with Lumetra's own captions
// ("Speichern…" the default, so Return saves; "Später", which Escape and
// the close box answer; "Verwerfen").
UnsavedRunAnswer AskUnsavedRun(QWidget* parent, const QString& text);

// The real question box for confirm ("Löschen", "Abbrechen" the default,
// which Escape and the close box answer); true for "Löschen".
bool AskToDelete(QWidget* parent, const QString& text);
// The real box for confirmReplace.
bool AskToReplace(QWidget* parent, const QString& text);

// The real question box for letGoOfRun ("Speichern…" the default,
// "Verwerfen", "Abbrechen", which Escape and the close box answer).
LetGoAnswer AskLetGoOfRun(QWidget* parent, const QString& text);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;  // result ignored
};

class QtPrompts final : public Prompts {
public:
    QString saveFileName(QWidget* parent, const QString& initialFolder) override;
    QString openFileName(QWidget* parent, const QString& initialFolder) override;
    bool confirm(QWidget* parent, const QString& text) override;
    bool confirmReplace(QWidget* parent, const QString& text) override;
    QString textInput(QWidget* parent, const QString& caption, const QString& prompt) override;
    void error(QWidget* parent, const QString& text) override;
    void info(QWidget* parent, const QString& caption, const QString& text) override;
    UnsavedRunAnswer unsavedRun(QWidget* parent, const QString& text) override;
    LetGoAnswer letGoOfRun(QWidget* parent, const QString& text) override;
    std::optional<TriggerSetting> askTrigger(QWidget* parent, const TriggerSetting& current,
                                             const TriggerContext& context) override;
    std::optional<RunLabel> askRunLabel(QWidget* parent, const RunLabel& current, LabelAsked when) override;
    std::optional<MarkerAnswer> askMarker(QWidget* parent, int record, const std::optional<QString>& current) override;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

}  // namespace lumetra
