/*
 * Lays out one A4 sheet with a header, the plot and blocks of text, and writes it as a PDF. The
 * page is set up first, because the areas are computed from the device's size; WriteLabSheetPdf
 * therefore picks the orientation, applies it and only then paints. Column both measures and
 * draws: without a painter it only moves down the page, so the header's height, the orientation
 * and the font scale are found with the code that later draws. The body texts shrink only if they
 * do not fit at full size.
 */
#include "lab_sheet.h"

#include "whole_file.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPicture>

#include <qcustomplot.h>

#include <algorithm>
#include <functional>

namespace lumetra {

namespace {

class LabSheetPage {
    Q_DECLARE_TR_FUNCTIONS(LabSheetPage)
};

constexpr int PdfResolution = 300;  // dots per inch
constexpr double MarginMm = 12.0;
constexpr double TitlePoints = 16.0;
constexpr double BodyPoints = 9.0;
constexpr double HeadingPoints = 10.0;
constexpr double TablePoints = 8.0;
constexpr double LeastTablePoints = 5.5;
// Beside the plot (landscape) the texts take this share of the width.
constexpr double SideShare = 0.38;
// Below the plot (portrait) the plot takes at most this share of the height.
constexpr double PortraitPlotShare = 0.45;
constexpr double MostHeaderShare = 1.0 / 3.0;

QFont Font(double points, bool bold = false, double scale = 1.0)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points * scale);
    font.setBold(bold);
    return font;
}

// Lays out blocks of text in a column; with a painter it draws them too.
// Returns how far down it went.
class Column {
public:
    Column(QPaintDevice& device, QPainter* painter, QRectF area, double scale = 1.0)
        : device_(device), painter_(painter), area_(area), scale_(scale)
    {
        y_ = area.top();
    }

    double y() const { return y_; }
    double bottom() const { return area_.bottom(); }
    bool overflowed() const { return y_ > area_.bottom() + 0.5; }

    // Points become device units here: 6 points at 300 dots per inch and scale 1 are 25 units.
    void gap(double points) { y_ += points * scale_ * device_.logicalDpiY() / 72.0; }
    QFont font(double points, bool bold = false) const { return Font(points, bold, scale_); }

    void text(const QString& text, const QFont& font)
    {
        if (text.isEmpty())
            return;
        // Measured against the device, not the screen, or the height would not match what the
        // painter draws at this resolution.
        const QFontMetricsF metrics(font, &device_);
        const QRectF room(area_.left(), y_, area_.width(), 1e6);
        const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
        const QRectF needed = metrics.boundingRect(room, flags, text);
        if (painter_) {
            painter_->setFont(font);
            painter_->drawText(QRectF(room.left(), y_, area_.width(), needed.height()), flags, text);
        }
        y_ += needed.height();
    }

    void block(const QString& heading, const QStringList& lines)
    {
        if (lines.isEmpty())
            return;
        text(heading, font(HeadingPoints, true));
        for (const QString& line : lines)
            text(line, font(BodyPoints));
        gap(6);
    }

