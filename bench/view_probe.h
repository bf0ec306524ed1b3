#pragma once
// The run view opened while a run records, with a user's mouse over it: every
// 50 ms the mouse moves to another record and the view is painted at once;
// how long that readout step took, from the move until the paint was done.
// All on the window's thread, as a user's mouse is.

#include "bench_support.h"
#include "run_view_window.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>

#include <qcustomplot.h>

#include <vector>

class ViewProbe final : public QObject {
public:
    explicit ViewProbe(lumetra::RunViewWindow& view) : view_(view)
    {
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, &ViewProbe::step);
        timer_.start();
    }
    void stop() { timer_.stop(); }
    const std::vector<double>& readoutMs() const { return readoutMs_; }

private:
    void step()
    {
        const QRect area = view_.plot()->axisRect()->rect();
        if (area.width() < 3)
            return;
        const int x = area.left() + 1 + (moves_++ * 37) % (area.width() - 2);
        const QPoint p(x, area.center().y());
        QElapsedTimer timer;
        timer.start();
        QMouseEvent move(QEvent::MouseMove, p, view_.plot()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view_.plot(), &move);
        view_.repaint();
        readoutMs_.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    lumetra::RunViewWindow& view_;
    QTimer timer_;
    int moves_ = 0;
    std::vector<double> readoutMs_;
};
