#pragma once
// The mouse over the run view's plot, at the pixel where a record is drawn
// (records 1-based). Moves are sent to the plot as the window system sends
// them: QTest's own move goes through the platform cursor, which finds the
// window by its position on the screen and misses windows offscreen.

#include "run_view_window.h"

#include <QMouseEvent>
#include <QtTest>

#include <qcustomplot.h>

inline QPoint RecordPoint(const lumetra::RunViewWindow& view, int record)
{
    return {view.pixelOfRecord(record - 1), view.plot()->axisRect()->center().y()};
}

inline void MoveOverRecord(lumetra::RunViewWindow& view, int record, Qt::MouseButtons buttons = Qt::NoButton)
{
    const QPoint p = RecordPoint(view, record);
    QMouseEvent move(QEvent::MouseMove, p, view.plot()->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view.plot(), &move);
}

inline void ClickRecord(lumetra::RunViewWindow& view, int record)
{
    QTest::mouseClick(view.plot(), Qt::LeftButton, {}, RecordPoint(view, record));
}

// Presses over `from`, moves over the records between, releases over `to`.
inline void DragAcross(lumetra::RunViewWindow& view, int from, int to)
{
    QTest::mousePress(view.plot(), Qt::LeftButton, {}, RecordPoint(view, from));
    MoveOverRecord(view, (from + to) / 2, Qt::LeftButton);
    MoveOverRecord(view, to, Qt::LeftButton);
    QTest::mouseRelease(view.plot(), Qt::LeftButton, {}, RecordPoint(view, to));
}
