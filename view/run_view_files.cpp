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
    for (const QString& single : CsvFileTypes(regionalSeparator))
        types << RunViewWindow::tr("Alle Messungen, %1").arg(single);
    return types + CsvFileTypes(regionalSeparator);
}

QStringList PictureFileTypes()
{
    return {RunViewWindow::tr("PNG-Bild (*.png)"), RunViewWindow::tr("SVG-Grafik (*.svg)")};
}

SaveChoice RunViewWindow::askSaveFile(const QString& title, const QStringList& filters)
{
    if (seams_.askSaveFile)
        return seams_.askSaveFile(this, title, filters);
    QFileDialog dialog(this, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    auto suffixFor = [](const QString& filter) { return filter.section(QStringLiteral("*."), 1).chopped(1); };
    dialog.setDefaultSuffix(suffixFor(filters.value(0)));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, suffixFor](const QString& f) { dialog.setDefaultSuffix(suffixFor(f)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), std::max(0, int(filters.indexOf(dialog.selectedNameFilter())))};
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
        askSaveFile(tr("Exportieren"), all ? CompareCsvFileTypes(sep_) : CsvFileTypes(sep_));
    if (choice.path.isEmpty())
        return;
    const bool together = all && choice.filterIndex < 2;
    const CsvConvention convention =
        choice.filterIndex % 2 == 1 ? CsvConvention::CommaPoint : CsvConvention::SemicolonRegional;
    Written written = Written::done();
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
    const SaveChoice choice = askSaveFile(tr("Bild speichern"), PictureFileTypes());
    if (choice.path.isEmpty())
        return;
    // A name ending in .svg or .png says what it wants; otherwise the file type chosen.
    const QString suffix = QFileInfo(choice.path).suffix().toLower();
    const bool svg = suffix == QLatin1String("svg") || (suffix != QLatin1String("png") && choice.filterIndex == 1);
    const Written written = writePicture(choice.path, svg);
    if (!written.ok())
        showError(written.why());
}

Written RunViewWindow::writePicture(const QString& path, bool svg) const
{
    const int w = plot_->width();
    const int h = plot_->height();
    if (!svg) {
        const QPixmap pixmap = plot_->toPixmap(w, h);
        return WriteWholeFile(path, [&](QSaveFile& file) { return pixmap.save(&file, "PNG"); });
    }
    return WriteWholeFile(path, [&](QSaveFile& file) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(w, h));
        generator.setViewBox(QRect(0, 0, w, h));
        generator.setTitle(windowTitle());
        QCPPainter painter;
        if (!painter.begin(&generator))
            return false;
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        plot_->toPainter(&painter, w, h);
        return painter.end() && file.error() == QFileDevice::NoError;
    });
}

}  // namespace lumetra
