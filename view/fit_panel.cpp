/*
 * Lets the user pick the model, channel and run of a fit and shows its outcome as text, without
 * calculating anything itself. Picking an entry or pressing the recalculate button triggers
 * fitAsked; model(), channel() and runIndex() then give the choices, and showResult() takes the
 * finished text. The combo boxes hold the choices as positions, so the order of their entries
 * matters.
 */
#include "fit_panel.h"

#include "view_texts.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lumetra {

namespace {
constexpr int RunChoiceCharacters = 18;
}  // namespace

FitPanel::FitPanel(QWidget* parent) : QGroupBox(tr("Anpassung"), parent)
{
    setObjectName(QStringLiteral("FitPanel"));

    model_ = new QComboBox(this);
    model_->setObjectName(QStringLiteral("FitModel"));
    model_->setAccessibleName(tr("Modell der Anpassung"));
    // Filled in the order of FitModels, because model() uses the box's index to look the model up
    // there.
    for (FitModel m : FitModels)
        model_->addItem(FitModelName(m));
    auto* modelLabel = new QLabel(tr("&Modell:"), this);
    modelLabel->setBuddy(model_);

    channel_ = new QComboBox(this);
    channel_->setObjectName(QStringLiteral("FitChannel"));
    channel_->setAccessibleName(tr("Kanal der Anpassung"));
    for (int c = 0; c < 4; ++c)
        channel_->addItem(ChannelTitle(c));
    auto* channelLabel = new QLabel(tr("&Kanal:"), this);
    channelLabel->setBuddy(channel_);

    run_ = new QComboBox(this);
    run_->setObjectName(QStringLiteral("FitRun"));
    run_->setAccessibleName(tr("Messung der Anpassung"));
    runLabel_ = new QLabel(tr("Mess&ung:"), this);
    runLabel_->setBuddy(run_);
    // The runs' captions are long: the box shows what fits, its list all.
    run_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // This length, not the longest caption, sets the preferred width; the stretch factor given in
    // the layout lets the box grow beyond it.
    run_->setMinimumContentsLength(RunChoiceCharacters);
    // Hidden until setRuns() brings more than one name, as a single run leaves nothing to choose.
    run_->setVisible(false);
    runLabel_->setVisible(false);

    again_ = new QPushButton(tr("&Neu berechnen"), this);
    again_->setObjectName(QStringLiteral("FitAgain"));
    again_->setToolTip(tr("Die Anpassung zwischen den Cursorn neu berechnen"));
    copy_ = new QPushButton(tr("Kopieren"), this);
    copy_->setObjectName(QStringLiteral("FitCopy"));
    copy_->setToolTip(tr("Das Ergebnis als Text in die Zwischenablage kopieren"));
    // In a dialog, an auto-default button could be pressed by Enter meant for another field.
    for (QPushButton* b : {again_, copy_})
        b->setAutoDefault(false);

    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("FitResult"));
    result_->setAccessibleName(tr("Ergebnis der Anpassung"));
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Plain text keeps Qt from reading characters such as < in a result as markup.
    result_->setTextFormat(Qt::PlainText);
    result_->setWordWrap(true);
    // Must follow setTextInteractionFlags(), which sets a focus policy itself; StrongFocus lets
    // Tab reach the text.
    result_->setFocusPolicy(Qt::StrongFocus);

    auto* choices = new QHBoxLayout;
    choices->addWidget(modelLabel);
    choices->addWidget(model_);
    choices->addWidget(channelLabel);
    choices->addWidget(channel_);
    choices->addWidget(runLabel_);
    choices->addWidget(run_, 1);
    choices->addStretch();
    // The buttons under the choices: side by side they would need a wide window.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(again_);
    buttons->addWidget(copy_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addWidget(result_);

    // activated comes from the user's choice only, so refilling a box or setting its index in code
    // does not ask for a fit.
    for (QComboBox* box : {model_, channel_, run_})
        connect(box, qOverload<int>(&QComboBox::activated), this, &FitPanel::fitAsked);
    connect(again_, &QPushButton::clicked, this, &FitPanel::fitAsked);
    connect(copy_, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(result_->text()); });
}

FitModel FitPanel::model() const
{
    // An index of -1 (nothing selected) would become a huge number in the cast, so it is raised to
    // 0 first.
    return FitModels[static_cast<std::size_t>(std::max(0, model_->currentIndex()))];
}

int FitPanel::channel() const
{
    return std::max(0, channel_->currentIndex());
}

int FitPanel::runIndex() const
{
    // Also 0 while the list is empty, so the result alone does not show that there is a run.
    return std::max(0, run_->currentIndex());
}

void FitPanel::setRuns(const QStringList& names)
{
    // Read before clear(), which resets the index. The position is kept, not the name: index 2
    // survives a new list of three names, but falls back to 0 with two.
    const int chosen = run_->currentIndex();
    run_->clear();
    run_->addItems(names);
    run_->setCurrentIndex(chosen >= 0 && chosen < names.size() ? chosen : 0);
    const bool several = names.size() > 1;
    run_->setVisible(several);
    runLabel_->setVisible(several);
}

void FitPanel::showResult(const QString& text)
{
    result_->setText(text);
    // The label's fixed accessible name stands in for its text, so screen readers get the result
    // as the description.
    result_->setAccessibleDescription(text);
}

QString FitPanel::resultText() const
{
    return result_->text();
}

}  // namespace lumetra

namespace lumetra {

void FitPanel::setChannelNames(const QStringList& names)
{
    const int was = channel_->currentIndex();
    // Holds back the box's signals until the function returns, so listeners do not see the passing
    // states of clearing and refilling.
    const QSignalBlocker quiet(channel_);
    channel_->clear();
    channel_->addItems(names);
    // Renamed channels keep the selection by position; an index past the new list goes to the
    // first entry.
    channel_->setCurrentIndex(was >= 0 && was < names.size() ? was : 0);
}

}  // namespace lumetra
