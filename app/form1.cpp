// The window's life: construction, start-up and closing.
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
    : QMainWindow((RequireSeams(seams), parent)), seams_(std::move(seams)), sep_(SystemDecimalSeparator())
{
    setObjectName(QStringLiteral("Form1"));
    EngineSeams engineSeams;
    engineSeams.makeSerialLine = seams_.makeSerialLine;
    engineSeams.journalFolder = seams_.journalFolder;
    engineSeams.speaker = seams_.speaker.get();
    engineSeams.lineThread = seams_.lineThread;
    engineSeams.separator = sep_;
    engineSeams.sayChoosePort = true;
    engine_ = std::make_unique<Engine>(std::move(engineSeams));
    buildWindow();

    connect(engine_.get(), &Engine::ticked, this, &TForm1::showTick);
    connect(engine_.get(), &Engine::noticeChanged, this, &TForm1::showNotice);
    connect(engine_.get(), &Engine::singleShotDone, this, &TForm1::showSingleShotDone);
    connect(engine_.get(), &Engine::triggered, this, &TForm1::showRunStarted);
    connect(engine_.get(), &Engine::phaseChanged, this, &TForm1::showPhase);
    showPhase(engine_->phase());
    FormCreate();
}

TForm1::~TForm1()
{
    // The engine and its line go before the controls they report to.
    engine_->disconnect(this);
    engine_.reset();
}

void TForm1::FormCreate()
{
    setWindowIconText(ProgramName);
    MenuItem13->setEnabled(false);
    Label11->setEnabled(false);

    // The demonstration contents, the kept runs (taken before anything can
    // start a run; a run left unsaved is offered once the window is shown)
    // and the calibration file.
    calibrationProblem_ = engine_->start(CalibrationFileName);
    if (!calibrationProblem_.isEmpty())
        QTimer::singleShot(0, this, &TForm1::showCalibrationProblem);

    refreshPortList();
    // The window has no status bar: the menu shows the hints as tool tips.
    MenuItem6->setToolTipsVisible(true);

    MenuItem23->setEnabled(false);
    Label7->setText(QStringLiteral("INTERFACE"));
    Label8->setText(LinkNoPortText);
    Label8->adjustSize();
    Image3->resize(PlotWidth, PlotHeight);
    SetPlotScale(canvas_, state());
}

void TForm1::showCalibrationProblem()
{
    if (!calibrationProblem_.isEmpty())
        reportError(calibrationProblem_);
    calibrationProblem_.clear();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    Timer2->stop();
    engine_->closing();
    simulation_.stop();
    event->accept();
}

void TForm1::reportError(const QString& text)
{
    seams_.prompts->error(this, text);
}

void TForm1::DrawFrame(const QColor& backgroundColour, bool drawTraces)
{
    SeparatorLine->show();
    lumetra::RepaintPlot(canvas_, state(), backgroundColour, drawTraces);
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
