#pragma once
// Dialog answers for window tests, and a record of what was shown.

#include "prompts.h"

#include <QList>
#include <QStringList>
#include <QUrl>

class FakePrompts : public lumetra::Prompts {
public:
    QStringList saveAnswers;   // taken in order; empty list = cancel
    QStringList textAnswers;   // taken in order; empty list = cancel (empty text)
    QStringList errors;
    QStringList infoCaptions;
    QStringList infoTexts;
    int saveDialogs = 0;
    QStringList unsavedRunTexts;  // each question about an unsaved run
    // Answers taken in order; an empty list takes the default (Save). With
    // realUnsavedRunBox the real question box is shown instead, for a test to answer.
    QList<lumetra::UnsavedRunAnswer> unsavedRunAnswers;
    bool realUnsavedRunBox = false;
    QStringList saveFolders;  // the initial folder of each save dialog
    QStringList openAnswers;  // open dialogs, taken in order; empty list = cancel
    QStringList openFolders;  // the initial folder of each open dialog
    int openDialogs = 0;
    QStringList letGoTexts;  // each question before a run kept only in memory is let go
    // Answers taken in order; an empty list lets the run go (Discard).
    QList<lumetra::LetGoAnswer> letGoAnswers;
    QStringList confirmTexts;  // each question before something is deleted
    QList<bool> confirmAnswers;  // taken in order ("Löschen": true); an empty list deletes
    bool realConfirmBox = false;  // shows the real question box instead, for a test to answer

    QString saveFileName(QWidget*, const QString& initialFolder) override
    {
        ++saveDialogs;
        saveFolders << initialFolder;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    QString openFileName(QWidget*, const QString& initialFolder) override
    {
        ++openDialogs;
        openFolders << initialFolder;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    bool confirm(QWidget* parent, const QString& text) override
    {
        confirmTexts << text;
        if (realConfirmBox)
            return lumetra::AskToDelete(parent, text);
        return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
    }
    QStringList replaceTexts;  // each question before SAVE replaces a file holding another kept run
    QList<bool> replaceAnswers;  // taken in order ("Überschreiben": true); an empty list replaces
    bool realReplaceBox = false;  // shows the real question box instead, for a test to answer
    bool confirmReplace(QWidget* parent, const QString& text) override
    {
        replaceTexts << text;
        if (realReplaceBox)
            return lumetra::AskToReplace(parent, text);
        return replaceAnswers.isEmpty() ? true : replaceAnswers.takeFirst();
    }
    bool realTextInput = false;  // shows the real input box instead, for a test to type into
    QString textInput(QWidget* parent, const QString& caption, const QString& prompt) override
    {
        if (realTextInput)
            return lumetra::QtPrompts().textInput(parent, caption, prompt);
        return textAnswers.isEmpty() ? QString() : textAnswers.takeFirst();
    }
    void error(QWidget*, const QString& text) override { errors << text; }
    void info(QWidget*, const QString& caption, const QString& text) override
    {
        infoCaptions << caption;
        infoTexts << text;
    }
    lumetra::UnsavedRunAnswer unsavedRun(QWidget* parent, const QString& text) override
    {
        unsavedRunTexts << text;
        if (realUnsavedRunBox)
            return lumetra::AskUnsavedRun(parent, text);
        return unsavedRunAnswers.isEmpty() ? lumetra::UnsavedRunAnswer::Save : unsavedRunAnswers.takeFirst();
    }
    lumetra::LetGoAnswer letGoOfRun(QWidget*, const QString& text) override
    {
        letGoTexts << text;
        return letGoAnswers.isEmpty() ? lumetra::LetGoAnswer::Discard : letGoAnswers.takeFirst();
    }
    // Settings chosen in the trigger dialog, taken in order; an empty list cancels.
    QList<lumetra::TriggerSetting> triggerAnswers;
    QList<lumetra::TriggerSetting> triggerShown;  // what each dialog showed
    std::optional<lumetra::TriggerSetting> askTrigger(QWidget*, const lumetra::TriggerSetting& current,
                                                      const lumetra::TriggerContext&) override
    {
        triggerShown << current;
        if (triggerAnswers.isEmpty())
            return std::nullopt;
        return triggerAnswers.takeFirst();
    }
    // Names and notes chosen, taken in order; an empty list keeps what was
    // shown (as "OK" or "Weiter" unchanged), cancelLabel cancels once.
    QList<lumetra::RunLabel> labelAnswers;
    bool cancelLabel = false;
    QList<lumetra::LabelAsked> labelAsked;  // when each naming dialog came
    QList<lumetra::RunLabel> labelShown;    // what each naming dialog showed
    std::optional<lumetra::RunLabel> askRunLabel(QWidget*, const lumetra::RunLabel& current,
                                                 lumetra::LabelAsked when) override
    {
        labelAsked << when;
        labelShown << current;
        if (cancelLabel) {
            cancelLabel = false;
            return std::nullopt;
        }
        return labelAnswers.isEmpty() ? current : labelAnswers.takeFirst();
    }
    // The run view's marker dialog: answers taken in order; an empty list cancels.
    QList<lumetra::MarkerAnswer> markerAnswers;
    QList<std::optional<QString>> markerShown;  // the text each dialog showed (nothing: a new marker)
    std::optional<lumetra::MarkerAnswer> askMarker(QWidget*, int, const std::optional<QString>& current) override
    {
        markerShown << current;
        if (markerAnswers.isEmpty())
            return std::nullopt;
        return markerAnswers.takeFirst();
    }
};

class FakeUrlOpener : public lumetra::UrlOpener {
public:
    QList<QUrl> opened;
    void open(const QUrl& url) override { opened << url; }
};
