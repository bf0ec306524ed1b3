#pragma once
// The run view: a resizable window that shows one finished run over a time
// axis, with the values under the mouse, zoom, a fixed second cursor with
// statistics in between, curve fits over the cursors' range, up to seven
// more runs laid over the first with the difference of two of them, CSV
// export and a picture (the fits and the runs compared have their handlers
// in run_view_analysis.cpp). It only shows: every number comes from the
// widget-free files beside it (run_values.h, cursor_stats.h, view_texts.h,
// time_ticks.h, csv_export.h, curve_fit.h, run_fit.h, run_compare.h,
// overlay_csv.h).
//
// The window owns its copies of the runs; nothing else writes them. Its own
// state (zoom, the cursors, the runs compared and their offsets, the fit) is
// written by its handlers alone.

#include "channel_quantities.h"
#include "csv_export.h"
#include "curve_fit.h"
#include "dialog_folders.h"
#include "lab_sheet.h"
#include "formula_channel.h"
#include "outcome.h"
#include "run.h"
#include "run_compare.h"
#include "run_growth.h"
#include "run_keeper.h"
#include "run_values.h"
#include "series_calculus.h"
#include "trace_levels.h"
#include "view_texts.h"
#include "viewed_run.h"

#include <QPoint>
#include <QSharedPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QCPItemLine;
class QCPItemStraightLine;
class QCPLayer;
class QCPAxis;
class QCPAxisTicker;
class QCPCurve;
class QCPGraph;
class QCPAbstractLegendItem;
class QLabel;
class QMenu;
class QMouseEvent;
class QHBoxLayout;
class QCPItemText;
class QBoxLayout;
class QMenuBar;
class QPrinter;
class QPushButton;
class QVBoxLayout;
class QTableWidget;

namespace lumetra {

class ComparePanel;
class FitPanel;
class PanelsArea;
class RecordTableModel;
class RecordTableView;
class QuantityPanel;
class RunTimeTicker;

// The file a save dialog gave: its path and the index of the file type
// chosen. An empty path means cancelled.
struct SaveChoice {
    QString path;
    int filterIndex = 0;
};

// What a save dialog is asked with: its title, the file types, and the file
// it suggests (the last folder of its kind, a name from the run).
struct SaveRequest {
    QString title;
    QStringList filters;
    QString suggestedPath;
};

// What the view asks the user; tests pass their own. Left empty, the view
// uses QFileDialog, QPrintDialog and QMessageBox.
struct ViewSeams {
    std::function<SaveChoice(QWidget* parent, const SaveRequest& request)> askSaveFile;
    std::function<void(QWidget* parent, const QString& text)> showError;
    // The kept runs "&Vergleichen…" offers, newest first, and one of them
    // read whole by its journal's path. Left empty, it offers data files only.
    std::function<QList<KeptRun>()> keptRuns;
    std::function<Parsed<Run>(const QString& path)> openKept;
    // The data file to compare with, from `folder` on; empty when cancelled.
    // Left empty: QFileDialog.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder)> askOpenFile;
    // The printer to print the lab sheet on, set up by the user; false when
    // cancelled. Left empty: QPrintDialog.
    std::function<bool(QWidget* parent, QPrinter& printer)> askPrinter;
    // The run's name and note asked and kept by whoever holds the run: the
    // label now, nothing when cancelled or refused. Left empty, the view
    // offers no naming.
    std::function<std::optional<RunLabel>(QWidget* parent, const RunLabel& current)> nameRun;
    // The marker at `record` (1..N) set, edited or removed as the user
    // chooses there: the run's markers now, nothing when cancelled or
    // refused. Left empty, the view offers no markers to set.
    std::function<std::optional<std::vector<RunMarker>>(QWidget* parent, int record)> editMarker;
    // What the run's channels stand for changed (quantities_bytes.h): the
    // run keeps it. Left empty, it lasts as long as the view.
    std::function<void(const QByteArray& quantities)> keepQuantities;
};

// Caption of the file types of the export and the picture dialogs.
QStringList CsvFileTypes(QChar regionalSeparator);  // SemicolonRegional first, then CommaPoint
QStringList PictureFileTypes();                    // PNG, then SVG
QStringList PdfFileTypes();
// The export's file types while runs are compared: the runs side by side on
// one time column (both conventions), then the first run alone (CsvFileTypes).
QStringList CompareCsvFileTypes(QChar regionalSeparator);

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

    // The choices a prepared setup brings: the time axis (where the run kept
    // its send times; else it stays planned) and the model the fit opens with.
    void presetChoices(TimeAxis axis, FitModel model);

