/*
 * Drives the main window for tests by finding its controls under their object names and acting on
 * them as a user would, so that the window's own handlers run. A verb names a Part, the Names
 * table turns it into an object name, and find() searches the window for it; a missing or wrongly
 * typed control ends the program through qFatal. Some verbs call a TForm1 handler directly, which
 * also works when a control is greyed or a timer is stopped. Verbs that answer a dialog queue the
 * answer in FakePrompts before they trigger the dialog.
 */
#include "window_driver.h"

#include "event_waits.h"

#include "fake_prompts.h"
#include "form1.h"
#include "typed_control.h"
#include "widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

using Part = WindowDriver::Part;

// One row of the table that find() reads. The flag matters because a QAction is not a QWidget, so
// the two kinds need separate searches.
struct Named {
    Part part;
    const char* name;
    bool item;  // a menu item (QAction), else a widget
};

// Each part and the name the window gives its control.
constexpr Named Names[] = {
    {Part::Client, "Form1Client", false},
    {Part::PortList, "Label3", false},
    {Part::Readout1, "Label1", false},
    {Part::Readout2, "Label2", false},
    {Part::Readout3, "Label4", false},
    {Part::Readout4, "Label5", false},
    {Part::Plot, "Image3", false},
    {Part::Picture, "Image1", false},
    {Part::ContactLink, "Label10", false},
    {Part::Circuit, "Image2", false},
    {Part::Separator, "SeparatorLine", false},
    {Part::TimeLeft, "StaticText2", false},
    {Part::SinceRec, "StaticText1", false},
    {Part::Progress, "ProgressBar1", false},
    {Part::Notice, "PortNotice", false},
    {Part::RunPanel, "Panel1", false},
    {Part::Rec, "SpeedButton3", false},
    {Part::Stop, "SpeedButton4", false},
    {Part::Save, "SpeedButton5", false},
    {Part::Monitor, "SpeedButton6", false},
    {Part::InterfaceCaption, "Label7", false},
    {Part::Link, "Label8", false},
    {Part::TopOfRangeReset, "Label11", false},
    {Part::MonitorLamp, "Image4", false},
    {Part::RecordingLamp, "Image5", false},
    {Part::FinishedLamp, "Image6", false},
    {Part::TopOfRangeLamp, "Image7", false},
    {Part::SpeakChannel1, "CheckBox1", false},
    {Part::ParameterBox, "GroupBox1", false},
    {Part::Minutes, "StaticText4", false},
    {Part::MinutesUpDown, "UpDown3", false},
    {Part::Seconds, "StaticText3", false},
    {Part::SecondsUpDown, "UpDown1", false},
    {Part::Milliseconds, "StaticText6", false},
    {Part::MillisecondsUpDown, "UpDown2", false},
    {Part::UnitsLine, "StaticText5", false},
    {Part::Duration, "StaticText7", false},
    {Part::RecordCount, "StaticText8", false},
    {Part::RecordCountUpDown, "UpDown4", false},
    {Part::SingleShot, "SpeedButton1", false},
    {Part::RecordsCaption, "StaticText9", false},
    {Part::CalibrationBox, "GroupBox2", false},
    {Part::CalibrationUpDown, "UpDown5", false},
    {Part::CalibrationOk, "Button5", false},
    {Part::WriteDataItem, "MenuItem13", true},
    {Part::OpenDataFileItem, "OpenDataFileItem", true},
    {Part::ViewRunItem, "ViewRunItem", true},
    {Part::LiveViewItem, "LiveViewItem", true},
    {Part::QuitItem, "MenuItem5", true},
    {Part::SimulationItem, "MenuItemSimulation", true},
    {Part::CircuitItem, "MenuItem22", true},
    {Part::CalibrateItem, "MenuItem23", true},
    {Part::SetHiItem, "MenuItem26", true},
    {Part::SetLoItem, "MenuItem27", true},
    {Part::NoAlarmItem, "MenuItem28", true},
    {Part::VoltItem, "MenuItem30", true},
    {Part::Celsius50Item, "MenuItem31", true},
    {Part::Celsius100Item, "MenuItem32", true},
    {Part::AboutItem, "MenuItem19", true},
    {Part::ContactItem, "MenuItem20", true},
    {Part::KitItem, "MenuItem21", true},
    {Part::UpdateItem, "MenuItem24", true},
    {Part::TriggerItem, "TriggerItem", true},
    {Part::StartNow, "StartNowButton", false},
    {Part::RunStatus, "RunStatus", false},
    {Part::AlarmLimits, "AlarmLimits", false},
    {Part::AlarmMark, "AlarmMark", false},
    {Part::RecentRunsItem, "RecentRunsMenu", true},
    {Part::DeleteShownRunItem, "DeleteShownRunItem", true},
    {Part::DeleteSavedRunsItem, "DeleteSavedRunsItem", true},
    {Part::NameRunItem, "NameRunItem", true},
    {Part::MarkerButton, "MarkerButton", false},
    {Part::MarkerTextLine, "MarkerTextEdit", false},
    {Part::OpenSetupItem, "OpenSetupItem", true},
    {Part::SaveSetupItem, "SaveSetupItem", true},
};

