#pragma once
// The part of the run view below the plot (readouts, statistics, the panels
// for comparing and fitting): as tall as its contents where the window has
// room, scrolling where it has not, so that the window never needs to grow
// past its screen for it. Its contents are never squeezed, only scrolled.

#include <QScrollArea>

namespace lumetra {

class PanelsArea : public QScrollArea {
    Q_OBJECT
public:
    explicit PanelsArea(QWidget* parent = nullptr);

    // The height the contents want at the width they have, pixels.
    int contentHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followContents();
};

}  // namespace lumetra