    // As the user does it: Escape's steps and the button "&Ganze Messung".
    void showWholeRun();
    void clearFixedCursor();

    void exportCsv();     // "&Exportieren…"
    // Names and markers (run_view_notes.cpp), through the seams: "Me&ssung
    // benennen…", and "Ma&rkierung…" at the moving cursor (the fixed one
    // without it).
    void nameRun();
    void editMarkerAtCursor();
    // The marker lines drawn, one per marker of run(), with their captions.
    int markerLinesShown() const;
    void savePicture();   // "&Bild speichern…"

    // --- The table of the records ("Tabe&lle") ---
    void showTable(bool shown);
    RecordTableView* recordTable() const { return table_; }
    RecordTableModel* recordTableModel() const { return tableModel_; }

    // Writes the plot as on screen, with the title and date above it and the
    // fit's result below; false with `why` set when it failed.
    Outcome writePicture(const QString& path, bool svg) const;

    // --- The lab sheet ---
    void saveSheetPdf();  // "Als &PDF speichern…"
    void printSheet();    // "&Drucken…"
    // What the sheet says: the run, the statistics between the cursors (the
    // whole run without them), the fit shown.
    LabSheetContent labSheet() const;
    Outcome writeSheetPdf(const QString& path) const;
    QMenuBar* menuBar() const { return menuBar_; }

    // --- Fits ("&Anpassen…") ---
    // Opens the fit's controls and fits with their choices.
    void openFit();
    // Fits the chosen model to the chosen channel of the chosen run, between
    // the two cursors (the whole run without a fixed cursor), on the time
    // axis shown, and draws the curve (nothing when it failed).
    void fitNow();
    const FitResult& fitResult() const { return fit_; }
    QString fitText() const;
    QCPGraph* fitGraph() const { return fitGraph_; }

    // --- Runs compared ("&Vergleichen…") ---
    // Runs in the view, the first one (opened with) included; index 0 is it.
    int runCount() const { return 1 + static_cast<int>(others_.size()); }
    const ViewedRun& runAt(int index) const;
    // Lays a run over the others; false when MaxComparedRuns are there.
    bool addRun(ViewedRun run);
    // As the menu's items: a kept run by its journal's path, a data file asked for.
    void addKeptRun(const QString& path);
    void addDataFile();
    void removeRun(int index);  // 1..runCount() - 1
    // Shifts a compared run by `records` of its own intervals (later when positive).
    void setRunOffset(int index, int records);
    int runOffset(int index) const;
    // Where the records of run `index` lie on the time axis shown, offset included.
    const std::vector<double>& runKeys(int index) const;
    // The difference trace B − A of one channel (-1: none) and its
    // statistics between the cursors.
    void showDifference(int channel, int b, int a);
    const DifferenceTrace& differenceTrace() const { return diffTrace_; }
    const DifferenceStats& differenceStats() const { return diffStats_; }
    QCPGraph* differenceGraph() const { return diffGraph_; }
    QMenu* compareMenu() const { return compareMenu_; }

    // --- Following a run as it records, or the live readings (run_view_follow.cpp) ---
    // The view was opened on a run that is still being taken: it grows with
    // it through takeGrownRun().
    void followRun();
    // The run the view was opened on, as it stands now (the window's thread,
    // once a display tick): the view takes what came since.
    void takeGrownRun(const Run& run);
    // "Live-Ansicht": the view shows the readings given to takeLiveReading(),
    // the last `spanSeconds` of them while it follows. Call before show().
    void followLiveReadings(double spanSeconds, int keep);
    void takeLiveReading(const SampleRecord& record, std::int64_t elapsedUs, double calFactor, Unit unit);
    // What the view follows, and whether it still does: it stops when the
    // user zooms or fixes a cursor, and takes up again with the whole run.
    enum class Follows { Nothing, Run, LiveReadings };
    Follows follows() const { return follows_; }
    bool following() const { return following_; }
    // --- Calculated channels, tangent and area (run_view_quantities.cpp) ---
    // "Rec&henkanal…": the dialog, open beside the view until made or cancelled.
    void openFormula();
    // Makes a calculated channel over the first run and draws it on an axis
    // of its own; the reason in German, and nothing made, when its formula
    // does not read (or its name is taken).
    QString addCalculatedChannel(const CalculatedChannel& channel, const std::vector<NamedConstant>& constants);
    // Takes calculated channel `index` out of the plot, the readouts, the
    // choices, the export and what the run keeps (its formula only: no
    // record is lost); false when there is no such channel.
    bool removeCalculatedChannel(int index);
    const RunQuantities& quantities() const { return quantities_; }
    // Values of calculated channel `index` on the time axis shown; NaN: none.
    const std::vector<double>& calculatedValues(int index) const;
    QCPGraph* calculatedGraph(int index) const;
    // "&Sensoren und Einheiten…": names, units and conversions of CH1..CH4.
    void openChannels();
    void setChannelQuantities(const std::array<ChannelQuantity, ViewChannels>& channels);
    // The converted trace of a channel with a conversion or a name of its own; null when plain.
    QCPGraph* convertedGraph(int channel) const { return convertedGraphs_[std::size_t(channel)]; }
    QuantityPanel* quantityPanel() const { return quantityPanel_; }
    // The tangent and the area as last drawn (invalid while switched off).
    const TangentLine& tangent() const { return tangent_; }
    const AreaResult& area() const { return area_; }
    QCPItemLine* tangentLine() const { return tangentLine_; }
    QCPGraph* areaGraph() const { return areaGraph_; }

