#include "plot.h"

#include "demo_pattern.h"

#include <QFontMetrics>
#include <QLine>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

const QColor TextColour(0, 0, 0);
const QColor LiveChannelColours[4] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255),
                                      QColor(0, 128, 0)};
const QColor StoredChannelColours[4] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255),
                                        QColor(0, 255, 0)};
// Grid lines lie 51 rows apart, a fifth of the 255-code range. Each label row sits 12 or 13 pixels
// above its line, in the same top-to-bottom order as ScaleLabels, so the three tables change
// together.
constexpr int GridRows[4] = {51, 102, 153, 204};
constexpr int LabelRows[4] = {38, 90, 140, 191};

// Under the default rounding mode, halves go to the even neighbour: 0.5 gives 0 and 1.5 gives 2.
// TraceLines depends on the result never falling as its argument grows.
int Nearest(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

int Channel(const SampleRecord& r, int c)
{
    switch (c) {
    case 0: return r.Ch1;
    case 1: return r.Ch2;
    case 2: return r.Ch3;
    default: return r.Ch4;
    }
}

// A painter on the canvas image, aliased so that every pixel is predictable.
// Pen and brush changes go through the canvas so that they outlive the painter.
class CanvasPainter {
public:
    // Starts from the canvas's pen, brush and font, so a new painter continues where the previous
    // one stopped. QPainter allows one active painter per image, so two of these must not overlap
    // on one canvas.
    explicit CanvasPainter(PlotCanvas& canvas) : canvas_(canvas), painter_(&canvas.image)
    {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setPen(canvas_.pen);
        painter_.setBrush(canvas_.brush);
        painter_.setFont(canvas_.font);
    }

    QPainter& painter() { return painter_; }

    void setPen(const QColor& colour, int width, Qt::PenStyle style)
    {
        canvas_.pen.setColor(colour);
        canvas_.pen.setWidth(width);
        canvas_.pen.setStyle(style);
        painter_.setPen(canvas_.pen);
    }
    // Width and style stay as they are, which is how the traces keep the solid 2-pixel pen from
    // PaintFrame.
    void setPenColour(const QColor& colour)
    {
        canvas_.pen.setColor(colour);
        painter_.setPen(canvas_.pen);
    }
    void setBrush(const QColor& colour)
    {
        canvas_.brush = QBrush(colour, Qt::SolidPattern);
        painter_.setBrush(canvas_.brush);
    }

    // Corners as a canvas takes them: the right and bottom edge are excluded.
    void rectangle(int x1, int y1, int x2, int y2)
    {
        painter_.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
    }

    // Text with its top-left corner at (x, y) on a box of the brush colour.
    void textOut(int x, int y, const QString& text)
    {
        const QFontMetrics metrics = painter_.fontMetrics();
        // The box takes the current brush colour, so whoever sets the brush last decides the
        // background of later texts.
        painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                          canvas_.brush.color());
        // The black text pen is set on the painter alone and undone again, so the canvas pen for
        // the traces is untouched.
        painter_.save();
        painter_.setPen(TextColour);
        // drawText expects the baseline, hence the ascent added to the top edge.
        painter_.drawText(x, y + metrics.ascent(), text);
        painter_.restore();
    }

private:
    PlotCanvas& canvas_;
    QPainter painter_;
};

QString HeaderPrefix(Unit unit)
{
    switch (unit) {
    case Unit::Celsius50: return QStringLiteral("50 [°C]   DATENSÄTZE: ");
    case Unit::Celsius100: return QStringLiteral("100 [°C]   DATENSÄTZE: ");
    case Unit::Volt: break;
    }
    return QStringLiteral("5.0 [V]   DATENSÄTZE: ");
}

