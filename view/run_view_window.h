#pragma once
// The run view: a resizable window that shows one finished run over a time
// axis, with the values under the mouse, zoom, a fixed second cursor with
// statistics in between, CSV export and a picture. It only shows: every
// number comes from the widget-free files beside it (run_values.h,
// cursor_stats.h, view_texts.h, time_ticks.h, csv_export.h).
//
// The window owns its copy of the run; nothing else writes it. Its own state
// (zoom, the moving and the fixed cursor) is written by its handlers alone.

#include "csv_export.h"
#include "run_values.h"
#include "viewed_run.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QCPItemStraightLine;
class QCPLayer;
class QLabel;
class QMouseEvent;
class QPushButton;
class QTableWidget;

namespace lumetra {

class RunTimeTicker;

// The file a save dialog gave: its path and the index of the file type
// chosen. An empty path means cancelled.
struct SaveChoice {
    QString path;
    int filterIndex = 0;
};

// What the view asks the user; tests pass their own. Left empty, the view
// uses QFileDialog and QMessageBox.
struct ViewSeams {
    std::function<SaveChoice(QWidget* parent, const QString& title, const QStringList& filters)> askSaveFile;
    std::function<void(QWidget* parent, const QString& text)> showError;
};

// Caption of the file types of the export and the picture dialogs.
QStringList CsvFileTypes(QChar regionalSeparator);  // SemicolonRegional first, then CommaPoint
QStringList PictureFileTypes();                    // PNG, then SVG

class RunViewWindow : public QWidget {
    Q_OBJECT
public:
    RunViewWindow(ViewedRun run, QChar decimalSeparator, ViewSeams seams = {}, QWidget* parent = nullptr);
    ~RunViewWindow() override;

    const ViewedRun& run() const { return run_; }
    QCustomPlot* plot() const { return plot_; }

    // The record under the moving cursor and the fixed one (0-based), -1 when none.
    int cursorRecord() const { return cursor_; }
    int fixedRecord() const { return fixed_; }
    // The time axis shown ("&Zeitachse:"): planned, or when each command was
    // sent, which only a run that kept its times offers.
    TimeAxis timeAxis() const { return axis_; }
    // The time range on screen, in seconds since REC.
    double shownFrom() const;
    double shownTo() const;
    // The x pixel of the plot where record i is drawn.
    int pixelOfRecord(int i) const;

    // As the user does it: Escape's steps and the button "&Ganze Messung".
    void showWholeRun();
    void clearFixedCursor();

    void exportCsv();     // "&Exportieren…"
    void savePicture();   // "&Bild speichern…"

    // Writes the plot as on screen; false with `why` set when it failed.
    Written writePicture(const QString& path, bool svg) const;

protected:
    // Escape; the arrows, Home and End move the cursor, Space fixes it.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPlot();
    void buildControls();
    void fillGraphs();
    void applyTimeAxis(TimeAxis axis);  // the box's choice
    void placeFixedLine();
    double runEndSeconds() const;
    void onMouseMove(QMouseEvent* event);
    void onMousePress(QMouseEvent* event);
    void onMouseRelease(QMouseEvent* event);
    void onDoubleClick(QMouseEvent* event);
    void onZoomRect(const QRect& rect);
    void onTimeRangeChanged();
    void moveCursorTo(int record);
    void setFixedCursor(int record);
    void showReadout();
    void showStatistics();
    void setChannelShown(int channel, bool shown);
    void scaleFonts();
    int recordAtPixel(int x) const;
    SaveChoice askSaveFile(const QString& title, const QStringList& filters);
    void showError(const QString& text);

    ViewedRun run_;
    TimeAxis axis_ = TimeAxis::Planned;
    std::vector<double> keys_;  // where each record lies on axis_ (AxisSeconds)
    QChar sep_;
    ViewSeams seams_;
    int cursor_ = -1;
    int fixed_ = -1;
    int fixedBeforeClick_ = -1;  // undone when the click turns out to be a double-click's first
    QPoint pressedAt_;
    bool releaseEndsDoubleClick_ = false;  // the release after a double-click is no click
    bool clampingRange_ = false;

    QCustomPlot* plot_ = nullptr;
    QSharedPointer<RunTimeTicker> ticker_;
    QCPLayer* cursorLayer_ = nullptr;
    QCPItemStraightLine* cursorLine_ = nullptr;
    QCPItemStraightLine* fixedLine_ = nullptr;
    std::array<QCheckBox*, 4> channelBoxes_{};
    QComboBox* axisChoice_ = nullptr;
    QLabel* readout_ = nullptr;
    QLabel* difference_ = nullptr;
    QTableWidget* stats_ = nullptr;
    QPushButton* wholeButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* pictureButton_ = nullptr;
};

}  // namespace lumetra
