#pragma once
// Answers the next modal message box with a key (Return, its default button,
// as a user who just presses Enter would, unless told otherwise), and notes
// what the box showed.

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTimer>

class BoxAnswer : public QObject {
public:
    // Starts looking for the box every 20 ms.
    explicit BoxAnswer(Qt::Key key = Qt::Key_Return);

    bool answered() const { return answered_; }
    QString text;            // the box's text
    QStringList buttons;     // its buttons' captions without '&', sorted
    QString defaultButton;   // the caption of the button Return presses
    QString escapeButton;    // the caption of the button Escape presses
    QImage picture;          // the box as it was on screen

private:
    void look();

    Qt::Key key_;
    QTimer timer_;
    bool answered_ = false;
};