// Border, background, dotted grid, header and scale labels; leaves the solid
// 2-pixel pen behind for the traces and notices that follow.
void PaintFrame(CanvasPainter& cp, const ModuleState& state, const QColor& background, Unit unit)
{
    constexpr int W = PlotWidth;
    constexpr int H = PlotHeight;

    cp.setPen(WindowColour, 2, Qt::SolidLine);
    cp.setBrush(WindowColour);
    cp.rectangle(1, 1, W, H);
    // This brush has to be the last one set, because the header, the labels and later notices take
    // their box colour from it.
    cp.setBrush(background);
    cp.rectangle(0, 0, W, H);

    cp.setPen(GridColour, 1, Qt::DotLine);
    for (int y : GridRows)
        cp.painter().drawLine(0, y, W, y);
    for (int i = 1; i <= 10; ++i) {
        const int x = Nearest(W * i / 10.0);
        cp.painter().drawLine(x, 0, x, H);
    }

    cp.textOut(5, 5, PlotHeader(state, unit));
    const std::array<QString, 4> labels = ScaleLabels(unit);
    for (std::size_t i = 0; i < labels.size(); ++i)
        cp.textOut(2, LabelRows[i], labels[i]);

    // The dotted 1-pixel pen must not outlive the grid, since the pen is stored in the canvas and
    // the next painter would draw its traces with it.
    cp.setPen(GridColour, 2, Qt::SolidLine);
}

// The segments of one stored trace. Segments that start and end in the same
// pixel column are joined into one vertical stroke over their range: with
// 32000 records about 86 of them share a column, and the joined stroke covers
// exactly the pixels of the single ones.
QList<QLine> TraceLines(const SampleRecord* samples, int channel, int length, double pixelsPerRecord)
{
    QList<QLine> lines;
    // Each pixel column yields at most one joined stroke and one segment leaving it, so twice the
    // width plus a small margin avoids regrowing the list.
    lines.reserve(2 * PlotWidth + 4);
    auto xOf = [pixelsPerRecord](int i) { return Nearest(i * pixelsPerRecord); };
    auto valueOf = [&samples, channel](int i) {
        return Channel(samples[i], channel);
    };

    // Segment i joins samples i - 1 and i. At 0.25 pixels per record, samples 0 to 2 fall in
    // column 0 and 3 to 5 in column 1: segments 1 and 2 become one stroke, segment 3 crosses over
    // as a line of its own, and segments 4 and 5 become the next stroke.
    int i = 1;
    while (i <= length) {
        const int x0 = xOf(i - 1);
        const int x1 = xOf(i);
        if (x0 != x1) {
            lines.append(QLine(x0, PlotHeight - valueOf(i - 1), x1, PlotHeight - valueOf(i)));
            ++i;
            continue;
        }
        // Both ends of the first segment count, so the stroke connects to the line that entered
        // this column.
        int low = std::min(valueOf(i - 1), valueOf(i));
        int high = std::max(valueOf(i - 1), valueOf(i));
        int j = i + 1;
        for (; j <= length && xOf(j) == x0; ++j) {
            low = std::min(low, valueOf(j));
            high = std::max(high, valueOf(j));
        }
        // Rows grow downwards, so the lowest value gives the bottom end of the stroke.
        lines.append(QLine(x0, PlotHeight - low, x0, PlotHeight - high));
        // j is the first segment that leaves the column or lies past the end; at least one segment
        // was consumed, so the loop always advances.
        i = j;
    }
    return lines;
}

}  // namespace

PlotCanvas::PlotCanvas()
    : pen(QColor(0, 0, 0), 1, Qt::SolidLine),
      brush(QColor(255, 255, 255), Qt::SolidPattern),
      font(QStringLiteral("Liberation Sans"))
{
    // A size in pixels keeps the text in step with the fixed label rows, whatever the screen's
    // resolution.
    font.setPixelSize(12);
    image.fill(WindowColour);
}