    // --- XY (run_view_xy.cpp) ---
    // The x axis ("&x-Achse:"): -1 time, else a series: 0..3 the channels,
    // 4.. the calculated channels. Curves through the records in their order.
    void setXSeries(int series);
    int xSeries() const { return xSeries_; }
    // The curves drawn in XY, the first run's first; empty on the time axis.
    const std::vector<QCPCurve*>& xyCurves() const { return xyCurves_; }

protected:
    // Escape; the arrows, Home and End move the cursor, Space fixes it.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPlot();
    // buildControls' steps, in the order the controls are made in.
    void buildControls();
    void buildChannelBoxes(QHBoxLayout* channels);
    void buildTimeAxisChoice(QHBoxLayout* channels);
    QHBoxLayout* buildButtonRow();
    void buildPanels();  // below_: the statistics, compare and fit panels; the readouts
    void buildStatisticsTable(QWidget* panels);
    void buildAnalysisPanels(QWidget* panels);
    void buildRecordTable(QHBoxLayout* buttons);
    void buildBody(QHBoxLayout* buttons);  // the plot with its readouts, then the side
    void addNoteButtons(QHBoxLayout* buttons);
    // The marker lines at their records on the time axis shown, and the name in the legend.
    void placeMarkers();
    void showNameInLegend();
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
    // The unit and decimals of the times shown, for the zoom on screen.
    TimeFormat shownTimeFormat() const;
    // The window's size on its screen: the room it has there, what it does
    // when the panels below the plot change, and where it stands.
    QSize availableRoom() const;
    void panelsChanged();
    // The panels beside the plot on a screen wider than tall, else below it,
    // where they never take more than half of the window's height from it.
    void arrangePanels();
    // The least height of the plot that the panels below it leave it.
    int plotFloor() const;
    void keepOnScreen();
    void arrangeLegend();
    void setChannelShown(int channel, bool shown);
    void scaleFonts();
    double wholeFrom() const;
    double wholeTo() const;
    const std::vector<double>& keysOf(int index) const;
    QString runName(int index) const;
    QStringList runNames() const;
    QStringList runCaptions() const;
    void fillOverlay(int index);
    void refreshCompared();
    void fillCompareMenu();
    void updateDifference();
    void showDifferenceStats();
    void showCompareReadout();
    void drawFit(const std::vector<double>& seconds);
    // The series the fit panel chose: 0..3 CH1..CH4, 4.. the calculated channels.
    int fittedSeries() const;
    // Calculated channel `calculated`'s values over run `index` (0: the first), NaN: none.
    std::vector<double> calculatedOfRun(int index, int calculated) const;
    void afterRunsMoved();
    QCPAxis* valueAxisOf(int channel) const;
    void showLevels();
    int recordAtPixel(int x) const;
    void buildMenuBar();
    SaveChoice askSaveFile(FileKind kind, const QString& title, const QStringList& filters);
    void buildQuantityControls(QHBoxLayout* buttons, QVBoxLayout* plotColumn);
    void buildQuantityItems();
    void restoreQuantities();
    void fillCalculated();
    void showCalculus();
    void showCalculatedReadout();
    const std::vector<double>& seriesValues(int series) const;
    QCPAxis* seriesAxis(int series) const;
    QString seriesUnit(int series) const;
    QString seriesName(int series) const;
    std::vector<CsvColumn> calculatedColumns() const;
    void buildXYControls(QHBoxLayout* row);
    void refreshSeriesChoices();
    void drawXY();
    void resampleXY();
    void fitXY();
    // Where record i lies on the x axis shown: its time, or in XY its x value.
    double xOfRecord(int i) const;
    const std::vector<double>& calculusX() const;
    int recordAtPoint(const QPointF& pixel) const;
    void showError(const QString& text);
    // The copy of the run changed from `growth.from` on: traces, axes, the
    // readout and what follows the newest record.
    void showGrowth(const RunGrowth& growth);
    void showValueAxes();
    void userMovedRange();
    // The run and when it was taken (or the live readings), and how many runs it is compared with.
    QString viewTitle() const;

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
    PanelsArea* below_ = nullptr;  // the statistics, compare and fit panels
    QBoxLayout* body_ = nullptr;   // the plot with its readouts, then side_
    QWidget* side_ = nullptr;      // below_ and the table, beside or below the plot
    RecordTableModel* tableModel_ = nullptr;
    RecordTableView* table_ = nullptr;
    QPushButton* tableButton_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QLabel* statsHeading_ = nullptr;
    QTableWidget* stats_ = nullptr;
    QPushButton* wholeButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* pictureButton_ = nullptr;
    QPushButton* nameButton_ = nullptr;
    QPushButton* markerButton_ = nullptr;
    // One line and caption per marker of run_; placeMarkers() alone writes them.
    std::vector<std::pair<QCPItemStraightLine*, QCPItemText*>> markerItems_;
    QCPAbstractLegendItem* nameLegendItem_ = nullptr;  // showNameInLegend() alone

