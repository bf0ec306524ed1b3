/*
 * Draws frames, traces and notices into an in-memory PlotCanvas and reads the pixels back, so the
 * expected rows, columns and colours stand here as plain numbers. The usual path fills sample
 * records, may put them on screen as a run, paints the frame with RepaintPlot, takes a monitor or
 * recording step and then looks at the image. A step continues from the position in ModuleState
 * and from the canvas's LastPlotted, so both have to be set before it. Header texts, scale labels
 * and the simulated signal are checked as values, without drawing.
 */
#include "plot.h"

#include "demo_pattern.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace lumetra;

using ChannelValues = std::array<int, 4>;
// The alias is needed as well as the declaration: the comma in std::array<int, 4> would split the
// macro's argument in two. Without the declaration the type could not serve as a test data column.
Q_DECLARE_METATYPE(ChannelValues)

namespace {

const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
// Live and stored traces differ only in the green of channel 4, so a test that mixes up the two
// tables fails on that channel alone.
const QColor LiveGreen(0, 128, 0);
const QColor StoredGreen(0, 255, 0);
const QColor StoredColours[4] = {Black, Red, Blue, StoredGreen};
const QColor LiveColours[4] = {Black, Red, Blue, LiveGreen};

constexpr int GridRows[4] = {51, 102, 153, 204};
// Multiples of 37.3, a tenth of the 373 columns, rounded with ties to even: 2 × 37.3 = 74.6 gives
// 75, and 5 × 37.3 = 186.5 gives 186, not 187.
constexpr int GridColumns[9] = {37, 75, 112, 149, 186, 224, 261, 298, 336};

// The point must lie inside the picture, since QImage::pixel has no real colour to return for
// others. Callers therefore guard offsets such as y + 2 and x - 5. The QColor made here is opaque
// and compares equal to the constants above.
QColor At(const PlotCanvas& canvas, int x, int y)
{
    return QColor(canvas.image.pixel(x, y));
}

bool IsGridColumn(int x)
{
    return std::find(std::begin(GridColumns), std::end(GridColumns), x) != std::end(GridColumns);
}

bool IsGridRow(int y)
{
    return std::find(std::begin(GridRows), std::end(GridRows), y) != std::end(GridRows);
}

// Channels count from 0 here, while the record's fields count from 1. The value is cut to a byte,
// so callers keep it within 0 to 255; 256 would be stored as 0.
void SetChannel(SampleRecord& r, int c, int v)
{
    const auto b = static_cast<std::uint8_t>(v);
    switch (c) {
    case 0: r.Ch1 = b; break;
    case 1: r.Ch2 = b; break;
    case 2: r.Ch3 = b; break;
    default: r.Ch4 = b; break;
    }
}

int ChannelOf(const SampleRecord& r, int c)
{
    const std::uint8_t values[4] = {r.Ch1, r.Ch2, r.Ch3, r.Ch4};
    return values[c];
}

// Both ends are included: 0 to 300 writes 301 records, the starting record and the 300 after it.
void Fill(ModuleState& s, int first, int last, const std::array<int, 4>& values)
{
    for (int i = first; i <= last; ++i)
        for (int c = 0; c < 4; ++c)
            SetChannel(s.Samples[static_cast<std::size_t>(i)], c, values[static_cast<std::size_t>(c)]);
}

// The store's records 0..length as a run on screen with a time axis of `axis` records.
void ShowAsRun(ModuleState& s, int axis, int length)
{
    Run run;
    // Record 0 goes in with begin(), so the loop starts at 1. With a length of 0 the run holds its
    // starting record and nothing else.
    run.begin(RunStart{RunKind::Timed, axis, 200, 0, 0.01965, Unit::Volt, 0}, s.Samples[0]);
    for (int i = 1; i <= length; ++i)
        run.store(i, s.Samples[static_cast<std::size_t>(i)], true);
    s.CurrentRun = run;
    s.RunActive = true;
}

// Rightmost column holding a colour of the stored traces of channels 2 to 4
// (black would also find the header and the scale labels); -1 when none.
int RightmostTraceColumn(const PlotCanvas& canvas)
{
    // A column number cannot be negative, so -1 stays distinct from a trace that touches column 0.
    int right = -1;
    for (int y = 0; y < PlotHeight; ++y)
        for (int x = 0; x < PlotWidth; ++x)
            if (std::find(std::begin(StoredColours) + 1, std::end(StoredColours), At(canvas, x, y))
                != std::end(StoredColours))
                right = std::max(right, x);
    return right;
}

}  // namespace

