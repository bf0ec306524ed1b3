#pragma once
// Answers the next modal message box with Return, its default button, as a
// user who just presses Enter would, and notes what the box showed.

#include <QObject>
#include <QStringList>
#include <QTimer>

class BoxAnswer : public QObject {
public:
    // Starts looking for the box every 20 ms.
    BoxAnswer();

    bool answered() const { return answered_; }
    QString text;            // the box's text
    QStringList buttons;     // its buttons' captions without '&', sorted
    QString defaultButton;   // the caption of the button Return pressed

private:
    void look();

    QTimer timer_;
    bool answered_ = false;
};
