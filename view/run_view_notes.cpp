// The run view's names and markers: the name in the title and the legend,
// each marker a labelled vertical line at its record, and naming and
// marking through whoever holds the run (the seams).
#include "name_legend_item.h"
#include "run_view_style.h"
#include "run_view_window.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <qcustomplot.h>

#include <cmath>

namespace lumetra {

namespace {

// nameRun and editMarkerAtCursor pass the question to a seam. An answer without a value leaves
// everything as it was; one with a value replaces the run's copy, after which the title, legend or
// marker items are brought in line and the plot is replotted. Marker items belong to the plot, and
// markerItems_ keeps line and caption in pairs so that placeMarkers can remove them and build them
// again from keys_.
const QColor MarkerColour(150, 0, 150);
constexpr int MarkerCaptionLength = 24;
// Captions of markers close together stand in rows one below the other.
constexpr int MarkerCaptionRows = 4;
constexpr double MarkerCaptionRowHeight = 0.06;  // of the plot's height

QString MarkerCaption(const RunMarker& marker)
{
    QString text = marker.text.isEmpty() ? QStringLiteral("%1").arg(marker.record) : marker.text;
    // A text of 30 characters becomes its first 23 and an ellipsis, 24 in all.
    if (text.size() > MarkerCaptionLength)
        text = text.left(MarkerCaptionLength - 1) + QChar(0x2026);
    return text;
}

}  // namespace

void RunViewWindow::addNoteButtons(QHBoxLayout* buttons)
{
    if (seams_.nameRun) {
        nameButton_ = new QPushButton(tr("Me&ssung benennen…"), this);
        nameButton_->setObjectName(QStringLiteral("NameRun"));
        nameButton_->setAutoDefault(false);
        buttons->insertWidget(1, nameButton_);
        connect(nameButton_, &QPushButton::clicked, this, &RunViewWindow::nameRun);
    }
    if (seams_.editMarker) {
        markerButton_ = new QPushButton(tr("Ma&rkierung…"), this);
        markerButton_->setObjectName(QStringLiteral("EditMarker"));
        markerButton_->setToolTip(tr("Eine Markierung am Cursor setzen, ändern oder löschen"));
        markerButton_->setAutoDefault(false);
        buttons->insertWidget(1, markerButton_);
        connect(markerButton_, &QPushButton::clicked, this, &RunViewWindow::editMarkerAtCursor);
    }
}

void RunViewWindow::nameRun()
{
    if (!seams_.nameRun)
        return;
    const std::optional<RunLabel> label = seams_.nameRun(this, run_.label);
    if (!label)
        return;
    run_.label = *label;
    refreshCompared();  // the title and the legend's captions
    showNameInLegend();
    plot_->replot();
}

void RunViewWindow::editMarkerAtCursor()
{
    // The moving cursor wins over the fixed one; a negative index in both means there is no record
    // to mark.
    const int at = cursor_ >= 0 ? cursor_ : fixed_;
    if (!seams_.editMarker || at < 0)
        return;
    // Cursor indices count from 0, marker records from 1: a cursor at index 0 asks for record 1.
    const std::optional<std::vector<RunMarker>> markers = seams_.editMarker(this, at + 1);
    if (!markers)
        return;
    run_.markers = *markers;
    placeMarkers();
    plot_->replot();
}

int RunViewWindow::markerLinesShown() const
{
    int shown = 0;
    for (const auto& [line, caption] : markerItems_)
        shown += line->visible() ? 1 : 0;
    return shown;
}

void RunViewWindow::placeMarkers()
{
    for (const auto& [line, caption] : markerItems_) {
        // removeItem deletes the item, so the pairs hold dead pointers until clear().
        plot_->removeItem(line);
        plot_->removeItem(caption);
    }
    markerItems_.clear();
    for (const RunMarker& marker : run_.markers) {
        const std::size_t i = std::size_t(marker.record - 1);
        // Skips markers that have no key: record 5 with 4 keys gives index 4. Record 0 would wrap
        // round in size_t, hence the test for less than 1.
        if (marker.record < 1 || i >= keys_.size())
            continue;
        const double key = keys_[i];
        auto* line = new QCPItemStraightLine(plot_);
        line->setObjectName(QStringLiteral("MarkerLine"));
        line->setPen(QPen(MarkerColour, 1, Qt::DashDotLine));
        line->setSelectable(false);
        // The ends are ratios of the axis rect's height, 0 at the top and 1 at the bottom, so the
        // line spans the plot whatever the value range; x stays a plot coordinate.
        line->point1->setTypeY(QCPItemPosition::ptAxisRectRatio);
        line->point2->setTypeY(QCPItemPosition::ptAxisRectRatio);
        line->point1->setCoords(key, 0.0);
        line->point2->setCoords(key, 1.0);
        auto* caption = new QCPItemText(plot_);
        caption->setObjectName(QStringLiteral("MarkerCaption"));
        caption->setText(MarkerCaption(marker));
        caption->setColor(MarkerColour);
        caption->setSelectable(false);
        caption->setClipToAxisRect(true);
        caption->position->setTypeX(QCPItemPosition::ptPlotCoords);
        caption->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        // This pair is not in the list yet, so the size is its place: the first four stand at 0,
        // 0.06, 0.12 and 0.18, the fifth at 0 again.
        caption->position->setCoords(key, MarkerCaptionRowHeight * double(markerItems_.size() % MarkerCaptionRows));
        caption->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setPadding(QMargins(3, 2, 3, 2));
        // A record whose period sent no command has no place on the measured axis.
        const bool placed = std::isfinite(key);
        line->setVisible(placed);
        caption->setVisible(placed);
        markerItems_.emplace_back(line, caption);
    }
}

void RunViewWindow::showNameInLegend()
{
    const bool wanted = !run_.label.name.isEmpty() && runCount() == 1;
    if (nameLegendItem_ && !wanted) {
        // The legend deletes the item it removes, so the pointer has to be cleared at once; the
        // next call would otherwise write to it.
        plot_->legend->removeItem(nameLegendItem_);
        nameLegendItem_ = nullptr;
    }
    if (!wanted)
        return;
    const QString text = QStringLiteral("\u201E%1\u201C").arg(run_.label.name);
    if (auto* item = static_cast<NameLegendItem*>(nameLegendItem_)) {
        item->setText(text);
        return;
    }
    auto* item = new NameLegendItem(plot_->legend, text);
    plot_->legend->addItem(item);
    nameLegendItem_ = item;
}

}  // namespace lumetra
