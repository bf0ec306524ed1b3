#include "box_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

BoxAnswer::BoxAnswer()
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
    answered_ = true;
    QTest::keyClick(box, Qt::Key_Return);
}
