// "Einstellungen öffnen…" and "Einstellungen speichern…" in "&Datei", and a
// setup named on the command line: an experiment's settings in one file.
// Opening checks the whole file first and applies nothing of a file it
// refuses; what it set and could not set goes to the notice line.
#include "form1.h"

#include "dialog_folders.h"
#include "quantities_bytes.h"
#include "run_view_window.h"
#include "setup_quantities.h"
#include "setup_settings.h"
#include "stable_port_name.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>

using namespace lumetra;

namespace {

// The COM number of "COM1".."COM8", else 0.
int ComNumber(const QString& name)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-8])$"));
    const QRegularExpressionMatch m = com.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

void TForm1::buildSetupItems()
{
    OpenSetupItem = new QAction(tr("&Einstellungen öffnen…"), this);
    OpenSetupItem->setObjectName(QStringLiteral("OpenSetupItem"));
    SaveSetupItem = new QAction(tr("Einstellungen spei&chern…"), this);
    SaveSetupItem->setObjectName(QStringLiteral("SaveSetupItem"));
    // Above "&Quit", below what is there: the items before keep their places.
    QAction* separator = MenuItem1->insertSeparator(MenuItem5);
    MenuItem1->insertAction(separator, OpenSetupItem);
    MenuItem1->insertAction(separator, SaveSetupItem);
    connect(OpenSetupItem, &QAction::triggered, this, &TForm1::OpenSetupClick);
    connect(SaveSetupItem, &QAction::triggered, this, &TForm1::SaveSetupClick);
    // A run that records keeps its settings.
    connect(MenuItem1, &QMenu::aboutToShow, this, [this] { OpenSetupItem->setEnabled(!state().Recording); });
}

void TForm1::OpenSetupClick()
{
    if (state().Recording)
        return;
    const QString path = seams_.prompts->openFileName(this, LastFolder(FileKind::Setup));
    if (path.isEmpty())
        return;
    RememberFolder(FileKind::Setup, path);
    OpenSetupFile(path);
}

void TForm1::OpenSetupFile(const QString& path)
{
    if (state().Recording) {
        engine_->setSetupNotice(
            tr("Die Einstellungen %1 werden nicht übernommen: eine Messung läuft. Öffnen Sie sie nach STOP.")
                .arg(QDir::toNativeSeparators(path)));
        return;
    }
    const SetupRead read = ReadSetupFile(path);
    QList<SetupProblem> problems = read.problems;
    if (read.setup)
        problems += JudgeSetup(*read.setup, engine_->triggerContext());
    if (!problems.isEmpty()) {
        engine_->setSetupNotice(SetupRefusalGerman(path, problems));
        return;
    }
    applySetup(*read.setup, QFileInfo(path).absoluteFilePath());
}

// Every step runs the handler a user's choice runs, so the duration, the
// plot scale, the check marks and the limits shown follow.
void TForm1::applySetup(const Setup& setup, const QString& path)
{
    if (setup.interval) {
        // A part that stays as it is is not clicked: its field keeps its text.
        if (setup.interval->minutes != state().interval.IntervalMin) {
            UpDown3->setPosition(setup.interval->minutes);
            UpDown3Click();
        }
        if (setup.interval->seconds != state().interval.IntervalSec) {
            UpDown1->setPosition(setup.interval->seconds);
            UpDown1Click();
        }
        if (setup.interval->milliseconds > 0) {
            UpDown2->setPosition(setup.interval->milliseconds);
            UpDown2Click();
        }
    }
    if (setup.recordCount) {
        UpDown4->setPosition(*setup.recordCount);
        UpDown4Click();
    }
    if (setup.unit)
        chooseUnit(UnitOf(*setup.unit));
    if (setup.trigger)
        engine_->setTrigger(TriggerOf(*setup.trigger));  // judged before anything was applied
    if (setup.alarms) {
        MenuItem28Click();
        if (setup.alarms->on) {
            engine_->setThreshold(AlarmSide::Hi, setup.alarms->hiVolts);
            engine_->setThreshold(AlarmSide::Lo, setup.alarms->loVolts);
        }
    }
    if (setup.speakChannel1)
        CheckBox1->setChecked(*setup.speakChannel1);
    QStringList notApplied;
    const QString portWords = setup.port ? applySetupPort(*setup.port, notApplied) : QString();
    if (setup.channels || setup.calculated || setup.constants) {
        // For the runs taken from now on; the run on screen keeps its own.
        const RunQuantities now = QuantitiesFromBytes(engine_->quantitiesForRuns()).value_or(RunQuantities{});
        const CheckedQuantities checked = CheckedSetupQuantities(WithSetupQuantities(now, setup));
        notApplied << checked.refused;
        engine_->setQuantitiesForRuns(checked.quantities.isEmpty() ? QByteArray()
                                                                   : QuantitiesBytes(checked.quantities));
    }
    openedSetup_ = setup;
    engine_->setSetupNotice(SetupAppliedNotice(setup, path, portWords, notApplied, sep_));
}

