#pragma once
// The run view's comparison controls, shown once a second run is laid over
// the first: for each added run its caption with a switch, its offset in
// records and "Entfernen"; the words that say where the runs differ; the
// values of every shown run at the cursor; the difference B − A of one
// channel and its statistics. It holds no numbers of its own: the window
// computes (run_compare.h) and hands it the texts.

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace lumetra {

class ComparePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ComparePanel(QWidget* parent = nullptr);

    struct Row {
        QString caption;  // "2: 16.12.2026 18:03:09, 300 Datensätze, 10 ms"
        int offset = 0;
        int records = 0;  // the offset's bounds
        bool shown = true;
    };
    // The added runs (the run the view was opened with is not among them),
    // and every run's short name for the difference's choice ("1", "2", ...).
    void setRuns(const std::vector<Row>& rows, const QStringList& names);

    // The difference's channel (0..3), or -1 for none; its runs B and A
    // (indices into the names).
    int differenceChannel() const;
    int differenceB() const;
    int differenceA() const;
    // Shows a choice made elsewhere (no signal).
    void setDifference(int channel, int b, int a);
    // CH1..CH4 as the view names them ("Temperatur", "CH2", ...) in the
    // difference's choice; keeps the channel chosen.
    void setChannelNames(const QStringList& names);

    void setWarnings(const QStringList& sentences);
    void setReadout(const QString& text);
    void setDifferenceText(const QString& text);

signals:
    void shownChanged(int row, bool shown);
    void offsetChanged(int row, int records);
    void removeAsked(int row);
    void differenceChanged();

private:
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* rows_ = nullptr;
    QLabel* warnings_ = nullptr;
    QLabel* readout_ = nullptr;
    QComboBox* channel_ = nullptr;
    QComboBox* b_ = nullptr;
    QComboBox* a_ = nullptr;
    QLabel* difference_ = nullptr;
};

}  // namespace lumetra
