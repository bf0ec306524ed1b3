#pragma once
// The view's time axis ticker: hands QCustomPlot the ticks and labels that
// ChooseTimeTicks picks (time_ticks.h) for the range on screen, 4 to 8 of
// them whatever the axis's width. It needs no width, so the first replot,
// before any layout, already has them.

#include "time_ticks.h"

#include <qcustomplot.h>

namespace lumetra {

class RunTimeTicker : public QCPAxisTicker {
public:
    explicit RunTimeTicker(QChar sep) : sep_(sep) {}

    static constexpr int MaxTicks = 8;

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    QChar sep_;
};

}  // namespace lumetra
