// The run view's menu bar and its lab sheet ("&Drucken…", "Als &PDF
// speichern…"): the page is painted by lab_sheet.h from what the view shows.
#include "run_view_window.h"

#include "fit_panel.h"
#include "lab_sheet.h"

#include <QBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <qcustomplot.h>

namespace lumetra {

void RunViewWindow::buildMenuBar()
{
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("ViewMenuBar"));
    // Alt+D is "&Differenz:" while runs are compared.
    QMenu* file = menuBar_->addMenu(tr("Date&i"));
    file->setObjectName(QStringLiteral("ViewFileMenu"));
    auto add = [this, file](const QString& text, const char* name, auto handler, QKeySequence keys = {}) {
        QAction* action = file->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(tr("&Drucken…"), "PrintSheet", &RunViewWindow::printSheet, QKeySequence::Print);
    add(tr("Als &PDF speichern…"), "SaveSheetPdf", &RunViewWindow::saveSheetPdf);
    file->addSeparator();
    add(tr("&Exportieren…"), "ExportItem", &RunViewWindow::exportCsv);
    add(tr("&Bild speichern…"), "SavePictureItem", &RunViewWindow::savePicture);
    file->addSeparator();
    add(tr("&Schließen"), "CloseView", &QWidget::close, QKeySequence::Close);
    // The runs to compare with, in the menu bar, where a screen reader finds
    // them as it finds every menu's items (the button's menu is the same).
    compareMenu_->setTitle(tr("Ve&rgleichen"));
    menuBar_->addMenu(compareMenu_);
    layout()->setMenuBar(menuBar_);
}

LabSheetContent RunViewWindow::labSheet() const
{
    LabSheetContent content;
    const bool two = fixed_ >= 0 && cursor_ >= 0;
    content.texts = LabSheetTextsOf(run_, two ? fixed_ : -1, two ? cursor_ : -1, sep_, quantities_);
    if (!fitPanel_->isHidden())
        content.fit = fitText();
    return content;
}

Outcome RunViewWindow::writeSheetPdf(const QString& path) const
{
    return WriteLabSheetPdf(path, labSheet(), *plot_);
}

void RunViewWindow::saveSheetPdf()
{
    const SaveChoice choice = askSaveFile(FileKind::Pdf, tr("Als PDF speichern"), PdfFileTypes());
    if (choice.path.isEmpty())
        return;
    const Outcome written = writeSheetPdf(choice.path);
    if (!written.ok())
        showError(written.why());
}

void RunViewWindow::printSheet()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(labSheet().texts.title);
    printer.setCreator(QStringLiteral("Lumetra"));
    // The orientation the page fits best, before the user sees the dialog.
    SetUpPage(printer, LabSheetOrientation(printer, labSheet(), *plot_));
    bool accepted = false;
    if (seams_.askPrinter) {
        accepted = seams_.askPrinter(this, printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(tr("Drucken"));
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    if (!PaintLabSheet(printer, labSheet(), *plot_))
        showError(tr("Das Laborblatt kann auf %1 nicht gedruckt werden: der Drucker lässt sich nicht ansprechen. "
                     "Ist er eingeschaltet und verbunden?")
                      .arg(printer.printerName().isEmpty() ? tr("dem Drucker") : printer.printerName()));
}

}  // namespace lumetra
