/*
 * Shows the controls for runs laid over each other and passes the user's actions on as signals;
 * the texts it displays are handed in through the setters. setRuns() rebuilds the rows and refills
 * the two run boxes, so it comes before setDifference(), whose indices refer to those names. Rows
 * are identified by their position in the last setRuns() call, and the row signals carry that
 * position. The channel box has "keine" in front, so its index is one above the channel number.
 */
#include "compare_panel.h"

#include "readout_label.h"
#include "view_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace lumetra {

namespace {

// The panel's lines show only while they say something.
void SetText(QLabel* label, const QString& text)
{
    SetReadoutText(label, text);
    label->setVisible(!text.isEmpty());
}

}  // namespace

ComparePanel::ComparePanel(QWidget* parent) : QGroupBox(tr("Vergleich"), parent)
{
    setObjectName(QStringLiteral("ComparePanel"));
    // A container of its own lets setRuns() empty and refill the rows without touching the lines
    // below them.
    rows_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);

    warnings_ = ReadoutLabel(this, QStringLiteral("CompareNote"), tr("Hinweis zum Vergleich"));
    QPalette palette = warnings_->palette();
    palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
    warnings_->setPalette(palette);
    readout_ = ReadoutLabel(this, QStringLiteral("CompareReadout"), tr("Werte der Messungen am Cursor"));

    channel_ = new QComboBox(this);
    channel_->setObjectName(QStringLiteral("DifferenceChannel"));
    channel_->setAccessibleName(tr("Kanal der Differenz"));
    channel_->addItem(tr("keine"));
    for (int c = 0; c < 4; ++c)
        channel_->addItem(ChannelTitle(c));
    auto* channelLabel = new QLabel(tr("&Differenz:"), this);
    channelLabel->setBuddy(channel_);
    b_ = new QComboBox(this);
    b_->setObjectName(QStringLiteral("DifferenceB"));
    b_->setAccessibleName(tr("Messung B der Differenz B − A"));
    a_ = new QComboBox(this);
    a_->setObjectName(QStringLiteral("DifferenceA"));
    a_->setAccessibleName(tr("Messung A der Differenz B − A"));
    difference_ = ReadoutLabel(this, QStringLiteral("DifferenceStats"), tr("Statistik der Differenz"));

    auto* differenceRow = new QHBoxLayout;
    differenceRow->addWidget(channelLabel);
    differenceRow->addWidget(channel_);
    differenceRow->addWidget(new QLabel(tr("Messung"), this));
    differenceRow->addWidget(b_);
    differenceRow->addWidget(new QLabel(QStringLiteral("−"), this));
    differenceRow->addWidget(a_);
    differenceRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rows_);
    layout->addWidget(warnings_);
    layout->addWidget(readout_);
    layout->addLayout(differenceRow);
    layout->addWidget(difference_);
    // The three lines start empty and therefore hidden, taking no space until a setter gives them
    // text.
    SetText(warnings_, {});
    SetText(readout_, {});
    SetText(difference_, {});

    // activated is sent only for a choice by the user, so the refill in setRuns() and the calls in
    // setDifference() do not emit differenceChanged.
    for (QComboBox* box : {channel_, b_, a_})
        connect(box, qOverload<int>(&QComboBox::activated), this, &ComparePanel::differenceChanged);
}

