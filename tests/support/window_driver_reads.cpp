// The window driver: what the window shows.
#include "window_driver.h"

#include "fake_prompts.h"
#include "form1.h"
#include "typed_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>

using Part = WindowDriver::Part;

// ---- what the window shows

QString WindowDriver::linkText() const
{
    return text(Part::Link);
}

QString WindowDriver::readout(int channel) const
{
    constexpr Part Readouts[4] = {Part::Readout1, Part::Readout2, Part::Readout3, Part::Readout4};
    if (channel < 1 || channel > 4)
        qFatal("WindowDriver: there is no readout of channel %d", channel);
    return text(Readouts[channel - 1]);
}

QString WindowDriver::portListText() const
{
    return text(Part::PortList);
}

WindowDriver::NoticeLine WindowDriver::notice() const
{
    const QWidget* line = widget(Part::Notice);
    return {text(Part::Notice), line->accessibleDescription(), !line->isHidden(), line->isVisible()};
}

int WindowDriver::progressMaximum() const
{
    return As<QProgressBar>(widget(Part::Progress), "a progress bar")->maximum();
}

bool WindowDriver::isShown(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isVisible();
    return !As<QWidget>(o, "a control")->isHidden();
}

bool WindowDriver::isVisible(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isVisible();
    return As<QWidget>(o, "a control")->isVisible();
}

bool WindowDriver::isEnabled(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isEnabled();
    return As<QWidget>(o, "a control")->isEnabled();
}

bool WindowDriver::isChecked(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isChecked();
    return As<QAbstractButton>(o, "a button")->isChecked();
}

QString WindowDriver::text(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* label = qobject_cast<QLabel*>(o))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(o))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(o))
        return box->title();
    if (auto* line = qobject_cast<QLineEdit*>(o))
        return line->text();
    qFatal("WindowDriver: %s shows no text", qPrintable(name(part)));
}

QString WindowDriver::description(Part part) const
{
    return widget(part)->accessibleDescription();
}

QImage WindowDriver::windowImage() const
{
    return form_->grab().toImage();
}

QRect WindowDriver::bounds(Part part) const
{
    return widget(part)->geometry();
}

QString WindowDriver::toolTip(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->toolTip();
    return As<QWidget>(o, "a control")->toolTip();
}

QString WindowDriver::statusTip(Part part) const
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->statusTip();
    return As<QWidget>(o, "a control")->statusTip();
}

void WindowDriver::setEnabled(Part part, bool enabled)
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(enabled);
    else
        As<QWidget>(o, "a control")->setEnabled(enabled);
}

void WindowDriver::setChecked(Part part, bool checked)
{
    QObject* o = find(part);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setChecked(checked);
    else
        As<QAbstractButton>(o, "a button")->setChecked(checked);
}