// Scans the table and takes the first row for the part. A Part value without a row is fatal here,
// so a new Part needs its row in Names before a verb can use it.
const Named& NamedPart(Part part)
{
    for (const Named& n : Names)
        if (n.part == part)
            return n;
    qFatal("WindowDriver: part %d has no control name", int(part));
}

// "COM&1".."COM&8" and their handlers.
constexpr const char* ComItemNames[8] = {"MenuItem7", "MenuItem8", "MenuItem9", "MenuItem10",
                                         "MenuItem11", "MenuItem12", "MenuItem17", "MenuItem18"};
// Must keep the order of ComItemNames, since one index serves both tables: COM7 gives index 6,
// which is "MenuItem17" in the one and MenuItem17Click in the other.
constexpr void (TForm1::*ComHandlers[8])() = {&TForm1::MenuItem7Click, &TForm1::MenuItem8Click,
                                              &TForm1::MenuItem9Click, &TForm1::MenuItem10Click,
                                              &TForm1::MenuItem11Click, &TForm1::MenuItem12Click,
                                              &TForm1::MenuItem17Click, &TForm1::MenuItem18Click};

// Turns the 1-based port number into a table index, so COM1 is 0 and COM8 is 7. The range is
// checked first because a number outside 1..8 would read past the tables.
std::size_t ComIndex(int n)
{
    if (n < 1 || n > 8)
        qFatal("WindowDriver: there is no COM%d item", n);
    return std::size_t(n - 1);
}

// Puts the up-down one step beside `target` and clicks the arrow towards it,
// so that its handler runs with `target` (one step at the ends of the range).
void SetUpDown(lumetra::UpDown* upDown, int target, int increment)
{
    // With a range of 0..59 and steps of 1, target 0 sets 1 and clicks down to 0. The increment
    // has to equal the up-down's own step, or the click would land beside the target.
    if (target + increment <= upDown->maximum()) {
        upDown->setPosition(target + increment);
        upDown->downButton()->click();
    } else {
        // Reached when one step above the target would pass the maximum: for 59 of 0..59, 60 is
        // too high, so the position is set to 58 and the up arrow brings it to 59.
        upDown->setPosition(target - increment);
        upDown->upButton()->click();
    }
}

}  // namespace

// Both are kept as plain pointers, so the window and the prompts must outlive the driver. The
// prompts may be null as long as no verb that answers a dialog is used.
WindowDriver::WindowDriver(TForm1& form, FakePrompts* prompts) : form_(&form), prompts_(prompts) {}

// Searches the window's whole object tree anew on each call and keeps no pointer, so a control
// that the window replaced under the same name is found as well.
QObject* WindowDriver::find(Part part) const
{
    const Named& named = NamedPart(part);
    const QString name = QString::fromLatin1(named.name);
    // The casts give both branches the common type QObject*, which the conditional needs; widget()
    // and action() cast back to the exact type.
    QObject* found = named.item ? static_cast<QObject*>(form_->findChild<QAction*>(name))
                                : static_cast<QObject*>(form_->findChild<QWidget*>(name));
    if (!found)
        qFatal("WindowDriver: the window has no %s named %s", named.item ? "menu item" : "control", named.name);
    return found;
}

