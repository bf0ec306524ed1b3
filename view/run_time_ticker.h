#pragma once
// The view's time axis ticker: hands QCustomPlot the ticks and labels that
// ChooseTimeTicks picks (time_ticks.h) for the range on screen.

#include "time_ticks.h"

#include <qcustomplot.h>

namespace lumetra {

class RunTimeTicker : public QCPAxisTicker {
public:
    explicit RunTimeTicker(QChar sep) : sep_(sep) {}

    // How many ticks fit on the axis; the view sets it from the axis width.
    void setMaxTicks(int n) { maxTicks_ = n; }

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    QChar sep_;
    int maxTicks_ = 8;
};

}  // namespace lumetra
