#pragma once
// Small widgets the window needs that Qt does not have as such: an up-down
// control without a text field, labels that report clicks and the pointer
// entering, and the plot view.

#include <QImage>
#include <QLabel>
#include <QWidget>

class QToolButton;

namespace lumetra {

// A pair of arrow buttons with a position in [minimum, maximum]. A click on an
// arrow moves the position by the increment (not past the ends) and then
// emits clicked(), also at an end where the position stays.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    void setRange(int minimum, int maximum);
    void setIncrement(int increment);
    void setPosition(int position);
    int position() const { return position_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    // As a click on the up (true) or down (false) arrow.
    void step(bool up);

signals:
    void clicked(bool up);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    int position_ = 0;
};

// A label that reports clicks (while enabled) and the pointer entering or leaving.
class EventLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();
    void entered();
    void left();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// Shows the plot picture; repaint() after drawing on it.
class PlotView : public QWidget {
    Q_OBJECT
public:
    PlotView(const QImage* image, QWidget* parent = nullptr);

signals:
    void entered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    const QImage* image_;
};

}  // namespace lumetra