// The adapter's stable name goes first: it finds the adapter under whichever
// COM number it has today. One that is not plugged in is opened as soon as it
// appears, as a chosen port always is.
QString TForm1::applySetupPort(const SetupPort& port, QStringList& notApplied)
{
    const std::array<QString, 8> devices = seams_.comDevices ? seams_.comDevices() : std::array<QString, 8>{};
    if (!port.device.isEmpty()) {
        for (int n = 1; n <= int(devices.size()); ++n)
            if (SameDevice(devices[std::size_t(n - 1)], port.device)) {
                chooseComPort(n);
                return QStringLiteral("COM%1 (%2)").arg(n).arg(port.device);
            }
        engine_->closePort();
        simulation_.stop();
        engine_->choosePort(port.device);
        SelectPort();
        if (!QFileInfo::exists(port.device))
            notApplied << tr("Der Adapter %1 ist nicht eingesteckt; Lumetra öffnet ihn, sobald er erscheint.")
                              .arg(port.device);
        return port.device;
    }
    const int n = ComNumber(port.com);
    if (n == 0)
        return QString();
    if (!seams_.systemPortNames().contains(port.com)) {
        notApplied << tr("%1 ist nicht vorhanden. Wählen Sie den Port im Menü „COM-Port“, sobald das Interface "
                         "eingesteckt ist.")
                          .arg(port.com);
        return QString();
    }
    chooseComPort(n);
    return port.com;
}

SetupPort TForm1::setupPortInUse() const
{
    SetupPort port;
    if (state().PortClosed)
        return port;
    const QString& name = state().PortName;
    if (const int n = ComNumber(name)) {
        port.com = name;
        const std::array<QString, 8> devices = seams_.comDevices ? seams_.comDevices() : std::array<QString, 8>{};
        port.device = StableDeviceName(devices[std::size_t(n - 1)]);
    } else if (name.startsWith(SerialByIdFolder + QLatin1Char('/'))) {
        port.device = name;  // opened by its stable name, plugged in or not
    } else {
        port.device = StableDeviceName(name);  // empty for the simulated board
    }
    return port;
}

void TForm1::presetViewChoices(RunViewWindow& view) const
{
    if (!openedSetup_.view)
        return;
    const SetupView& choices = *openedSetup_.view;
    view.presetChoices(choices.timeAxis == SetupTimeAxis::Measured ? TimeAxis::Measured : TimeAxis::Planned,
                       FitModels[std::size_t(choices.fitModel)]);
    // A calculated channel on x where the run has it (by its name).
    const int x = XSeriesOfSetup(openedSetup_, view.quantities());
    if (x >= 0 && x < ViewChannels + int(view.quantities().calculated.size()))
        view.setXSeries(x);
}

void TForm1::SaveSetupClick()
{
    const QString path = seams_.prompts->saveFileName(this, LastFolder(FileKind::Setup));
    if (path.isEmpty())
        return;
    RememberFolder(FileKind::Setup, path);
    Setup setup = SetupOfEngine(*engine_);
    // What this window does not set itself comes back as the setup opened last had it.
    setup.title = openedSetup_.title.isEmpty() ? QFileInfo(path).completeBaseName() : openedSetup_.title;
    setup.note = openedSetup_.note;
    // The channels as the view shows them, else as the runs taken now get them.
    const RunQuantities quantities = runView_ ? runView_->quantities()
                                              : QuantitiesFromBytes(engine_->quantitiesForRuns()).value_or(RunQuantities{});
    PutQuantitiesInSetup(setup, quantities);
    setup.view = openedSetup_.view;
    if (runView_ && (setup.view || runView_->xSeries() >= 0)) {
        if (!setup.view)
            setup.view = SetupView{};
        PutXSeriesInSetup(*setup.view, runView_->xSeries());
    } else if (setup.view && setup.view->xCalculated > int(quantities.calculated.size())) {
        setup.view->xCalculated = 0;
    }
    const SetupPort port = setupPortInUse();
    if (!port.com.isEmpty() || !port.device.isEmpty())
        setup.port = port;
    // All three parts at 0 is no interval a setup could hand on.
    const bool noInterval = setup.interval && setup.interval->minutes == 0 && setup.interval->seconds == 0
                            && setup.interval->milliseconds == 0;
    if (noInterval)
        setup.interval.reset();
    const Outcome written = WriteSetupFile(path, setup);
    if (!written.ok()) {
        reportError(written.why());
        return;
    }
    engine_->setSetupNotice(noInterval ? tr("Einstellungen gespeichert in %1, ohne Messintervall: es steht auf 0.")
                                              .arg(QDir::toNativeSeparators(path))
                                        : tr("Einstellungen gespeichert in %1.").arg(QDir::toNativeSeparators(path)));
}
