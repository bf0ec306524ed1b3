#pragma once
// What a user (or a screen reader) finds in the run view, by the controls'
// object names: the texts below the plot, their accessible descriptions,
// the time axis's tick labels as drawn and the buttons on screen.

#include "run_view_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include <qcustomplot.h>

namespace view_controls {

inline QLabel* Label(const lumetra::RunViewWindow& view, const char* name)
{
    return view.findChild<QLabel*>(QLatin1String(name));
}

inline QLabel* Readout(const lumetra::RunViewWindow& view) { return Label(view, "Readout"); }
inline QLabel* Difference(const lumetra::RunViewWindow& view) { return Label(view, "Difference"); }
inline QLabel* StatsRange(const lumetra::RunViewWindow& view) { return Label(view, "StatisticsRange"); }
inline QLabel* CompareReadout(const lumetra::RunViewWindow& view) { return Label(view, "CompareReadout"); }
inline QLabel* FitResultLabel(const lumetra::RunViewWindow& view) { return Label(view, "FitResult"); }
inline QTableWidget* Statistics(const lumetra::RunViewWindow& view)
{
    return view.findChild<QTableWidget*>(QStringLiteral("Statistics"));
}
inline QScrollArea* BelowPlot(const lumetra::RunViewWindow& view)
{
    return view.findChild<QScrollArea*>(QStringLiteral("BelowPlot"));
}

// What a screen reader is told about a widget: its accessible name or description.
inline QString AccessibleText(QWidget* widget, QAccessible::Text which)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(which) : QString();
}

// The time axis's labels as QCustomPlot drew them at the last replot.
inline QStringList TimeTickLabels(const lumetra::RunViewWindow& view)
{
    const QVector<QString> labels = view.plot()->xAxis->tickVectorLabels();
    return QStringList(labels.begin(), labels.end());
}

// Every button, switch and choice the user can see, with where it lies in the
// window. A control inside the panels below the plot counts only where the
// panels' view lets it be seen without scrolling.
struct ShownControl {
    QAbstractButton* button = nullptr;
    QString name;   // object name, else the caption
    QRect inWindow;
    bool belowPlot = false;  // in the panels below the plot, which scroll
    bool seen = true;        // inside the window and, below the plot, inside the panels' view
};

inline std::vector<ShownControl> ShownControls(const lumetra::RunViewWindow& view)
{
    std::vector<ShownControl> shown;
    const QScrollArea* below = BelowPlot(view);
    for (QAbstractButton* b : view.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&view))
            continue;
        ShownControl c;
        c.button = b;
        c.name = b->objectName().isEmpty() ? b->text() : b->objectName();
        c.inWindow = QRect(b->mapTo(&view, QPoint(0, 0)), b->size());
        c.seen = view.rect().contains(c.inWindow);
        c.belowPlot = below && below->widget() && below->widget()->isAncestorOf(b);
        if (c.belowPlot) {
            const QRect port(below->viewport()->mapTo(&view, QPoint(0, 0)), below->viewport()->size());
            c.seen = c.seen && port.contains(c.inWindow);
        }
        shown.push_back(c);
    }
    return shown;
}

}  // namespace view_controls
