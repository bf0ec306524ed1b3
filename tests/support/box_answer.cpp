/*
 * A repeating timer polls for an active modal message box, whose own event loop keeps timers
 * firing while its caller waits. The first one found is recorded, then answered with the key.
 */
#include "box_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

BoxAnswer::BoxAnswer(Qt::Key key) : key_(key)
{
    connect(&timer_, &QTimer::timeout, this, &BoxAnswer::look);
    timer_.start(20);
}

void BoxAnswer::look()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return;
    timer_.stop();
    text = box->text();
    for (QAbstractButton* button : box->buttons())
        buttons << button->text().remove(QLatin1Char('&'));
    buttons.sort();
    if (const QPushButton* chosen = box->defaultButton())
        defaultButton = chosen->text().remove(QLatin1Char('&'));
    if (const QAbstractButton* escape = box->escapeButton())
        escapeButton = escape->text().remove(QLatin1Char('&'));
    picture = box->grab().toImage();
    // Set before the key press, which may close the box and let its caller go on.
    answered_ = true;
    QTest::keyClick(box, key_);
}
