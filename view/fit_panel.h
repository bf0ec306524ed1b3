#pragma once
// The run view's fit controls: the model, the channel and, with runs laid
// over each other, the run; "&Neu berechnen" and "Kopieren"; the result as
// text (a screen reader finds it as the label's description too). It holds
// no numbers of its own: the window fits (run_fit.h) and hands it the text.

#include "curve_fit.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QPushButton;

namespace lumetra {

class FitPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit FitPanel(QWidget* parent = nullptr);

    FitModel model() const;
    int channel() const;   // 0..3 CH1..CH4, 4.. the calculated channels
    int runIndex() const;  // 0: the run the view was opened with

    // The runs' names for the run choice ("1: 16.12.2026 …"); with one run
    // the choice is hidden. Keeps the choice where that run is still there.
    void setRuns(const QStringList& names);
    // The channels to fit by their names: CH1..CH4, then the calculated
    // channels. Keeps the choice where it is still there.
    void setChannelNames(const QStringList& names);
    // The result, or the heading and the sentence why none was found.
    void showResult(const QString& text);
    QString resultText() const;

    // The model box, which takes the focus when the panel opens.
    QComboBox* modelBox() const { return model_; }

signals:
    // The model, the channel or the run changed, or "&Neu berechnen" was clicked.
    void fitAsked();

private:
    QComboBox* model_ = nullptr;
    QComboBox* channel_ = nullptr;
    QLabel* runLabel_ = nullptr;
    QComboBox* run_ = nullptr;
    QPushButton* again_ = nullptr;
    QPushButton* copy_ = nullptr;
    QLabel* result_ = nullptr;
};

}  // namespace lumetra