    // A table of cells, the first row and column in bold; its font shrinks
    // until it fits across the column.
    void table(const QStringList& titles, const QList<QStringList>& rows)
    {
        if (rows.isEmpty())
            return;
        // The scale is worked in here once, so the table calls Font with the bare size; font()
        // would apply it a second time.
        double points = TablePoints * scale_;
        std::vector<double> widths;
        // Fills widths and returns their sum. The first column and the titles are measured in bold
        // because they are drawn so; a cell missing from a short row counts as empty.
        auto measure = [&](double size) {
            const QFontMetricsF plain(Font(size), &device_);
            const QFontMetricsF bold(Font(size, true), &device_);
            widths.assign(static_cast<std::size_t>(titles.size()), 0.0);
            const double pad = plain.horizontalAdvance(QStringLiteral("  "));
            for (int c = 0; c < titles.size(); ++c) {
                double w = bold.horizontalAdvance(titles[c]);
                for (const QStringList& row : rows)
                    w = std::max(w, (c == 0 ? bold : plain).horizontalAdvance(row.value(c)));
                widths[static_cast<std::size_t>(c)] = w + pad;
            }
            double total = 0;
            for (double w : widths)
                total += w;
            return total;
        };
        // measure stands first in the condition so that widths belong to the size that is kept. At
        // scale 1 the size goes from 8 down to 5.5 at the least, in steps of 0.5; at scale 0.6 it
        // starts at 4.8, already under the least size, and is kept.
        while (measure(points) > area_.width() && points > LeastTablePoints)
            points -= 0.5;
        const double lineHeight = QFontMetricsF(Font(points), &device_).height() * 1.15;
        auto drawRow = [&](const QStringList& cells, bool heading) {
            double x = area_.left();
            // Cells beyond the titles have no width and are left out.
            for (int c = 0; c < cells.size() && c < static_cast<int>(widths.size()); ++c) {
                const double w = widths[static_cast<std::size_t>(c)];
                if (painter_) {
                    painter_->setFont(Font(points, heading || c == 0));
                    painter_->drawText(QRectF(x, y_, w, lineHeight), (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                       cells[c]);
                }
                x += w;
            }
            y_ += lineHeight;
        };
        drawRow(titles, true);
        for (const QStringList& row : rows)
            drawRow(row, false);
        gap(6);
    }

private:
    QPaintDevice& device_;
    QPainter* painter_;
    QRectF area_;
    double scale_ = 1.0;
    double y_ = 0;
};

struct Areas {
    QRectF header;
    QRectF plot;
    std::vector<QRectF> columns;  // where the texts go, in order
};

double HeaderHeight(QPaintDevice& device, const LabSheetContent& content, double width)
{
    // These are the texts and fonts of the header in PaintLabSheet; a change to one needs the
    // other, or the space kept free no longer matches what is drawn. The column starts at 0, so y
    // is the height.
    Column c(device, nullptr, QRectF(0, 0, width, 1e6));
    c.text(content.texts.title, Font(TitlePoints, true));
    c.text(content.texts.taken, Font(BodyPoints));
    c.text(content.texts.note, Font(BodyPoints));
    c.gap(8);
    return c.y();
}

Areas AreasOf(QPaintDevice& device, const LabSheetContent& content, QSizeF plotSize, bool landscape)
{
    const QRectF page(0, 0, device.width(), device.height());
    // A note of any length takes at most a third of the page; the rest of it is cut.
    const double header = std::min(HeaderHeight(device, content, page.width()), page.height() * MostHeaderShare);
    Areas areas;
    areas.header = QRectF(page.left(), page.top(), page.width(), header);
    const QRectF body(page.left(), page.top() + header, page.width(), page.height() - header);
    const double gap = device.logicalDpiX() * 0.2;  // 5 mm
    const double aspect = plotSize.width() / std::max(1.0, plotSize.height());
    if (landscape) {
        const double side = body.width() * SideShare;
        // In landscape, 273 mm between the margins leave 103.7 for the texts and 5.1 for the gap,
        // so 164.2 for the plot; at an aspect of 2 it becomes 82.1 high.
        const double plotWidth = body.width() - side - gap;
        const double plotHeight = std::min(body.height(), plotWidth / aspect);
        areas.plot = QRectF(body.left(), body.top(), std::min(plotWidth, plotHeight * aspect), plotHeight);
        areas.columns = {QRectF(body.right() - side, body.top(), side, body.height())};
    } else {
        // With a body of 186 by 240 mm the height is capped at 108; a plot of aspect 1.5 would
        // need 124 for the full width and becomes 162 wide instead.
        const double plotHeight = std::min(body.height() * PortraitPlotShare, body.width() / aspect);
        areas.plot = QRectF(body.left(), body.top(), std::min(body.width(), plotHeight * aspect), plotHeight);
        const double top = areas.plot.bottom() + gap;
        const double half = (body.width() - gap) / 2;
        areas.columns = {QRectF(body.left(), top, half, body.bottom() - top),
                         QRectF(body.left() + half + gap, top, half, body.bottom() - top)};
    }
    return areas;
}

// Fills the columns with the texts, one block after another; a block goes
// to the next column when it does not fit. False when they overflow.
bool FlowTexts(QPaintDevice& device, QPainter* painter, const LabSheetContent& content, const Areas& areas,
               double scale)
{
    const LabSheetTexts& t = content.texts;
    // The first line that is not empty becomes the heading. A fit of one line leaves no lines for
    // the block, which then prints nothing, heading included.
    QStringList fitLines = content.fit.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString fitHeading = fitLines.isEmpty() ? QString() : fitLines.takeFirst();
    std::vector<std::function<void(Column&)>> blocks{
        [&](Column& c) { c.block(LabSheetPage::tr("Aufbau"), t.setup); },
        [&](Column& c) { c.block(LabSheetPage::tr("Kanäle"), t.channels); },
        [&](Column& c) { c.block(LabSheetPage::tr("Rechenkanäle"), t.calculated); },
        [&](Column& c) {
            if (t.stats.rows.isEmpty())
                return;
            c.text(LabSheetPage::tr("Statistik"), c.font(HeadingPoints, true));
            c.text(t.stats.heading, c.font(BodyPoints));
            c.table(t.stats.columnTitles, t.stats.rows);
        },
        [&](Column& c) {
            if (!fitHeading.isEmpty())
                c.block(LabSheetPage::tr("Anpassung: %1").arg(fitHeading), fitLines);
        },
        [&](Column& c) { c.block(LabSheetPage::tr("Markierungen"), t.markers); },
    };
    std::size_t column = 0;
    double y = areas.columns[0].top();
    for (const auto& draw : blocks) {
        // Measured first, then drawn where it fits.
        for (;;) {
            QRectF area = areas.columns[column];
            area.setTop(y);
            Column measure(device, nullptr, area, scale);
            draw(measure);
            // The block stays here if it fits, if no column is left, or if it already starts at
            // the top, where the next column would offer no more room. The exact comparison works
            // because y is a copy of the column's top until a block with content moves it.
            if (!measure.overflowed() || column + 1 == areas.columns.size() || y == areas.columns[column].top()) {
                Column real(device, painter, area, scale);
                draw(real);
                y = real.y();
                // Ends the flow, so the blocks after this one are not laid out; for a caller that
                // only measures, the answer is settled.
                if (measure.overflowed())
                    return false;
                break;
            }
            ++column;
            y = areas.columns[column].top();
        }
    }
    return true;
}

// The largest font scale, down to LeastTextScale, at which the texts fit.
constexpr double LeastTextScale = 0.6;
double TextScale(QPaintDevice& device, const LabSheetContent& content, const Areas& areas)
{
    double scale = 1.0;
    // Tried from 1.0 down in steps of 0.05. The steps may not land on 0.6 exactly, so max holds
    // the floor; there the scale is returned whether the texts fit or not.
    while (scale > LeastTextScale && !FlowTexts(device, nullptr, content, areas, scale))
        scale -= 0.05;
    return std::max(scale, LeastTextScale);
}

}  // namespace

