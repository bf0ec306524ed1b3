// What the run view writes: the CSV export (one run, or all runs compared)
// and the picture of the plot, with their save dialog and error report.
#include "run_view_window.h"

#include "compare_panel.h"
#include "overlay_csv.h"
#include "view_texts.h"
#include "whole_file.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QSvgGenerator>

#include <qcustomplot.h>

#include <algorithm>

namespace lumetra {

// CSV and picture exports run the same way: a list of file-type filters goes to askSaveFile, which
// answers with a path and the index of the filter chosen; a writer then returns an Outcome, and
// showError reports one that is not ok. For CSV the index alone carries the format, so the order
// of the filters is an agreement between these lists and exportCsv. An empty path ends the export
// without a message. Handlers set in seams_ take the place of the Qt dialogs.
QStringList CsvFileTypes(QChar regionalSeparator)
{
    const QString regional = regionalSeparator == QLatin1Char(',') ? RunViewWindow::tr("Dezimalkomma")
                                                                   : RunViewWindow::tr("Dezimalpunkt");
    return {RunViewWindow::tr("CSV mit Semikolon und %1 (*.csv)").arg(regional),
            RunViewWindow::tr("CSV mit Komma und Dezimalpunkt (*.csv)")};
}

QStringList CompareCsvFileTypes(QChar regionalSeparator)
{
    QStringList types;
    // Gives four entries: 0 and 1 write all runs, 2 and 3 only this one. exportCsv takes the index
    // apart by this order.
    for (const QString& single : CsvFileTypes(regionalSeparator))
        types << RunViewWindow::tr("Alle Messungen, %1").arg(single);
    return types + CsvFileTypes(regionalSeparator);
}

QStringList PictureFileTypes()
{
    return {RunViewWindow::tr("PNG-Bild (*.png)"), RunViewWindow::tr("SVG-Grafik (*.svg)")};
}

QStringList PdfFileTypes()
{
    return {RunViewWindow::tr("PDF-Dokument (*.pdf)")};
}

SaveChoice RunViewWindow::askSaveFile(FileKind kind, const QString& title, const QStringList& filters)
{
    // Cuts the suffix out of a filter: "PNG-Bild (*.png)" leaves "png)" after the "*." and then
    // "png". It needs a single pattern with the bracket at the very end.
    auto suffixFor = [](const QString& filter) { return filter.section(QStringLiteral("*."), 1).chopped(1); };
    const SaveRequest request{title, filters, SuggestedPath(kind, SuggestedBaseName(run_), suffixFor(filters.value(0)))};
    SaveChoice choice;
    if (seams_.askSaveFile) {
        choice = seams_.askSaveFile(this, request);
    } else {
        QFileDialog dialog(this, title, request.suggestedPath);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(suffixFor(filters.value(0)));
        dialog.selectFile(QFileInfo(request.suggestedPath).fileName());
        // The default suffix is added to a name typed without one, so it has to change with the
        // filter; an SVG could otherwise end in .png.
        connect(&dialog, &QFileDialog::filterSelected, &dialog,
                [&dialog, suffixFor](const QString& f) { dialog.setDefaultSuffix(suffixFor(f)); });
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            choice = {dialog.selectedFiles().constFirst(),
                      std::max(0, int(filters.indexOf(dialog.selectedNameFilter())))};
    }
    RememberFolder(kind, choice.path);
    return choice;
}

void RunViewWindow::showError(const QString& text)
{
    if (seams_.showError)
        seams_.showError(this, text);
    else
        QMessageBox::critical(this, windowTitle(), text);
}

void RunViewWindow::exportCsv()
{
    // While runs are compared, all of them side by side come first.
    const bool all = !others_.empty();
    const SaveChoice choice =
        askSaveFile(FileKind::Export, tr("Exportieren"), all ? CompareCsvFileTypes(sep_) : CsvFileTypes(sep_));
    if (choice.path.isEmpty())
        return;
    // With other runs open, 2 is this run with semicolons and 3 this run with commas. With none
    // open, all is false and only 0 and 1 exist; odd is the comma form either way.
    const bool together = all && choice.filterIndex < 2;
    const CsvConvention convention =
        choice.filterIndex % 2 == 1 ? CsvConvention::CommaPoint : CsvConvention::SemicolonRegional;
    Outcome written = Outcome::done();
    if (together) {
        std::vector<OverlayCsvRun> runs;
        for (int i = 0; i < runCount(); ++i)
            runs.push_back({&runAt(i), &keysOf(i), runName(i)});
        written = WriteOverlayCsv(choice.path, runs, axis_, run_.unit, convention, sep_);
    } else {
        written = WriteCsv(choice.path, run_, convention, sep_, calculatedColumns());
    }
    if (!written.ok())
        showError(written.why());
}

void RunViewWindow::savePicture()
{
    const SaveChoice choice = askSaveFile(FileKind::Picture, tr("Bild speichern"), PictureFileTypes());
    if (choice.path.isEmpty())
        return;
    // A name ending in .svg or .png says what it wants; otherwise the file type chosen.
    const QString suffix = QFileInfo(choice.path).suffix().toLower();
    // plot.svg is written as SVG even with the PNG type chosen, plot.png as PNG even with the SVG
    // type; plot.dat follows the type.
    const bool svg = suffix == QLatin1String("svg") || (suffix != QLatin1String("png") && choice.filterIndex == 1);
    const Outcome written = writePicture(choice.path, svg);
    if (!written.ok())
        showError(written.why());
}

Outcome RunViewWindow::writePicture(const QString& path, bool svg) const
{
    const int w = plot_->width();
    const int h = plot_->height();
    // The title and date above the plot, the fit's result below it.
    const LabSheetContent sheet = labSheet();
    const QString above = sheet.texts.title + QLatin1Char('\n') + sheet.texts.taken;
    const QFont font = plot_->xAxis->tickLabelFont();
    const QFontMetrics metrics(font);
    const int margin = metrics.height() / 2;
    const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    // The height is only generous room; boundingRect returns what the wrapped text really takes.
    // With a font 16 high the margin is 8, and two lines of 16 need a strip of 48.
    const QRect textRoom(margin, 0, w - 2 * margin, 100000);
    const int aboveHeight = metrics.boundingRect(textRoom, flags, above).height() + 2 * margin;
    const int belowHeight = sheet.fit.isEmpty() ? 0 : metrics.boundingRect(textRoom, flags, sheet.fit).height() + 2 * margin;
    const int total = aboveHeight + h + belowHeight;
    auto paint = [&](QCPPainter& painter) {
        painter.fillRect(QRect(0, 0, w, total), Qt::white);
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(QRect(margin, margin, w - 2 * margin, aboveHeight), flags, above);
        // The plot paints from its own origin, so the painter is moved down by the upper strip.
        // Without restore() the text below would be shifted by that strip a second time.
        painter.save();
        painter.translate(0, aboveHeight);
        plot_->toPainter(&painter, w, h);
        painter.restore();
        if (belowHeight > 0) {
            painter.setPen(Qt::black);
            painter.setFont(font);
            painter.drawText(QRect(margin, aboveHeight + h + margin, w - 2 * margin, belowHeight), flags, sheet.fit);
        }
    };
    if (!svg) {
        QPixmap pixmap(w, total);
        pixmap.fill(Qt::white);
        {
            // The block ends the painter before the pixmap is saved, as a pixmap should not be
            // read while being painted on.
            QCPPainter painter(&pixmap);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paint(painter);
        }
        return WriteWholeFile(path, [&](QSaveFile& file) { return pixmap.save(&file, "PNG"); });
    }
    return WriteWholeFile(path, [&](QSaveFile& file) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(w, total));
        generator.setViewBox(QRect(0, 0, w, total));
        generator.setTitle(sheet.texts.title);
        QCPPainter painter;
        if (!painter.begin(&generator))
            return false;
        painter.setMode(QCPPainter::pmVectorized);
        // Without this flag QCustomPlot may paint labels from cached pixmaps, which would put
        // bitmaps into the SVG.
        painter.setMode(QCPPainter::pmNoCaching);
        paint(painter);
        // end() comes first because the generator writes its output then; the file's error state
        // covers the whole picture only afterwards.
        return painter.end() && file.error() == QFileDevice::NoError;
    });
}

}  // namespace lumetra
