// Names, notes and markers: "Messung &benennen…" in "&Datei", the naming
// asked before SAVE for a run without a name, and "&Markierung" (or the key
// M) while a run records, with a text typed afterwards in the line that
// opens over the status line. The capture goes on meanwhile: a marker is a
// value the engine writes into its run and journal at once.
#include "form1.h"

#include "journal_notes.h"
#include "run_view_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

using namespace lumetra;

void TForm1::buildNotesControls()
{
    NameRunItem = new QAction(tr("Messung &benennen…"), this);
    NameRunItem->setObjectName(QStringLiteral("NameRunItem"));
    NameRunItem->setEnabled(false);
    MenuItem1->insertAction(MenuItem5, NameRunItem);
    connect(NameRunItem, &QAction::triggered, this, &TForm1::NameRunItemClick);
    connect(MenuItem1, &QMenu::aboutToShow, this, [this] { NameRunItem->setEnabled(engine_->canLabelShownRun()); });

    // Between STOP and SAVE, below them: room the run panel leaves free.
    MarkerButton = new QPushButton(tr("&Markierung"), Panel1);
    MarkerButton->setObjectName(QStringLiteral("MarkerButton"));
    MarkerButton->setGeometry(109, 45, 160, 18);
    MarkerButton->setFocusPolicy(Qt::NoFocus);  // the capture keeps the keyboard where it was
    MarkerButton->setToolTip(tr("Markiert den neuesten Datensatz der laufenden Messung (Taste M)"));
    MarkerButton->setEnabled(false);
    connect(MarkerButton, &QPushButton::clicked, this, &TForm1::MarkerButtonClick);
    auto* key = new QShortcut(QKeySequence(Qt::Key_M), this);
    connect(key, &QShortcut::activated, this, &TForm1::MarkerButtonClick);

    MarkerTextBar = new QWidget(central);
    MarkerTextBar->setObjectName(QStringLiteral("MarkerTextBar"));
    MarkerTextBar->setGeometry(408, 514, 532, 27);
    MarkerTextBar->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(MarkerTextBar);
    row->setContentsMargins(0, 1, 4, 1);
    MarkerTextLabel = new QLabel(MarkerTextBar);
    MarkerTextLabel->setObjectName(QStringLiteral("MarkerTextLabel"));
    MarkerTextEdit = new QLineEdit(MarkerTextBar);
    MarkerTextEdit->setObjectName(QStringLiteral("MarkerTextEdit"));
    MarkerTextEdit->setMaxLength(MarkerTextMaxLength);
    MarkerTextEdit->setPlaceholderText(tr("Text (freiwillig), Eingabe übernimmt"));
    MarkerTextLabel->setBuddy(MarkerTextEdit);
    row->addWidget(MarkerTextLabel);
    row->addWidget(MarkerTextEdit, 1);
    MarkerTextBar->hide();
    connect(MarkerTextEdit, &QLineEdit::returnPressed, this, &TForm1::commitMarkerText);
    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), MarkerTextEdit);
    leave->setContext(Qt::WidgetShortcut);
    connect(leave, &QShortcut::activated, this, &TForm1::closeMarkerText);
}

void TForm1::NameRunItemClick()
{
    if (!engine_->canLabelShownRun())
        return;
    const std::optional<RunLabel> label =
        seams_.prompts->askRunLabel(this, state().CurrentRun.label(), LabelAsked::Rename);
    if (!label)
        return;
    const Outcome named = engine_->labelShownRun(*label);
    if (!named.ok())
        reportError(named.why());
}

bool TForm1::askLabelBeforeSave()
{
    const Run& run = state().CurrentRun;
    // Once a run: a second SAVE (to a USB stick) goes straight to its dialog.
    if (!run.label().name.isEmpty() || labelOfferedFor_ == run.startedMsUtc())
        return true;
    const std::optional<RunLabel> label = seams_.prompts->askRunLabel(this, run.label(), LabelAsked::BeforeSave);
    if (!label)
        return false;
    labelOfferedFor_ = run.startedMsUtc();
    if (*label == state().CurrentRun.label())
        return true;
    const Outcome named = engine_->labelShownRun(*label);
    if (!named.ok())
        reportError(named.why());
    return true;
}

void TForm1::MarkerButtonClick()
{
    // A text typed for the marker before goes with it first.
    commitMarkerText();
    const std::optional<int> record = engine_->markNewestRecord();
    if (!record)
        return;
    markerTextRecord_ = *record;
    markerTextRun_ = state().CurrentRun.startedMsUtc();
    MarkerTextLabel->setText(tr("Markierung bei Datensatz %1:").arg(*record));
    MarkerTextEdit->clear();
    MarkerTextBar->show();
    MarkerTextBar->raise();
    MarkerTextEdit->setFocus();
}

void TForm1::commitMarkerText()
{
    if (markerTextRecord_ > 0 && !MarkerTextEdit->text().trimmed().isEmpty()
        && state().CurrentRun.startedMsUtc() == markerTextRun_) {
        const Outcome kept = engine_->setMarker(RunMarker{markerTextRecord_, MarkerTextEdit->text()});
        if (!kept.ok())
            reportError(kept.why());
    }
    closeMarkerText();
}

void TForm1::closeMarkerText()
{
    markerTextRecord_ = 0;
    MarkerTextEdit->clear();
    MarkerTextBar->hide();
}

void TForm1::addNoteSeams(ViewSeams& seams)
{
    const qint64 shown = state().CurrentRun.startedMsUtc();
    // The view's run is the window's run on screen while both were taken at the same moment.
    auto stillShown = [this, shown] {
        if (engine_->canLabelShownRun() && state().CurrentRun.startedMsUtc() == shown)
            return true;
        reportError(tr("Die Messung dieser Ansicht ist im Hauptfenster nicht mehr angezeigt; "
                       "öffnen Sie sie dort wieder, um sie zu ändern."));
        return false;
    };
    seams.nameRun = [this, stillShown](QWidget* parent, const RunLabel& current) -> std::optional<RunLabel> {
        if (!stillShown())
            return std::nullopt;
        const std::optional<RunLabel> label = seams_.prompts->askRunLabel(parent, current, LabelAsked::Rename);
        if (!label)
            return std::nullopt;
        const Outcome named = engine_->labelShownRun(*label);
        if (!named.ok()) {
            reportError(named.why());
            return std::nullopt;
        }
        return state().CurrentRun.label();
    };
    seams.editMarker = [this, stillShown](QWidget* parent, int record) -> std::optional<std::vector<RunMarker>> {
        if (!stillShown())
            return std::nullopt;
        std::optional<QString> current;
        for (const RunMarker& marker : state().CurrentRun.markers())
            if (marker.record == record)
                current = marker.text;
        const std::optional<MarkerAnswer> answer = seams_.prompts->askMarker(parent, record, current);
        if (!answer)
            return std::nullopt;
        const Outcome changed = answer->remove ? engine_->removeMarker(record)
                                               : engine_->setMarker(RunMarker{record, answer->text});
        if (!changed.ok()) {
            reportError(changed.why());
            return std::nullopt;
        }
        return state().CurrentRun.markers();
    };
}
