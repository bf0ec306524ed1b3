/*
 * Implements the window's small controls on top of plain Qt widgets. In UpDown, arrow clicks and
 * arrow keys ask hold_ how many increments a step is worth and pass them to stepBy(), while Home
 * and End use stepTo(); both store the clamped position before they emit clicked(). Presses and
 * releases must reach hold_ in pairs, from the event filter for the mouse and from the key
 * handlers for the keyboard. The other widgets turn mouse events into signals, keep children in
 * place or paint.
 */
#include "widgets.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace lumetra {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // The buttons never take the focus, so key events arrive at the UpDown itself.
        b->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(tr("Erhöhen"));
    down_->setAccessibleName(tr("Verringern"));
    up_->setText(up_->accessibleName());
    down_->setText(down_->accessibleName());
    // Over the arrows, which cover the whole control; shown while it has the focus.
    focusMark_ = new FocusMark(this);
    focusMark_->hide();
    // The press starts the hold; an auto-repeating button emits pressed()
    // again at every repeat, so the mouse press itself is what counts.
    up_->installEventFilter(this);
    down_->installEventFilter(this);
    connect(up_, &QToolButton::clicked, this, [this] { arrowStep(true); });
    connect(down_, &QToolButton::clicked, this, [this] { arrowStep(false); });
    // The default clock is one timer shared by all UpDowns. It starts at the first reading and is
    // never restarted, so differences between readings stay valid.
    clock_ = [] {
        static QElapsedTimer steady;
        if (!steady.isValid())
            steady.start();
        return steady.elapsed();
    };
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == up_ || watched == down_) {
        if (event->type() == QEvent::MouseButtonPress)
            hold_.pressed(clock_());
        else if (event->type() == QEvent::MouseButtonRelease)
            hold_.released();  // before the button's own click on release: that one is a single step
    }
    // The event is passed on, so the button still handles the press and emits its click.
    return QWidget::eventFilter(watched, event);
}

void UpDown::arrowStep(bool up)
{
    const int increments = hold_.incrementsPerStep(clock_());
    stepBy(up ? increments : -increments);
}

void UpDown::setRange(int minimum, int maximum)
{
    // Needs minimum <= maximum, as std::clamp does. A position outside the new range moves to its
    // nearer end without clicked().
    minimum_ = minimum;
    maximum_ = maximum;
    position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDown::setIncrement(int increment) { increment_ = increment; }

void UpDown::setPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void UpDown::step(bool up)
{
    stepBy(up ? 1 : -1);
}

void UpDown::stepBy(int increments)
{
    if (!isEnabled())
        return;
    // At 95 with increment 2 and maximum 100, five increments give 105, cut to 100. The position
    // is stored before the signal, so a slot reads the new one.
    position_ = std::clamp(position_ + increments * increment_, minimum_, maximum_);
    emit clicked(increments > 0);
}

void UpDown::stepTo(int position)
{
    if (!isEnabled())
        return;
    // Compared before position_ is overwritten; afterwards the direction would be lost.
    const bool up = position >= position_;
    position_ = std::clamp(position, minimum_, maximum_);
    emit clicked(up);
}

void UpDown::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Only the first press starts the hold; restarting it at each repeat would keep it from
        // ever speeding up.
        if (!event->isAutoRepeat())
            hold_.pressed(clock_());
        const int increments = hold_.incrementsPerStep(clock_());
        stepBy(key == Qt::Key_Up ? increments : -increments);
    } else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        stepBy(key == Qt::Key_PageUp ? PageIncrements : -PageIncrements);
    } else if (key == Qt::Key_Home) {
        stepTo(minimum_);
    } else if (key == Qt::Key_End) {
        stepTo(maximum_);
    } else {
        // Other keys go to the base class, which leaves them to the parent widget.
        QWidget::keyPressEvent(event);
    }
}

void UpDown::keyReleaseEvent(QKeyEvent* event)
{
    // Some platforms send a release with every key repeat; counting those would end the hold
    // early.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        hold_.released();
    QWidget::keyReleaseEvent(event);
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 25 splits into 12 and 13.
    down_->setGeometry(0, half, width(), height() - half);
    focusMark_->setGeometry(rect());
}

void UpDown::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    focusMark_->raise();
    focusMark_->show();
}

void UpDown::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    focusMark_->hide();
}

FocusMark::FocusMark(QWidget* parent) : QWidget(parent)
{
    // The mark covers both arrows, so mouse events have to pass through it to reach them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void FocusMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), FocusMarkWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's line; moving in by half its width, 1 of 2 pixels,
    // keeps the whole frame inside the widget.
    const int inset = FocusMarkWidth / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
}

void EventLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The release also arrives when the pointer has left the label during the press; that does not
    // count as a click.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
}

void EventLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit entered();
}

void ClientGroupBox::placeChild(QWidget* child, const QRect& bounds)
{
    // The offset is kept unchanged, so repeated moves add up no error. With the client area at (8,
    // 20), an offset of (10, 5) puts the child at (18, 25).
    placed_.append(Placed{child, bounds.topLeft()});
    child->setGeometry(bounds.translated(contentsRect().topLeft()));
}

bool ClientGroupBox::event(QEvent* event)
{
    const bool handled = QGroupBox::event(event);
    if (event->type() == QEvent::ContentsRectChange) {
        const QPoint client = contentsRect().topLeft();
        // The pointer turns null when a child is deleted, and its entry is then passed over.
        for (const Placed& p : placed_)
            if (p.child)
                p.child->move(client + p.offset);
    }
    return handled;
}

// Only the pointer is kept: the image must not be null and must outlive the view.
PlotView::PlotView(const QImage* image, QWidget* parent) : QWidget(parent), image_(image)
{
    // Qt does not clear the background first, so the image, drawn unscaled from the top-left
    // corner, has to cover the view.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, *image_);
}

void PlotView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit entered();
}

void PlotView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

}  // namespace lumetra
