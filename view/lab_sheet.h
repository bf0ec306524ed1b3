#pragma once
// The lab sheet: one A4 page with the run's title, when it was taken, its
// note and setup, the channels' names, units and conversions, the
// calculated channels with their formulas, the plot as the view shows it
// (drawn as vectors), the fit's result, the statistics and the markers. One painter code for the
// PDF ("Als PDF speichern…") and the printer ("Drucken…"); landscape where
// the texts beside the plot fit there, else portrait.

#include "lab_sheet_texts.h"
#include "outcome.h"

#include <QPageLayout>
#include <QString>

class QCustomPlot;
class QPagedPaintDevice;

namespace lumetra {

struct LabSheetContent {
    LabSheetTexts texts;
    QString fit;  // the fit's result as the view shows it; empty: no fit
};

// Paints the page on `device` as its page layout stands (a printer the
// user set up, or SetUpPage). `plot` is drawn at the size it has on screen,
// scaled to its place. False when the device cannot be painted on.
bool PaintLabSheet(QPagedPaintDevice& device, const LabSheetContent& content, QCustomPlot& plot);

// The orientation that fits `content` better: landscape where the texts fit
// beside the plot (the device is left set up for landscape).
QPageLayout::Orientation LabSheetOrientation(QPagedPaintDevice& device, const LabSheetContent& content,
                                             const QCustomPlot& plot);
// A4 with the sheet's margins in `orientation`.
void SetUpPage(QPagedPaintDevice& device, QPageLayout::Orientation orientation);

// The page as a PDF file, written whole or not at all.
Outcome WriteLabSheetPdf(const QString& path, const LabSheetContent& content, QCustomPlot& plot);

}  // namespace lumetra