class TestDisplayPlot : public QObject {
    Q_OBJECT

    std::unique_ptr<ModuleState> state;
    std::unique_ptr<PlotCanvas> canvas;

private slots:
    // Qt Test calls this before each test function and each data row, so no trace position, run or
    // pen carries over from one to the next.
    void init()
    {
        state = std::make_unique<ModuleState>();
        canvas = std::make_unique<PlotCanvas>();
    }

    void emptyBeforeAnyDrawing()
    {
        // QImage compares size and format as well as pixels, so the expected picture must be RGB32
        // too.
        QImage expected(PlotWidth, PlotHeight, QImage::Format_RGB32);
        expected.fill(WindowColour);
        QCOMPARE(canvas->image, expected);
        QCOMPARE(canvas->font.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(canvas->font.pixelSize(), 12);
    }

    void frameBackgroundAndBorder_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::newRow("monitor") << MonitorColour;
        QTest::newRow("recording") << RecordingColour;
        QTest::newRow("finished") << FinishedColour;
    }
    void frameBackgroundAndBorder()
    {
        QFETCH(QColor, background);
        RepaintPlot(*canvas, *state, background, false);

        // The background fills columns 1 to 371 and rows 1 to 253; the outermost line on each side
        // keeps the window colour. Row 120 and column 120 are used because no grid line runs
        // there.
        QCOMPARE(At(*canvas, 200, 120), background);
        QCOMPARE(At(*canvas, 1, 120), background);
        QCOMPARE(At(*canvas, 371, 253), background);
        QCOMPARE(At(*canvas, 0, 120), WindowColour);
        QCOMPARE(At(*canvas, 120, 0), WindowColour);
        QCOMPARE(At(*canvas, 372, 120), WindowColour);
        QCOMPARE(At(*canvas, 120, 254), WindowColour);

        // What the frame leaves behind for traces and notices.
        QCOMPARE(canvas->pen.style(), Qt::SolidLine);
        QCOMPARE(canvas->pen.width(), 2);
        QCOMPARE(canvas->brush.color(), background);
        QCOMPARE(canvas->brush.style(), Qt::SolidPattern);
    }

    void dottedGrid()
    {
        RepaintPlot(*canvas, *state, MonitorColour, false);
        auto grey = [this](int x, int y) { return At(*canvas, x, y) == GridColour; };

        for (int y = 0; y < PlotHeight; ++y) {
            int count = 0;
            // Starts at 40 to stay clear of the scale labels. Crossing grid columns are skipped,
            // as their dots would otherwise count in rows that have no line.
            for (int x = 40; x < 360; ++x)
                if (!IsGridColumn(x) && grey(x, y))
                    ++count;
            if (IsGridRow(y)) {
                // Between a quarter and a half of the pixels must be grey: a solid line gives too
                // many, a missing one too few.
                QVERIFY2(count > 320 / 4 && count < 320 / 2, qPrintable(QString::number(y)));
            } else {
                QVERIFY2(count == 0, qPrintable(QString::number(y)));
            }
        }
        for (int x = 0; x < PlotWidth; ++x) {
            int count = 0;
            // Starts below the header. Rows 30 to 249 are 220, and without the 4 grid rows 216
            // remain, the base of the limits below.
            for (int y = 30; y < 250; ++y)
                if (!IsGridRow(y) && grey(x, y))
                    ++count;
            if (IsGridColumn(x)) {
                QVERIFY2(count > 216 / 4 && count < 216 / 2, qPrintable(QString::number(x)));
            } else {
                // Column 372 too: the tenth line at x = 373 lies outside the picture.
                QVERIFY2(count == 0, qPrintable(QString::number(x)));
            }
        }
    }

