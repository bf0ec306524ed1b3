#pragma once
// The run view's sizes: what the window, its plot and its fonts may take on
// the screen. Shared by the parts of RunViewWindow that build and arrange it.

namespace lumetra::view_geometry {

// The window's size at which fonts are as the system sets them; larger
// windows (a projector) scale them up, up to three times.
inline constexpr double BaseWidth = 900.0;
inline constexpr double BaseHeight = 600.0;
inline constexpr double MaxFontScale = 3.0;
// The least the window may be made: the buttons, a plot and a line of text.
inline constexpr int MinimumWidth = 560;
inline constexpr int MinimumHeight = 420;
// The data keep at least this height when the panels below want room,
// with room for the time axis and the legend below them.
inline constexpr int LeastDataHeight = 150;
inline constexpr int AxisRoom = 50;
// At most this share of the window's height goes to what lies below the plot,
// and the plot keeps at least this share.
inline constexpr double MostBelowPlotShare = 0.5;
inline constexpr double LeastPlotShare = 0.5;
// Panels beside the plot take at most this share of the window's width.
inline constexpr double MostSideShare = 0.4;

// QCustomPlot's own least margin around the axis rect, pixels.
inline constexpr int LeastAxisRectMargin = 15;
// Room around the legend's entries, pixels.
inline constexpr int LegendEntrySpacing = 12;

}  // namespace lumetra::view_geometry
