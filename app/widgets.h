#pragma once
// Small widgets the window needs that Qt does not have as such: an up-down
// control without a text field, labels that report clicks and the pointer
// entering, a group box that places its children in its client area, and the
// plot view.

#include "hold_acceleration.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace lumetra {

// The frame an UpDown shows over its arrows while it has the keyboard focus,
// in the palette's highlight colour.
class FocusMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int FocusMarkWidth = 2;  // pixels
    explicit FocusMark(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A pair of arrow buttons with a position in [minimum, maximum]. A click on an
// arrow moves the position by the increment (not past the ends) and then
// emits clicked(), also at an end where the position stays. It takes the
// focus by Tab; with the focus the arrow keys step it and a frame marks it.
// Held (an arrow pressed, a key repeating) it speeds up: each step goes five
// increments after about 2 s, twenty after about 5 s. Home and End go to the
// ends, Page Up and Page Down ten increments. Every step emits clicked() once.
class UpDown : public QWidget {
    Q_OBJECT
public:
    // Milliseconds on a steady clock; the hold's time is measured with it.
    using Clock = std::function<qint64()>;

    explicit UpDown(QWidget* parent = nullptr);
    void setHoldClock(Clock clock) { clock_ = std::move(clock); }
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
    // A step of `increments` increments (negative: down), as a held arrow makes it.
    void stepBy(int increments);
    // To `position` (clamped) in one step, as Home and End go.
    void stepTo(int position);

signals:
    void clicked(bool up);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrowStep(bool up);

    QToolButton* up_;
    QToolButton* down_;
    FocusMark* focusMark_;
    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    int position_ = 0;
    Clock clock_;
    HoldAcceleration hold_;
};

// A label that reports clicks (while enabled) and the pointer entering.
class EventLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();
    void entered();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
};

// A group box whose children's bounds count from its client area, inside the
// frame and below the caption (its contentsRect()), not from its outer corner.
// A child placed with placeChild() keeps that place when a change of font or
// style moves the client area; its size stays its own business.
class ClientGroupBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

    // Puts child (a child of this box) at bounds, relative to the client area.
    void placeChild(QWidget* child, const QRect& bounds);

protected:
    bool event(QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> child;
        QPoint offset;  // from the client area's top-left corner
    };
    QList<Placed> placed_;
};

// Shows the plot picture; repaint() after drawing on it.
class PlotView : public QWidget {
    Q_OBJECT
public:
    PlotView(const QImage* image, QWidget* parent = nullptr);

signals:
    void entered();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const QImage* image_;
};

}  // namespace lumetra