QWidget* WindowDriver::widget(Part part) const
{
    return As<QWidget>(find(part), "a control");
}

QAction* WindowDriver::action(Part part) const
{
    return As<QAction>(find(part), "a menu item");
}

// Looks the item up through ComItemNames, as the ports have no Part of their own. The result is
// not null, because a missing item is fatal.
QAction* WindowDriver::comAction(int n) const
{
    const char* name = ComItemNames[ComIndex(n)];
    auto* found = form_->findChild<QAction*>(QString::fromLatin1(name));
    if (!found)
        qFatal("WindowDriver: the window has no menu item named %s", name);
    return found;
}

// Checked on use and not in the constructor, so a test without dialogs can pass null.
FakePrompts& WindowDriver::prompts() const
{
    if (!prompts_)
        qFatal("WindowDriver: this verb answers a dialog and needs the window's FakePrompts");
    return *prompts_;
}

QString WindowDriver::name(Part part) const
{
    return QString::fromLatin1(NamedPart(part).name);
}

// ---- the port

void WindowDriver::chooseCom(int n)
{
    // A disabled QAction ignores trigger(), so a greyed port stays unchosen here, as it would for
    // a user.
    comAction(n)->trigger();
}

// Calls the port's handler without its menu item, so the handler runs even when the item is
// disabled.
void WindowDriver::chooseUnlistedCom(int n)
{
    (form_->*ComHandlers[ComIndex(n)])();
}

void WindowDriver::chooseSimulation()
{
    action(Part::SimulationItem)->trigger();
}

void WindowDriver::openComMenu()
{
    auto* menu = form_->findChild<QMenu*>(QStringLiteral("MenuItem6"));
    if (!menu)
        qFatal("WindowDriver: the window has no menu named MenuItem6");
    // popup() returns at once, unlike exec(), and emits aboutToShow on the way, so whatever the
    // window does on opening the menu has run before it is hidden again.
    menu->popup(QPoint(0, 0));
    menu->hide();
}

WindowDriver::ComItem WindowDriver::comItem(int n) const
{
    const QAction* a = comAction(n);
    return {a->isEnabled(), a->text(), a->toolTip(), a->statusTip()};
}

std::array<bool, 8> WindowDriver::comItemsEnabled() const
{
    std::array<bool, 8> enabled{};
    for (int n = 1; n <= 8; ++n)
        enabled[std::size_t(n - 1)] = comAction(n)->isEnabled();
    return enabled;
}

QStringList WindowDriver::comMenu() const
{
    auto* menu = form_->findChild<QMenu*>(QStringLiteral("MenuItem6"));
    if (!menu)
        qFatal("WindowDriver: the window has no menu named MenuItem6");
    QStringList captions;
    for (const QAction* a : menu->actions())
        captions << a->text();
    return captions;
}

// ---- the display tick and the capture steps

void WindowDriver::tick()
{
    // The poll runs on the line thread: the tick is over once its steps ran
    // (at once on a scripted line, or without a port or while a run records).
    int done = 0;
    // Connected before the handler is called, because the tick may finish inside that call and its
    // signal would otherwise be missed.
    const QMetaObject::Connection counting =
        QObject::connect(&form_->engine(), &lumetra::Engine::ticked, [&done] { ++done; });
    form_->Timer1Timer();
    // Waits just for a tick that is still under way; when the signal came during the call, done is
    // already 1 and no events are processed here.
    if (done == 0)
        RunUntil([&done] { return done > 0; }, 5000);
    // The lambda holds a reference to the local done, so a later tick would write to a dead
    // variable if the connection outlived this method.
    QObject::disconnect(counting);
}

QTimer* WindowDriver::tickTimer() const
{
    auto* timer = form_->findChild<QTimer*>(QStringLiteral("Timer1"));
    if (!timer)
        qFatal("WindowDriver: the window has no timer named Timer1");
    return timer;
}

bool WindowDriver::isTicking() const
{
    return tickTimer()->isActive();
}

int WindowDriver::tickIntervalMs() const
{
    return tickTimer()->interval();
}