    void header_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("volt initial") << int(Unit::Volt) << 300 << 200
            << QStringLiteral("5.0 [V]   DATENSÄTZE: 300   ABTAST: 200 [ms]   DAUER: 60 [s]");
        QTest::newRow("50 C initial") << int(Unit::Celsius50) << 300 << 200
            << QStringLiteral("50 [°C]   DATENSÄTZE: 300   ABTAST: 200 [ms]   DAUER: 60 [s]");
        QTest::newRow("100 C initial") << int(Unit::Celsius100) << 300 << 200
            << QStringLiteral("100 [°C]   DATENSÄTZE: 300   ABTAST: 200 [ms]   DAUER: 60 [s]");
        // An interval of 0 is shown as it is, and the duration becomes 500 × 0 = 0.
        QTest::newRow("slow mode") << int(Unit::Volt) << 500 << 0
            << QStringLiteral("5.0 [V]   DATENSÄTZE: 500   ABTAST: 0 [ms]   DAUER: 0 [s]");
        // 250 × 10 ms is 2.5 s and shows as 2, while 350 × 10 ms is 3.5 s and shows as 4. Rounding
        // halves up would turn the first into 3, cutting off would turn the second into 3, so the
        // two rows together fix the rule.
        QTest::newRow("2.5 s to even") << int(Unit::Volt) << 250 << 10
            << QStringLiteral("5.0 [V]   DATENSÄTZE: 250   ABTAST: 10 [ms]   DAUER: 2 [s]");
        QTest::newRow("3.5 s to even") << int(Unit::Volt) << 350 << 10
            << QStringLiteral("5.0 [V]   DATENSÄTZE: 350   ABTAST: 10 [ms]   DAUER: 4 [s]");
        QTest::newRow("longest fast run") << int(Unit::Celsius100) << 32000 << 999
            << QStringLiteral("100 [°C]   DATENSÄTZE: 32000   ABTAST: 999 [ms]   DAUER: 31968 [s]");
    }
    void header()
    {
        QFETCH(int, unit);
        QFETCH(int, records);
        QFETCH(int, intervalMs);
        QFETCH(QString, expected);
        state->interval.RecordCount = records;
        state->interval.IntervalMs = intervalMs;
        // The unit travels through the table as an int and is cast back here, so Unit needs no
        // metatype of its own.
        QCOMPARE(PlotHeader(*state, Unit(unit)), expected);
    }

    // A run on screen is described by its own count and interval, not by the
    // up-downs; once it leaves the screen (RunActive false) the up-downs count again.
    void headerFollowsTheRunOnScreen()
    {
        state->interval.RecordCount = 300;
        state->interval.IntervalMs = 200;
        Run file;
        file.begin(RunStart{RunKind::Timed, 32000, 10, 0, 0.01965, Unit::Volt, 0}, SampleRecord{});
        // Axis and last record are both 32000, and 32000 × 10 ms gives the 320 s expected below.
        // The up-downs would give 300 × 200 ms, or 60 s.
        file.store(32000, SampleRecord{}, true);
        state->CurrentRun = file;
        state->RunActive = true;
        QCOMPARE(PlotHeader(*state, Unit::Volt),
                 QStringLiteral("5.0 [V]   DATENSÄTZE: 32000   ABTAST: 10 [ms]   DAUER: 320 [s]"));
        // CurrentRun stays filled; clearing the flag alone has to bring the up-downs back.
        state->RunActive = false;
        QCOMPARE(PlotHeader(*state, Unit::Volt),
                 QStringLiteral("5.0 [V]   DATENSÄTZE: 300   ABTAST: 200 [ms]   DAUER: 60 [s]"));
    }

    // What the frame draws is that header: the strip of the 32000-record run
    // is the strip of a frame drawn with 32000 records at 10 ms.
    void drawnHeaderIsTheRunsOwn()
    {
        // The up-downs say 300 records and the run says 2000, both at 200 ms, so the two possible
        // headers differ in count and in duration, 60 s against 400 s.
        state->interval.RecordCount = 300;
        state->interval.IntervalMs = 200;
        Fill(*state, 0, 2000, {10, 10, 10, 10});  // traces low, clear of the header
        ShowAsRun(*state, 2000, 2000);
        PlotCanvas shown;
        RepaintPlot(shown, *state, QColor(221, 255, 221), true);

        auto expected = std::make_unique<ModuleState>();
        Fill(*expected, 0, 2000, {10, 10, 10, 10});
        // Here the run's numbers are put into the up-downs and no run is shown, which yields the
        // same header by the other way.
        expected->interval.RecordCount = 2000;
        expected->interval.IntervalMs = 200;
        PlotCanvas reference;
        RepaintPlot(reference, *expected, QColor(221, 255, 221), true);
        const QRect strip(0, 0, PlotWidth, 20);
        QCOMPARE(shown.image.copy(strip), reference.image.copy(strip));

        // The counter-check: with the up-downs' 300 the strip must differ, otherwise the
        // comparison above would pass for any header text. Leaving out the traces does not matter,
        // since a value of 10 lies on row 245.
        expected->interval.RecordCount = 300;
        PlotCanvas wrong;
        RepaintPlot(wrong, *expected, QColor(221, 255, 221), false);
        QVERIFY(shown.image.copy(strip) != wrong.image.copy(strip));
    }

    void scaleLabels_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("labels");
        // The four grid rows divide full scale into fifths, highest first: 5.0 gives 4 to 1, and
        // 100 gives 80, 60, 40, 20.
        QTest::newRow("volt") << int(Unit::Volt) << QStringList{"4", "3", "2", "1"};
        QTest::newRow("50 C") << int(Unit::Celsius50) << QStringList{"40", "30", "20", "10"};
        QTest::newRow("100 C") << int(Unit::Celsius100) << QStringList{"80", "60", "40", "20"};
    }
    void scaleLabels()
    {
        QFETCH(int, unit);
        QFETCH(QStringList, labels);
        const auto actual = ScaleLabels(Unit(unit));
        QCOMPARE(QStringList(actual.begin(), actual.end()), labels);
    }

    // A wrap repaints steps 2-10 of the frame in light yellow with the selected
    // unit's texts; RepaintPlot itself always writes the volt texts.
    void wrapFrameFollowsUnitAndRepaintPlotStaysVolt()
    {
        // Live values of 255 draw at y = -1, outside the picture, so only the
        // frame shows.
        Fill(*state, 0, 0, {255, 255, 255, 255});
        // The stroke starts at the last plotted value, so this must be 255 too; a lower one would
        // draw a line into the picture.
        canvas->LastPlotted = {255, 255, 255, 255};

        PlotCanvas voltFrame;
        RepaintPlot(voltFrame, *state, MonitorColour, false);

        // 372 is the last position of a sweep, so the next step wraps to 0 and repaints the frame.
        state->MonitorX = 372;
        MonitorTraceStep(*canvas, *state, StepMonitorTrace(*state), state->Samples[0], Unit::Volt);
        QCOMPARE(state->MonitorX, 0);
        QCOMPARE(canvas->image, voltFrame.image);

        state->MonitorX = 372;
        MonitorTraceStep(*canvas, *state, StepMonitorTrace(*state), state->Samples[0], Unit::Celsius50);
        bool headerDiffers = false;
        bool labelsDiffer = false;
        for (int y = 0; y < PlotHeight; ++y)
            for (int x = 0; x < PlotWidth; ++x) {
                if (canvas->image.pixel(x, y) == voltFrame.image.pixel(x, y))
                    continue;
                // A different unit may change the header strip at the top and the labels at the
                // left. A changed pixel anywhere else means that grid, background or traces depend
                // on the unit.
                if (y < 25)
                    headerDiffers = true;
                else if (x < 25)
                    labelsDiffer = true;
                else
                    QFAIL(qPrintable(QStringLiteral("unexpected change at %1,%2").arg(x).arg(y)));
            }
        QVERIFY(headerDiffers);
        QVERIFY(labelsDiffer);

        RepaintPlot(*canvas, *state, MonitorColour, false);
        QCOMPARE(canvas->image, voltFrame.image);
    }

    void monitorWrapsAfter63Steps()
    {
        RepaintPlot(*canvas, *state, MonitorColour, false);
        Fill(*state, 0, 0, {255, 255, 255, 255});
        canvas->LastPlotted = {255, 255, 255, 255};
        // A marker on plain background, away from grid row 102 and grid column 186. Ordinary steps
        // must leave it alone, and only a repainted frame removes it. It has to be set after
        // RepaintPlot.
        canvas->image.setPixelColor(200, 100, Red);

        for (int step = 1; step <= 62; ++step) {
            // NextMonitorX only looks ahead: it is asked before the step and must name the
            // position that the step then reaches. 62 steps of 6 pixels end at 372, and the 63rd
            // starts again at 0.
            QCOMPARE(NextMonitorX(state->MonitorX), 6 * step);
            MonitorTraceStep(*canvas, *state, StepMonitorTrace(*state), state->Samples[0], Unit::Volt);
            QCOMPARE(state->MonitorX, 6 * step);
            QCOMPARE(At(*canvas, 200, 100), Red);
        }
        QCOMPARE(state->MonitorX, 372);
        QCOMPARE(NextMonitorX(state->MonitorX), 0);
        MonitorTraceStep(*canvas, *state, StepMonitorTrace(*state), state->Samples[0], Unit::Volt);
        QCOMPARE(state->MonitorX, 0);
        QCOMPARE(At(*canvas, 200, 100), MonitorColour);
    }

    void simulatedChannel1_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("expected");
        QTest::newRow("start") << 0 << 127;
        // A period is 125 columns, so the crest lies near 125 / 4 = 31.25 and the trough near
        // 93.75, at 127 plus and minus 60.
        QTest::newRow("crest") << 31 << 187;
        QTest::newRow("trough") << 94 << 67;
        QTest::newRow("one period") << 125 << 127;
        // Positions where the constant 3.1415 and the exact pi round differently.
        QTest::newRow("x 66") << 66 << 117;
        // With 3.1415 the sine term is about -1.491, which gives 125.509 and so 126. The exact pi
        // gives about -1.508, hence 125.492 and 125.
        QTest::newRow("x 188") << 188 << 126;
        QTest::newRow("x 211") << 211 << 72;
    }
    void simulatedChannel1()
    {
        QFETCH(int, x);
        QFETCH(int, expected);
        QCOMPARE(SimulatedChannel1(x), expected);
    }

    void simulatedChannel1OverOneSweep()
    {
        int low = 255;
        int high = 0;
        for (int x = 0; x < PlotWidth; ++x) {
            const int v = SimulatedChannel1(x);
            const double exact = std::sin(x / 125.0 * 360 * 3.1415 / 180) * 60 + 127;
            // Half a unit of tolerance demands rounding to the nearest integer; cutting off the
            // fraction would miss by more in many columns.
            QVERIFY2(std::abs(v - exact) <= 0.5, qPrintable(QString::number(x)));
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // The signal stays between 127 - 60 and 127 + 60, so it fits a channel byte without loss.
        QCOMPARE(low, 67);
        QCOMPARE(high, 187);
    }

    // The step draws the record it is handed and leaves the store to acquisition.
    void monitorStepDrawsTheRecordHandedIn()
    {
        Fill(*state, 0, 0, {10, 20, 30, 40});
        // Only channel 1 differs from the store: the simulated value at x = 30 is 187, the stored
        // one 10. From position 24 the step reaches 30, so LastPlotted shows which record was
        // drawn.
        const SampleRecord simulated{static_cast<std::uint8_t>(SimulatedChannel1(30)), 20, 30, 40};
        state->MonitorX = 24;
        MonitorTraceStep(*canvas, *state, StepMonitorTrace(*state), simulated, Unit::Volt);

        QCOMPARE(state->MonitorX, 30);
        QCOMPARE(canvas->LastPlotted, (std::array<int, 4>{SimulatedChannel1(30), 20, 30, 40}));
        const SampleRecord& live = state->Samples[0];
        QCOMPARE(int(live.Ch1), 10);
        QCOMPARE(int(live.Ch4), 40);
    }

    void liveTraceColoursAndRows_data()
    {
        QTest::addColumn<ChannelValues>("values");
        QTest::newRow("spread") << ChannelValues{50, 100, 150, 200};
        QTest::newRow("channel 4 at zero") << ChannelValues{60, 110, 160, 0};
    }
    void liveTraceColoursAndRows()
    {
        QFETCH(ChannelValues, values);
        RepaintPlot(*canvas, *state, MonitorColour, false);
        Fill(*state, 0, 0, values);
        // Old and new values are equal, so each stroke is level and its row can be computed
        // exactly.
        canvas->LastPlotted = values;
        // The step runs from 96 to 102, which puts column 99 in mid-stroke and between the grid
        // columns 75 and 112.
        state->MonitorX = 96;

        MonitorTraceStep(*canvas, *state, StepMonitorTrace(*state), state->Samples[0], Unit::Volt);
        for (int c = 0; c < 4; ++c) {
            // Live traces lie one row higher than stored ones, which use 255 - value: a live 50 is
            // looked for on row 204, a stored 50 on row 205.
            const int y = 254 - values[static_cast<std::size_t>(c)];
            QCOMPARE(At(*canvas, 99, y), LiveColours[c]);
            // A value of 0 lies on row 254, the last of the picture, so there is no row two below
            // it to check.
            if (y + 2 < PlotHeight)
                QCOMPARE(At(*canvas, 99, y + 2), MonitorColour);
        }
        // Channel 4 is drawn last, so the pen is left in its colour.
        QCOMPARE(canvas->pen.color(), LiveGreen);
    }

    void liveValue255IsAbovePicture()
    {
        RepaintPlot(*canvas, *state, MonitorColour, false);
        const QImage before = canvas->image;
        Fill(*state, 0, 0, {255, 255, 255, 255});
        canvas->LastPlotted = {255, 255, 255, 255};
        // Position 96 is far from the wrap, so no frame is repainted and the picture must stay
        // identical.
        state->MonitorX = 96;
        MonitorTraceStep(*canvas, *state, StepMonitorTrace(*state), state->Samples[0], Unit::Volt);
        QCOMPARE(canvas->image, before);
    }

    void recordingTraceX_data()
    {
        QTest::addColumn<double>("pixelsPerRecord");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("x");
        // The column is index × pixels per record, rounded with ties to even: 100 × 373 / 300 =
        // 124.33 gives 124. Ties go down to 186 and 4 but up to 8, which neither rounding halves
        // up nor cutting off would produce.
        QTest::newRow("300 records, 100") << 373.0 / 300 << 100 << 124;
        QTest::newRow("300 records, 150: 186.5 to even") << 373.0 / 300 << 150 << 186;
        QTest::newRow("1.5, 3: 4.5 to even") << 1.5 << 3 << 4;
        QTest::newRow("1.5, 5: 7.5 to even") << 1.5 << 5 << 8;
        QTest::newRow("10 records, 7") << 37.3 << 7 << 261;
    }
    void recordingTraceX()
    {
        QFETCH(double, pixelsPerRecord);
        QFETCH(int, index);
        QFETCH(int, x);
        RepaintPlot(*canvas, *state, RecordingColour, false);
        const std::array<int, 4> values{40, 90, 140, 190};
        Fill(*state, index, index, values);
        ShowAsRun(*state, MaxRecordCount, index);
        canvas->LastPlotted = values;
        state->SampleIndex = index;
        // Set by hand after ShowAsRun, so the column follows from this scale and not from the
        // run's long axis.
        canvas->PixelsPerRecord = pixelsPerRecord;

        RecordingTraceStep(*canvas, *state);
        for (int c = 0; c < 4; ++c) {
            const int y = 254 - values[static_cast<std::size_t>(c)];
            QCOMPARE(At(*canvas, x, y), LiveColours[c]);
            // The stroke is short, from x - 2 to x. Two columns further right and five to the left
            // must be free of it, whatever the distance between records.
            QCOMPARE(At(*canvas, x - 2, y), LiveColours[c]);
            QVERIFY(At(*canvas, x + 2, y) != LiveColours[c]);
            // For x = 4 the column x - 5 would lie outside the picture.
            if (x >= 5)
                QVERIFY(At(*canvas, x - 5, y) != LiveColours[c]);
        }
    }

    void recordingTraceJoinsLastPlotted()
    {
        RepaintPlot(*canvas, *state, RecordingColour, false);
        canvas->PixelsPerRecord = 373.0 / 300;
        state->SampleIndex = 100;
        canvas->LastPlotted = {20, 20, 20, 20};
        Fill(*state, 100, 100, {230, 231, 232, 233});
        ShowAsRun(*state, 300, 100);

        RecordingTraceStep(*canvas, *state);
        QCOMPARE(canvas->LastPlotted, (std::array<int, 4>{230, 231, 232, 233}));
        // The stroke rises from the old value at x - 2 to the new one at x.
        QCOMPARE(At(*canvas, 123, 254 - 125), LiveGreen);
    }

    void storedTraceColoursAndRows()
    {
        state->interval.RecordCount = 300;
        Fill(*state, 0, 300, {255, 100, 150, 0});
        RepaintPlot(*canvas, *state, FinishedColour, true);

        // 255 lies at y = 0, 0 at y = 255 (only its upper row is in the picture).
        QCOMPARE(At(*canvas, 200, 0), Black);
        // Stored traces use 255 - value, so 100 is on row 155. The two-pixel pen covers that row
        // and the one above, which leaves row 157 in the background colour.
        QCOMPARE(At(*canvas, 200, 155), Red);
        QCOMPARE(At(*canvas, 200, 105), Blue);
        QCOMPARE(At(*canvas, 200, 254), StoredGreen);
        QCOMPARE(At(*canvas, 200, 157), FinishedColour);
    }

    void channel4DrawnLast()
    {
        state->interval.RecordCount = 300;
        // With equal values all four traces share the same pixels, and only the last one drawn
        // stays visible.
        Fill(*state, 0, 300, {120, 120, 120, 120});
        RepaintPlot(*canvas, *state, FinishedColour, true);
        QCOMPARE(At(*canvas, 200, 135), StoredGreen);
    }

    // The stored traces look exactly as if every segment had been drawn on its own.
    void storedTracesMatchSingleSegments_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("signal");
        // 10 records make segments 37.3 pixels long, while 32000 put about 86 records into each
        // column. Drawing fewer, merged lines is allowed only if it leaves the same pixels in both
        // cases.
        for (int records : {10, 300, 1000, 32000}) {
            QTest::addRow("%d noise", records) << records << 0;
            QTest::addRow("%d sine", records) << records << 1;
            QTest::addRow("%d steps", records) << records << 2;
        }
        QTest::addRow("32000 flat") << 32000 << 3;
    }
    void storedTracesMatchSingleSegments()
    {
        QFETCH(int, records);
        QFETCH(int, signal);
        // The fixed seed repeats the same noise, so a failing picture can be produced again.
        QRandomGenerator random(4711);
        for (int i = 0; i <= records; ++i)
            for (int c = 0; c < 4; ++c) {
                int v = 0;
                switch (signal) {
                case 0: v = random.bounded(256); break;
                // Swings between 7 and 247, inside the byte, and each channel runs at its own
                // multiple of the first one's frequency.
                case 1: v = int(127 + 120 * std::sin(i * 0.002 * (c + 1))); break;
                // Each level of 20, 120 or 220 holds for 97 records, and the channels are shifted
                // by one level. For record 200 and c = 1, 200 / 97 = 2, (2 + 1) % 3 = 0, and the
                // value is 20.
                case 2: v = ((i / 97 + c) % 3) * 100 + 20; break;
                default: v = 30 + 50 * c; break;
                }
                SetChannel(state->Samples[static_cast<std::size_t>(i)], c, v);
            }
        state->interval.RecordCount = records;

        PlotCanvas reference;
        RepaintPlot(reference, *state, FinishedColour, false);
        {
            // The braces end the painter before the image is compared. Frame first, then channel
            // by channel: that order decides which colour wins where traces cross.
            QPainter p(&reference.image);
            const double ppr = double(PlotWidth) / records;
            // nearbyint follows the current rounding mode, by default ties to even, the same rule
            // as in the recording trace.
            auto x = [ppr](int i) { return int(std::nearbyint(i * ppr)); };
            for (int c = 0; c < 4; ++c) {
                p.setPen(QPen(StoredColours[c], 2));
                for (int i = 1; i <= records; ++i)
                    p.drawLine(x(i - 1), 255 - ChannelOf(state->Samples[std::size_t(i - 1)], c),
                               x(i), 255 - ChannelOf(state->Samples[std::size_t(i)], c));
            }
        }

        RepaintPlot(*canvas, *state, FinishedColour, true);
        QCOMPARE(canvas->image, reference.image);
    }

    // The stored traces span the run's own axis, the store's the record count.
    void storedTracesCoverTheRunOnly_data()
    {
        QTest::addColumn<int>("recordCount");
        QTest::addColumn<int>("axis");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("lastX");  // -1: nothing drawn
        // Record 40 of a 300-record axis lies at 40 × 373 / 300 = 49.73, column 50. An axis of 0
        // in this table means that no run is shown.
        QTest::newRow("40 of 300 taken") << 300 << 300 << 40 << 50;
        QTest::newRow("whole run") << 300 << 300 << 300 << 372;
        QTest::newRow("no run yet: record count") << 10 << 0 << 0 << 372;
        QTest::newRow("axis of the run, not the count") << 500 << 100 << 100 << 372;
        // A single record has no segment to draw, so no trace colour may appear.
        QTest::newRow("stopped before record 1") << 300 << 300 << 0 << -1;
    }
    void storedTracesCoverTheRunOnly()
    {
        QFETCH(int, recordCount);
        QFETCH(int, axis);
        QFETCH(int, length);
        QFETCH(int, lastX);
        state->interval.RecordCount = recordCount;
        // Fills the whole store, well past the run's end, so drawing beyond the run would show up
        // as a column too far right.
        Fill(*state, 0, MaxRecordCount, {100, 100, 100, 100});
        if (axis > 0)
            ShowAsRun(*state, axis, length);

        RepaintPlot(*canvas, *state, FinishedColour, true);
        const int right = RightmostTraceColumn(*canvas);
        if (lastX < 0) {
            QCOMPARE(right, -1);
        } else {
            // The two-pixel pen may reach one column further than the last record. Both limits
            // stop at the picture's edge, since a full axis ends at 373, just outside.
            QVERIFY2(right >= std::min(lastX, PlotWidth - 1) && right <= std::min(lastX + 1, PlotWidth - 1),
                     qPrintable(QString::number(right)));
        }
    }

    void noticeTopLeftOnBrushColour()
    {
        canvas->image.fill(Qt::white);
        // Red cannot come from the white ground or the dark text, so red at the given point proves
        // that the notice's background takes the brush and starts there.
        canvas->brush = QBrush(Red, Qt::SolidPattern);
        const QPen penBefore = canvas->pen;

        WriteNotice(*canvas, 100, 120, QStringLiteral("MESSUNG LÄUFT"));
        QCOMPARE(At(*canvas, 100, 120), Red);
        int dark = 0;
        for (int y = 0; y < PlotHeight; ++y)
            for (int x = 0; x < PlotWidth; ++x) {
                const QColor c = At(*canvas, x, y);
                if (c == QColor(Qt::white))
                    continue;
                // Whatever is no longer white belongs to the notice, which must stay right of and
                // below its point and within 20 rows.
                QVERIFY2(x >= 100 && y >= 120 && y < 140, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                // Pure red has a lightness of 127 and white 255, so values below 60 come from the
                // letters.
                if (c.lightness() < 60)
                    ++dark;
            }
        QVERIFY(dark > 20);
        QCOMPARE(canvas->pen, penBefore);
        QCOMPARE(canvas->brush.color(), Red);
    }
};

// Drawing text needs Qt's font system and with it a GUI application object, which the guiless
// variant does not create.
QTEST_MAIN(TestDisplayPlot)
#include "tst_display_plot.moc"