std::array<QString, 4> ScaleLabels(Unit unit)
{
    switch (unit) {
    case Unit::Celsius50:
        return {QStringLiteral("40"), QStringLiteral("30"), QStringLiteral("20"), QStringLiteral("10")};
    case Unit::Celsius100:
        return {QStringLiteral("80"), QStringLiteral("60"), QStringLiteral("40"), QStringLiteral("20")};
    case Unit::Volt: break;
    }
    return {QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
}

QString PlotHeader(const ModuleState& state, Unit unit)
{
    // A run on screen is described by its own count and interval, whatever
    // the up-downs say now (a data file, a run opened again).
    const Run& run = state.CurrentRun;
    const bool showRun = state.RunActive && !run.isEmpty();
    const int records = showRun ? run.axisCount() : state.interval.RecordCount;
    const int intervalMs = showRun ? run.intervalMs() : state.interval.IntervalMs;
    const long long seconds = static_cast<long long>(std::nearbyint(intervalMs * 0.001 * records));
    return HeaderPrefix(unit) + QString::number(records) + QStringLiteral("   ABTAST: ")
           + QString::number(intervalMs) + QStringLiteral(" [ms]   DAUER: ")
           + QString::number(seconds) + QStringLiteral(" [s]");
}

void RepaintPlot(PlotCanvas& canvas, const ModuleState& state, const QColor& backgroundColour,
                 bool drawTraces)
{
    CanvasPainter cp(canvas);
    PaintFrame(cp, state, backgroundColour, Unit::Volt);
    if (!drawTraces)
        return;

    // The run on screen, or without one what the store holds over the record count.
    const Run& run = state.CurrentRun;
    const bool showRun = state.RunActive && !run.isEmpty();
    const int axis = std::clamp(showRun ? run.axisCount() : state.interval.RecordCount, 1, MaxRecordCount);
    const int length = showRun ? std::clamp(run.count(), 0, axis) : axis;
    const SampleRecord* records = showRun ? run.records() : state.Samples.data();

    // The run on screen keeps its own time axis.
    const double runPixelsPerRecord = static_cast<double>(PlotWidth) / axis;
    for (int c = 0; c < 4; ++c) {
        cp.setPenColour(StoredChannelColours[c]);
        cp.painter().drawLines(TraceLines(records, c, length, runPixelsPerRecord));
    }
}

void SetPlotScale(PlotCanvas& canvas, const ModuleState& state)
{
    canvas.PixelsPerRecord = static_cast<double>(PlotWidth) / std::clamp(state.interval.RecordCount, 1, MaxRecordCount);
}

void MonitorTraceStep(PlotCanvas& canvas, const ModuleState& state, int monitorX, const SampleRecord& live,
                      Unit unit)
{
    CanvasPainter cp(canvas);
    // Position 0 begins a new sweep, and the fresh frame wipes the previous one. The segment drawn
    // then starts left of the image, so only its end shows.
    if (monitorX == 0)
        PaintFrame(cp, state, MonitorColour, unit);

    for (int c = 0; c < 4; ++c) {
        const int value = Channel(live, c);
        // A reference, so that storing the value below makes it the start of this channel's next
        // segment.
        int& last = canvas.LastPlotted[static_cast<std::size_t>(c)];
        cp.setPenColour(LiveChannelColours[c]);
        cp.painter().drawLine(monitorX - MonitorStep, 254 - last, monitorX, 254 - value);
        last = value;
    }
}

void RecordingTraceStep(PlotCanvas& canvas, const ModuleState& state)
{
    CanvasPainter cp(canvas);
    // The column comes from the index each time rather than from adding up steps, so rounding
    // errors do not build up over a long run.
    const int x = Nearest(state.SampleIndex * canvas.PixelsPerRecord);
    const SampleRecord& record = state.CurrentRun.record(state.SampleIndex);
    for (int c = 0; c < 4; ++c) {
        const int value = Channel(record, c);
        int& last = canvas.LastPlotted[static_cast<std::size_t>(c)];
        cp.setPenColour(LiveChannelColours[c]);
        cp.painter().drawLine(x - 2, 254 - last, x, 254 - value);
        last = value;
    }
}

void ClearPlot(PlotCanvas& canvas)
{
    canvas.image.fill(WindowColour);
}

// The text box has the brush colour left in the canvas, after PaintFrame the plot's background, so
// a notice covers the grid and traces beneath it.
void WriteNotice(PlotCanvas& canvas, int x, int y, const QString& text)
{
    CanvasPainter cp(canvas);
    cp.textOut(x, y, text);
}

}  // namespace lumetra
