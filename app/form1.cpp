// The window's life: construction, start-up, the capture message hook and closing.
#include "form1.h"

#include "calibration_file.h"
#include "demo_pattern.h"
#include "exchanges.h"
#include "link_status.h"
#include "number_format.h"
#include "serial_line.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>
#include <string>

using namespace lumetra;

namespace {

// A capture request for one period of the run; the generation tells requests
// of a cancelled timer apart.
class CaptureEvent final : public QEvent {
public:
    CaptureEvent(quint64 generation, std::int64_t period)
        : QEvent(WM_CAPTURESAMPLE), generation_(generation), period_(period)
    {
    }
    quint64 generation() const { return generation_; }
    std::int64_t period() const { return period_; }

private:
    quint64 generation_;
    std::int64_t period_;
};

void RequireSeams(const FormSeams& seams)
{
    const char* missing = !seams.makeSerialLine    ? "makeSerialLine"
                          : !seams.systemPortNames ? "systemPortNames"
                          : !seams.speaker         ? "speaker"
                          : !seams.prompts         ? "prompts"
                          : !seams.urlOpener       ? "urlOpener"
                                                   : nullptr;
    if (missing)
        throw std::invalid_argument(std::string("the main window needs the seam FormSeams::") + missing);
}

}  // namespace

// The seams are checked before the base or any member is built; every later
// use calls them without a check.
TForm1::TForm1(FormSeams seams, QWidget* parent)
    : QMainWindow((RequireSeams(seams), parent)), seams_(std::move(seams)), announcer_(seams_.speaker.get())
{
    setObjectName(QStringLiteral("Form1"));
    buildWindow();

    connect(seams_.speaker.get(), &Speaker::failed, this, &TForm1::onSpeakerFailed);
    connect(seams_.speaker.get(), &Speaker::spoke, this, [this] { speechFailures_.noteSuccess(); });
    FormCreate();
}

TForm1::~TForm1()
{
    stopCapture();
}

Unit TForm1::unit() const
{
    if (MenuItem31->isChecked())
        return Unit::Celsius50;
    if (MenuItem32->isChecked())
        return Unit::Celsius100;
    return Unit::Volt;
}

void TForm1::FormCreate()
{
    setWindowIconText(ProgramName);
    MenuItem13->setEnabled(false);
    Label11->setEnabled(false);
    sep_ = SystemDecimalSeparator();

    FillDemoPattern(state_);

    refreshPortList();
    // The window has no status bar: the menu shows the hints as tool tips.
    MenuItem6->setToolTipsVisible(true);

    MenuItem23->setEnabled(false);
    Label7->setText(QStringLiteral("INTERFACE"));
    Label8->setText(LinkNoPortText);
    Label8->adjustSize();
    Image3->resize(PlotWidth, PlotHeight);
    SetPlotScale(state_);

    // Taken before anything can start a run; a run left unsaved is offered once the window is shown.
    keeper_ = std::make_unique<RunKeeper>(seams_.journalFolder);

    const CalibrationLoad load = LoadCalibration(CalibrationFileName, state_, sep_);
    if (!load.factor) {
        const QString shown = load.unusableText.isEmpty()
            ? QString()
            : QStringLiteral(" (\"%1\")").arg(load.unusableText);
        calibrationProblem_ = QStringLiteral("The calibration file %1 could not be used: %2%3.\n"
                                             "The built-in factor %4 is in effect.")
                                  .arg(QDir::current().absoluteFilePath(CalibrationFileName), load.factor.why(),
                                       shown, FormatFixed(state_.CalFactor, 5, sep_));
        QTimer::singleShot(0, this, &TForm1::showCalibrationProblem);
    }
}

void TForm1::showCalibrationProblem()
{
    if (!calibrationProblem_.isEmpty())
        reportError(calibrationProblem_);
    calibrationProblem_.clear();
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == WM_CAPTURESAMPLE)
        return FormMessageHook(event);
    return QMainWindow::event(event);
}

// The exchanges of a run stay on the window's thread, one request at a time.
// The line, the store and the run state then have one thread and one writer,
// as for the display tick and the single shot, and no lock is needed. What
// kept the window from answering was never the waiting itself (an exchange
// waits 20 ms at most for a quiet board, 74 ms for one that trickles) but a
// queue of requests that grew while it waited: the capture timer now hands out
// the next request only after this one was handled (requestHandled), so the
// event loop gets its turn between any two exchanges, and a run that falls
// behind skips ahead instead of working off a backlog.
bool TForm1::FormMessageHook(QEvent* event)
{
    const auto* request = static_cast<CaptureEvent*>(event);
    // Requests of a timer that was cancelled meanwhile never touch the store.
    if (request->generation() != captureGeneration_.load())
        return true;
    CaptureSample(request->period());
    captureTimer_.requestHandled();
    return true;
}

std::chrono::steady_clock::time_point TForm1::startCapture(int periodMs)
{
    stopCapture();
    const quint64 generation = ++captureGeneration_;
    return captureTimer_.start(std::chrono::milliseconds(periodMs), [this, generation](std::int64_t period) {
        QCoreApplication::postEvent(this, new CaptureEvent(generation, period), Qt::HighEventPriority);
    });
}

void TForm1::stopCapture()
{
    ++captureGeneration_;
    captureTimer_.stop();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    stopCapture();
    // An unsaved run stays in the journal for the next start, with the live
    // record SAVE would have written now.
    if (keeper_->keeping())
        keeper_->liveRecord(state_.Samples[0]);
    Timer1->stop();
    Timer2->stop();
    closeCurrentPort();
    simulation_.stop();
    event->accept();
}

void TForm1::reportError(const QString& text)
{
    seams_.prompts->error(this, text);
}

void TForm1::onSpeakerFailed(const QString& reason)
{
    if (!speechFailures_.noteFailure())
        return;
    // Shown from the event loop, never from inside the speech engine's signal.
    QTimer::singleShot(0, this, [this, reason] {
        reportError(QStringLiteral("Speech output is not available: %1").arg(reason));
    });
}

void TForm1::announceLink(const QString& phrase)
{
    announcer_.announce(Announcer::Kind::Link, {phrase});
}

void TForm1::DrawFrame(const QColor& backgroundColour, bool drawTraces)
{
    SeparatorLine->show();
    lumetra::RepaintPlot(canvas_, state_, backgroundColour, drawTraces);
    refreshPlot();
}

void TForm1::refreshPlot()
{
    Image3->update();
}

void TForm1::setRunButtonDown(QPushButton* button, bool down)
{
    button->setChecked(down);
}
