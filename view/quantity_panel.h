#pragma once
// The run view's panel for calculated channels, the tangent and the area:
// the values of the calculated channels at the cursor (or that a record has
// none), what records went without a value, the series the tangent and the
// area are taken of, where the tangent touches and over how many records,
// and their results as text. It holds no numbers: the window computes
// (series_calculus.h) and hands it the texts.

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace lumetra {

class QuantityPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit QuantityPanel(QWidget* parent = nullptr);

    // The series to choose from ("CH1", …, then the calculated channels);
    // keeps the choice where it is still there.
    void setSeriesNames(const QStringList& names);
    int series() const;
    bool tangentOn() const;
    bool tangentAtFixed() const;  // else at the moving cursor
    int tangentPoints() const;
    bool areaOn() const;

    void showValues(const QString& text);     // the calculated channels at the cursor
    void showNotes(const QString& text);      // records without a value
    void showTangent(const QString& text);
    void showArea(const QString& text);

    QComboBox* seriesBox() const { return series_; }
    QCheckBox* tangentBox() const { return tangent_; }
    QCheckBox* areaBox() const { return area_; }
    QComboBox* tangentPlaceBox() const { return place_; }
    QSpinBox* pointsBox() const { return points_; }

signals:
    void choiceChanged();

private:
    QComboBox* series_ = nullptr;
    QCheckBox* tangent_ = nullptr;
    QComboBox* place_ = nullptr;
    QSpinBox* points_ = nullptr;
    QCheckBox* area_ = nullptr;
    QLabel* values_ = nullptr;
    QLabel* notes_ = nullptr;
    QLabel* tangentText_ = nullptr;
    QLabel* areaText_ = nullptr;
};

}  // namespace lumetra