    // A run laid over the first one.
    struct Compared {
        ViewedRun run;
        int offset = 0;  // in records of its own interval
        bool shown = true;
        std::vector<double> keys;  // AlignedSeconds on axis_
        std::array<QCPGraph*, ViewChannels> graphs{};
        std::array<TraceLevels, ViewChannels> levels;
        QCPGraph* legendEntry = nullptr;  // its dash and caption in the legend
    };
    std::vector<Compared> others_;
    std::array<TraceLevels, ViewChannels> mainLevels_;  // the first run's traces
    TraceLevels diffLevels_;
    QCPGraph* firstLegendEntry_ = nullptr;  // the first run's caption, while others are there
    QPushButton* fitButton_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    QMenu* compareMenu_ = nullptr;
    FitPanel* fitPanel_ = nullptr;
    ComparePanel* comparePanel_ = nullptr;
    QCPGraph* fitGraph_ = nullptr;
    FitResult fit_;
    QCPAxis* diffAxis_ = nullptr;
    QCPGraph* diffGraph_ = nullptr;
    int diffChannel_ = -1;
    int diffB_ = 1;
    int diffA_ = 0;
    DifferenceTrace diffTrace_;
    DifferenceStats diffStats_;
    Follows follows_ = Follows::Nothing;
    bool following_ = false;
    double followSpan_ = 0.0;  // seconds shown while following; 0: all
    int liveKeep_ = 0;

    // Calculated channels over the first run, on the time axis shown.
    struct Calculated {
        CalculatedChannel channel;
        FormulaSeries series;
        int decimals = 3;
        QCPAxis* axis = nullptr;
        QCPGraph* graph = nullptr;
    };
    RunQuantities quantities_;
    std::array<std::vector<double>, ViewChannels> channelSeries_;  // converted, NaN without a whole reply
    std::vector<Calculated> calculated_;
    void showCalculatedSeries(Calculated& c);
    void showCalculatedNotes();
    void showConvertedGraphs();
    // After the channels' quantities or the calculated channels changed: the
    // readouts, the statistics, the table's columns, the difference of runs
    // compared and a fit shown (run_view_table.cpp).
    void showQuantitiesChanged();
    void showQuantityColumns();
    std::array<QCPGraph*, ViewChannels> convertedGraphs_{};
    std::array<QCPAxis*, ViewChannels> convertedAxes_{};
    QPushButton* channelsButton_ = nullptr;
    QPushButton* formulaButton_ = nullptr;
    QuantityPanel* quantityPanel_ = nullptr;
    QCPItemLine* tangentLine_ = nullptr;
    QCPGraph* areaGraph_ = nullptr;
    TangentLine tangent_;
    AreaResult area_;

    int xSeries_ = -1;
    QComboBox* xChoice_ = nullptr;
    std::vector<QCPCurve*> xyCurves_;
    std::vector<int> xyCurveSeries_;  // the first run's series each of its curves draws
    // What each curve goes through, all records (same order as xyCurves_):
    // drawn with what the zoom shown needs of them (CurveSamples).
    std::vector<std::pair<std::vector<double>, std::vector<double>>> xyData_;
    QSharedPointer<QCPAxisTicker> valueTicker_;
};

}  // namespace lumetra