void SetUpPage(QPagedPaintDevice& device, QPageLayout::Orientation orientation)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                     QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
}

QPageLayout::Orientation LabSheetOrientation(QPagedPaintDevice& device, const LabSheetContent& content,
                                             const QCustomPlot& plot)
{
    // Landscape gives a wide plot the most room, where the texts fit beside it.
    const QSizeF size(plot.width(), plot.height());
    // Measuring needs the landscape page, and the device is left on it: the caller has to apply
    // the returned orientation with SetUpPage before painting.
    SetUpPage(device, QPageLayout::Landscape);
    // Tested at scale 1.0, so texts that would have to shrink lead to portrait.
    const bool fits = FlowTexts(device, nullptr, content, AreasOf(device, content, size, true), 1.0);
    return fits && size.width() >= size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

bool PaintLabSheet(QPagedPaintDevice& device, const LabSheetContent& content, QCustomPlot& plot)
{
    // Taken from the device, so the page must be set up before the call.
    const QPageLayout::Orientation orientation = device.pageLayout().orientation();
    const QSizeF size(plot.width(), plot.height());
    const Areas areas = AreasOf(device, content, size, orientation == QPageLayout::Landscape);

    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setPen(Qt::black);
    painter.save();
    // Cuts a note longer than the header's share of the page; restore() lifts the clip again for
    // the plot.
    painter.setClipRect(areas.header);
    Column header(device, &painter, areas.header);
    header.text(content.texts.title, Font(TitlePoints, true));
    header.text(content.texts.taken, Font(BodyPoints));
    header.text(content.texts.note, Font(BodyPoints));
    painter.restore();

    // The plot recorded as drawn on screen (its fonts at the screen's size
    // relative to it), then played back as vectors into its place.
    QPicture picture;
    {
        QCPPainter recorder;
        if (recorder.begin(&picture)) {
            recorder.setMode(QCPPainter::pmVectorized);
            recorder.setMode(QCPPainter::pmNoCaching);
            plot.toPainter(&recorder, plot.width(), plot.height());
            recorder.end();
        }
    }
    painter.save();
    painter.translate(areas.plot.topLeft());
    // A picture plays back at its own resolution against the device's.
    const double dpi = double(picture.logicalDpiX()) / device.logicalDpiX();
    // With the picture at 96 dots per inch and the device at 300, playback enlarges by 3.125 and
    // the factor 0.32 takes that back. What is left is area by plot size: 800 pixels into 1939
    // units is 2.42.
    painter.scale(dpi * areas.plot.width() / size.width(), dpi * areas.plot.height() / size.height());
    painter.drawPicture(0, 0, picture);
    painter.restore();
    painter.setPen(Qt::black);

    FlowTexts(device, &painter, content, areas, TextScale(device, content, areas));
    return painter.end();
}

Outcome WriteLabSheetPdf(const QString& path, const LabSheetContent& content, QCustomPlot& plot)
{
    return WriteWholeFile(path, [&](QSaveFile& file) {
        QPdfWriter writer(&file);
        // Set before anything is measured, since sizes are in dots of this resolution.
        writer.setResolution(PdfResolution);
        writer.setTitle(content.texts.title);
        writer.setCreator(QStringLiteral("Lumetra"));
        SetUpPage(writer, LabSheetOrientation(writer, content, plot));
        // The file's error is asked after painting, as painter.end() inside PaintLabSheet finishes
        // the document; a write error up to then also makes the result false.
        return PaintLabSheet(writer, content, plot) && file.error() == QFileDevice::NoError;
    });
}

}  // namespace lumetra