// tick() still works afterwards, since it calls the timer's handler itself. This lets a test
// decide when a tick happens.
void WindowDriver::stopTicking()
{
    tickTimer()->stop();
}

// The context bounds the connection's life: when it is destroyed, the callback is dropped. The
// returned handle lets the caller disconnect earlier.
QMetaObject::Connection WindowDriver::onTick(QObject* context, std::function<void()> then) const
{
    // Once the tick's steps have run, its poll on the line thread included.
    return QObject::connect(&form_->engine(), &lumetra::Engine::ticked, context, std::move(then));
}

void WindowDriver::captureStep()
{
    // Takes the period right after the last one captured: with LastCapturePeriod at 4, it asks for
    // 5.
    captureStep(form_->state().LastCapturePeriod + 1);
}

// Hands the period over as given, so a test can leave some out, for example by passing 7 when the
// last one was 4.
void WindowDriver::captureStep(std::int64_t period)
{
    form_->CaptureSample(period);
}

// ---- the run buttons

void WindowDriver::rec()
{
    // click() does nothing on a disabled button, so a test that presses REC while it is greyed
    // starts nothing.
    As<QAbstractButton>(widget(Part::Rec), "a button")->click();
}

void WindowDriver::stop()
{
    As<QAbstractButton>(widget(Part::Stop), "a button")->click();
}

// Runs the stop handler whatever the state of the button, where stop() has no effect on a greyed
// one.
void WindowDriver::runStopHandler()
{
    form_->SpeedButton4Click();
}

void WindowDriver::monitor()
{
    As<QAbstractButton>(widget(Part::Monitor), "a button")->click();
}

void WindowDriver::singleShot()
{
    As<QAbstractButton>(widget(Part::SingleShot), "a button")->click();
}

void WindowDriver::pressSave()
{
    As<QAbstractButton>(widget(Part::Save), "a button")->click();
}

void WindowDriver::save(const QString& path)
{
    // Queued before the press, because the click runs its handler before it returns. If the button
    // is disabled, the answer stays in the queue for a later save dialog.
    prompts().saveAnswers << path;
    pressSave();
}

// ---- the run's parameters

void WindowDriver::setIntervalMs(int ms)
{
    SetUpDown(As<lumetra::UpDown>(widget(Part::MillisecondsUpDown), "an up-down"), ms, 10);
}

void WindowDriver::setIntervalSeconds(int seconds)
{
    SetUpDown(As<lumetra::UpDown>(widget(Part::SecondsUpDown), "an up-down"), seconds, 1);
}

void WindowDriver::setIntervalMinutes(int minutes)
{
    SetUpDown(As<lumetra::UpDown>(widget(Part::MinutesUpDown), "an up-down"), minutes, 1);
}

void WindowDriver::clearInterval()
{
    // A whole second, then back to 0 seconds, leaves all three parts 0.
    setIntervalSeconds(1);
    // The first call goes from 2 down to 1 and this one from 1 down to 0, so the handler runs for
    // both values.
    setIntervalSeconds(0);
}

void WindowDriver::setRecordCount(int count)
{
    SetUpDown(As<lumetra::UpDown>(widget(Part::RecordCountUpDown), "an up-down"), count, 10);
}

void WindowDriver::stepRecordCount(bool up)
{
    auto* upDown = As<lumetra::UpDown>(widget(Part::RecordCountUpDown), "an up-down");
    (up ? upDown->upButton() : upDown->downButton())->click();
}

void WindowDriver::stepCalibration(bool up)
{
    As<lumetra::UpDown>(widget(Part::CalibrationUpDown), "an up-down")->step(up);
}

// Leaves the arrow held down until releaseArrow() is called with the same up-down and direction.
void WindowDriver::pressArrow(Part upDown, bool up)
{
    auto* control = As<lumetra::UpDown>(widget(upDown), "an up-down");
    QTest::mousePress(up ? control->upButton() : control->downButton(), Qt::LeftButton);
}

void WindowDriver::releaseArrow(Part upDown, bool up)
{
    auto* control = As<lumetra::UpDown>(widget(upDown), "an up-down");
    QTest::mouseRelease(up ? control->upButton() : control->downButton(), Qt::LeftButton);
}

