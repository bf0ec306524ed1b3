#pragma once
// A legend entry of text alone: the run's name where the legend names only
// channels.

#include <qcustomplot.h>

namespace lumetra {

class NameLegendItem : public QCPAbstractLegendItem {
public:
    NameLegendItem(QCPLegend* legend, const QString& text);
    QString text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    QString text_;
};

}  // namespace lumetra
