#pragma once
// The plot area: a QImage 373 x 255 with its drawing state (pen, brush, font)
// kept between calls, so that notices written later use what the last drawing
// left, as on a real canvas. All coordinates are pixels of the image.
//
// The canvas keeps what the traces drew last (LastPlotted) and the recording
// trace's scale (PixelsPerRecord); the engine's state is only read here.

#include "module_state.h"
#include "units.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QBrush>
#include <QString>

#include <array>

namespace lumetra {

constexpr int PlotWidth = 373;
constexpr int PlotHeight = 255;

inline const QColor MonitorColour(255, 255, 239);    // light yellow
inline const QColor RecordingColour(255, 204, 204);  // light red
inline const QColor FinishedColour(221, 255, 221);   // light green
inline const QColor WindowColour(225, 225, 225);
inline const QColor GridColour(128, 128, 128);

struct PlotCanvas {
    QImage image{PlotWidth, PlotHeight, QImage::Format_RGB32};
    QPen pen;
    QBrush brush;
    QFont font;  // the canvas's default font
    // The values each trace drew last, where its next segment starts.
    std::array<int, 4> LastPlotted{};
    // Where the next run's recording trace puts its records.
    double PixelsPerRecord = 0.0;
    // An empty plot in the window colour; black 1-pixel pen, white brush,
    // Liberation Sans at 12 pixels. Needs the QGuiApplication to exist.
    PlotCanvas();
};

// PixelsPerRecord := PlotWidth / RecordCount: where the next run's recording
// trace puts its records. Called wherever RecordCount changes (the
// record-count up-down, the single shot), and once at start.
void SetPlotScale(PlotCanvas& canvas, const ModuleState& state);

// Repaints the frame (border, background, dotted grid, "5 Volt" header and
// labels) and, when drawTraces, the traces of the run on screen (RunActive:
// CurrentRun's records 0..count, PlotWidth / its planned count pixels apart)
// or, without one, of store records 0..RecordCount on a RecordCount axis.
// Leaves a solid grey pen of width 2 and the background brush on the canvas.
// The window's separator line is the window's own business.
void RepaintPlot(PlotCanvas& canvas, const ModuleState& state, const QColor& backgroundColour,
                 bool drawTraces);

// Scale labels of the grid lines y = 51, 102, 153, 204 (top to bottom).
std::array<QString, 4> ScaleLabels(Unit unit);

// Header text of a frame for the given unit, e.g.
// "5.0 [V]   DATENSÄTZE: 300   ABTAST: 200 [ms]   DAUER: 60 [s]": the
// planned count and millisecond interval of the run on screen (RunActive),
// else RecordCount and IntervalMs.
QString PlotHeader(const ModuleState& state, Unit unit);

// Monitor trace step of the display tick, to `monitorX` (where the engine's
// trace stepped to, demo_pattern.h): at the wrap (0) a light-yellow frame in
// the selected unit, then one segment per channel to `live` (the live record,
// with the simulated channel 1 while no board answers); LastPlotted := its values.
void MonitorTraceStep(PlotCanvas& canvas, const ModuleState& state, int monitorX, const SampleRecord& live,
                      Unit unit);

// Recording trace step: a short stroke for the run's record SampleIndex.
void RecordingTraceStep(PlotCanvas& canvas, const ModuleState& state);

// The empty plot of the start, before anything was drawn: the window colour.
void ClearPlot(PlotCanvas& canvas);

// Writes a notice ("WILLKOMMEN bei Lumetra", "MESSUNG LÄUFT") with its top-left
// corner at (x, y) in the canvas font, on an opaque background in the brush colour.
void WriteNotice(PlotCanvas& canvas, int x, int y, const QString& text);

}  // namespace lumetra