void WindowDriver::pressKey(Part upDown, int key, bool autoRepeat)
{
    auto* control = As<lumetra::UpDown>(widget(upDown), "an up-down");
    // Gives the reason a user tabbing to the control would cause, in case the control treats focus
    // by mouse differently.
    control->setFocus(Qt::TabFocusReason);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    // Delivered straight to the control and handled before the call returns, so the event can live
    // on the stack and does not depend on which widget has the focus.
    QCoreApplication::sendEvent(control, &press);
}

void WindowDriver::setHoldClock(Part upDown, std::function<qint64()> clock)
{
    As<lumetra::UpDown>(widget(upDown), "an up-down")->setHoldClock(std::move(clock));
}

int WindowDriver::position(Part upDown) const
{
    return As<lumetra::UpDown>(widget(upDown), "an up-down")->position();
}

// ---- alarms, unit, speech, calibration, information

void WindowDriver::askHi()
{
    action(Part::SetHiItem)->trigger();
}

void WindowDriver::askTrigger()
{
    action(Part::TriggerItem)->trigger();
}

void WindowDriver::setTrigger(const lumetra::TriggerSetting& setting)
{
    // Has to be in the queue before the menu item is triggered, as in save(); askTrigger() alone
    // leaves the answer to the caller.
    prompts().triggerAnswers << setting;
    askTrigger();
}

void WindowDriver::startNow()
{
    As<QAbstractButton>(widget(Part::StartNow), "a button")->click();
}

void WindowDriver::askLo()
{
    action(Part::SetLoItem)->trigger();
}

void WindowDriver::setHi(const QString& text)
{
    prompts().textAnswers << text;
    askHi();
}

void WindowDriver::setLo(const QString& text)
{
    prompts().textAnswers << text;
    askLo();
}

void WindowDriver::noAlarm()
{
    action(Part::NoAlarmItem)->trigger();
}

// Calls the handler of the alarm timer directly, so a test need not wait for the timer or have it
// running.
void WindowDriver::repeatAlarms()
{
    form_->Timer2Timer();
}

bool WindowDriver::isRepeatingAlarms() const
{
    auto* timer = form_->findChild<QTimer*>(QStringLiteral("Timer2"));
    if (!timer)
        qFatal("WindowDriver: the window has no timer named Timer2");
    return timer->isActive();
}

void WindowDriver::chooseUnit(lumetra::Unit unit)
{
    // There is no default branch, so a compiler can warn when a new Unit has no menu item here.
    switch (unit) {
    case lumetra::Unit::Volt: action(Part::VoltItem)->trigger(); return;
    case lumetra::Unit::Celsius50: action(Part::Celsius50Item)->trigger(); return;
    case lumetra::Unit::Celsius100: action(Part::Celsius100Item)->trigger(); return;
    }
}

void WindowDriver::speakChannel1(bool on)
{
    setChecked(Part::SpeakChannel1, on);
}

void WindowDriver::resetTopOfRange()
{
    form_->Label11Click();
}

void WindowDriver::showCircuit()
{
    action(Part::CircuitItem)->trigger();
}

void WindowDriver::pointAtCircuit()
{
    // The three points are the local, window and global positions. The event is made by hand and
    // sent to the picture, so the real mouse pointer does not have to move.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget(Part::Circuit), &enter);
}

void WindowDriver::showCalibration()
{
    action(Part::CalibrateItem)->trigger();
}

void WindowDriver::storeCalibration()
{
    As<QAbstractButton>(widget(Part::CalibrationOk), "a button")->click();
}

void WindowDriver::about()
{
    action(Part::AboutItem)->trigger();
}

void WindowDriver::kitInfo()
{
    action(Part::KitItem)->trigger();
}

void WindowDriver::visitContact()
{
    action(Part::ContactItem)->trigger();
}

// Runs the label's own handler, while visitContact() takes the way through the menu item.
void WindowDriver::clickContactLink()
{
    form_->Label10Click();
}

void WindowDriver::checkForUpdate()
{
    action(Part::UpdateItem)->trigger();
}

void WindowDriver::quit()
{
    action(Part::QuitItem)->trigger();
}
