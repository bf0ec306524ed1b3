#pragma once
// What the run view's two source files share: the channels' colours (those
// of the main window's stored traces) and the window's title.

#include "date_text.h"
#include "viewed_run.h"

#include <QColor>
#include <QCoreApplication>
#include <QString>

namespace lumetra {

inline const QColor ChannelColours[4] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255),
                                         QColor(0, 255, 0)};

// "Messung: 300 Datensätze vom 16.12.2026 18:03:09"
inline QString TakenText(const ViewedRun& run)
{
    QString text = QCoreApplication::translate("RunViewWindow", "Messung: %1 Datensätze").arg(run.count());
    if (!run.label.name.isEmpty())
        text = QStringLiteral("\u201E%1\u201C \u2013 ").arg(run.label.name) + text;
    if (run.taken.isValid())
        text += QCoreApplication::translate("RunViewWindow", " vom %1").arg(DateTimeText(run.taken));
    if (run.triggerRecord > 0)
        text += QCoreApplication::translate("RunViewWindow", ", Trigger bei Datensatz %1 (%2), t = 0")
                    .arg(run.triggerRecord)
                    .arg(run.triggerCondition);
    return text;
}

// The title of the value axis on the left: "Spannung [V]", "Temperatur [°C]".
inline QString ValueAxisTitle(Unit unit)
{
    return unit == Unit::Volt ? QCoreApplication::translate("RunViewWindow", "Spannung [V]")
                              : QCoreApplication::translate("RunViewWindow", "Temperatur [°C]");
}

// "Live-Ansicht: die letzten 5 Minuten"
inline QString LiveViewTitle(double spanSeconds)
{
    const int minutes = static_cast<int>(spanSeconds / 60.0 + 0.5);
    return QCoreApplication::translate("RunViewWindow", "Live-Ansicht: die letzten %n Minuten", nullptr, minutes);
}

}  // namespace lumetra