// names has one entry more in front than rows, for the run the view was opened with: rows[0]
// belongs to names[1], usually "2".
void ComparePanel::setRuns(const std::vector<Row>& rows, const QStringList& names)
{
    // Rebuilt whole: runs come and go one at a time, by the user's hand.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        // Later: the click on its "Entfernen" may be what brought us here.
        if (QWidget* old = item->widget()) {
            // Hidden and detached at once, although deletion waits for the event loop: otherwise
            // the old row would stay among the children beside a new one with the same object
            // names.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        // takeAt() hands over the layout item, which does not own its widget, so each is released
        // separately.
        delete item;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        const QString name = names.value(row + 1);
        auto* line = new QWidget(rows_);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* shown = new QCheckBox(rows[r].caption, line);
        shown->setObjectName(QStringLiteral("CompareShown%1").arg(name));
        shown->setChecked(rows[r].shown);
        shown->setAccessibleDescription(tr("Messung %1 zeigen").arg(name));
        // A long caption gives way rather than widen the window; its tip holds it whole.
        shown->setToolTip(rows[r].caption);
        // Ignored lets the layout shrink the box below the width of its caption, and the minimum
        // set next still leaves room for a number with date and time.
        shown->setSizePolicy(QSizePolicy::Ignored, shown->sizePolicy().verticalPolicy());
        shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("0: 00.00.0000 00:00:00")));
        auto* offset = new QSpinBox(line);
        offset->setObjectName(QStringLiteral("CompareOffset%1").arg(name));
        // The range has to precede the value, because a spin box clamps to its current range, 0 to
        // 99 by default. A run of 300 records can be shifted from -300 to 300.
        offset->setRange(-rows[r].records, rows[r].records);
        offset->setValue(rows[r].offset);
        offset->setSuffix(tr(" Datensätze"));
        offset->setAccessibleName(tr("Versatz von Messung %1 in Datensätzen").arg(name));
        auto* offsetLabel = new QLabel(tr("Versatz:"), line);
        offsetLabel->setBuddy(offset);
        auto* remove = new QPushButton(tr("Entfernen"), line);
        remove->setObjectName(QStringLiteral("CompareRemove%1").arg(name));
        remove->setAccessibleName(tr("Messung %1 entfernen").arg(name));
        // Inside a dialog an auto-default button can be triggered by Enter, which would remove a
        // run while the user is typing an offset.
        remove->setAutoDefault(false);
        layout->addWidget(shown, 1);
        layout->addWidget(offsetLabel);
        layout->addWidget(offset);
        layout->addWidget(remove);
        rowsLayout_->addWidget(line);
        // Connected after the initial values are set, so building a row emits nothing. The
        // captured row number stays right because every change of the list replaces all the rows
        // and their connections.
        connect(shown, &QCheckBox::toggled, this, [this, row](bool on) { emit shownChanged(row, on); });
        connect(offset, qOverload<int>(&QSpinBox::valueChanged), this,
                [this, row](int records) { emit offsetChanged(row, records); });
        connect(remove, &QPushButton::clicked, this, [this, row] { emit removeAsked(row); });
    }

    // The difference's runs: keep the choice where it still stands, else B = 2, A = 1.
    const int b = b_->currentIndex();
    // Both indices are read before clear(), which resets them to -1.
    const int a = a_->currentIndex();
    b_->clear();
    a_->clear();
    b_->addItems(names);
    a_->addItems(names);
    const int count = static_cast<int>(names.size());
    // With three runs, B = 2 and A = 0 stand. If one run goes, count is 2, index 2 no longer fits,
    // and the choice falls back to B = 1 and A = 0. The first filling takes the same way, as both
    // indices are still -1.
    const bool stands = a >= 0 && b >= 0 && a < count && b < count && a != b;
    // With a single name min(1, 0) selects index 0; with none it gives -1, no selection.
    b_->setCurrentIndex(stands ? b : std::min(1, count - 1));
    a_->setCurrentIndex(stands ? a : 0);
}

// "keine" at index 0 gives -1, and index 3 gives channel 2, which is CH3.
int ComparePanel::differenceChannel() const
{
    return channel_->currentIndex() - 1;
}

int ComparePanel::differenceB() const
{
    return b_->currentIndex();
}

int ComparePanel::differenceA() const
{
    return a_->currentIndex();
}

// Adds the one that differenceChannel() subtracts, so -1 selects "keine".
void ComparePanel::setDifference(int channel, int b, int a)
{
    channel_->setCurrentIndex(channel + 1);
    b_->setCurrentIndex(b);
    a_->setCurrentIndex(a);
}

// Renames items in place, which leaves the selection alone. Surplus names are ignored, and a
// shorter list leaves the remaining channels as they were.
void ComparePanel::setChannelNames(const QStringList& names)
{
    // Item 0 is "keine"; the channels follow in their order.
    for (int c = 0; c < static_cast<int>(names.size()) && c + 1 < channel_->count(); ++c)
        channel_->setItemText(c + 1, names[c]);
}

// An empty list joins to an empty text, which hides the line.
void ComparePanel::setWarnings(const QStringList& sentences)
{
    SetText(warnings_, sentences.join(QLatin1Char(' ')));
}

void ComparePanel::setReadout(const QString& text)
{
    SetText(readout_, text);
}

void ComparePanel::setDifferenceText(const QString& text)
{
    SetText(difference_, text);
}

}  // namespace lumetra
