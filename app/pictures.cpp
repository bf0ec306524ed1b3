/*
 * Paints the window's small pictures with QPainter at fixed pixel coordinates, so a change of
 * pixmap size means moving the shapes as well. Each function builds a new pixmap, draws on it and
 * returns it by value; nothing is cached or shared between calls. Pixmaps and text drawing need a
 * running GUI application, so none of this can be called before one exists. The opaque pictures
 * start from canvas(), the lamp from a transparent pixmap.
 */
#include "pictures.h"

#include "window_icon.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPolygon>

namespace lumetra::pictures {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(Pictures)
};

QPixmap canvas(int w, int h, const QColor& fill)
{
    // A new QPixmap has undefined content, so it must be filled before anything is painted on it.
    QPixmap pixmap(w, h);
    pixmap.fill(fill);
    return pixmap;
}

// An IC body with numbered pins on both long sides.
void drawChip(QPainter& p, int x, int y, const QString& name)
{
    // This dark brush is still set when the function returns, so closed shapes the caller draws
    // afterwards are filled with it.
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(x, y, 60, 90);
    p.setPen(Qt::white);
    p.drawText(QRect(x, y, 60, 90), Qt::AlignCenter, name);
    p.setPen(QPen(Qt::black, 1));
    // Pins lie 20 pixels apart and stick out by 8. With x = 110 and y = 40 their tips are at x =
    // 102 and 178, at heights 55, 75, 95 and 115; the wires in MinimalCircuit() end on these
    // points.
    for (int i = 0; i < 4; ++i) {
        p.drawLine(x - 8, y + 15 + i * 20, x, y + 15 + i * 20);
        p.drawLine(x + 60, y + 15 + i * 20, x + 68, y + 15 + i * 20);
    }
}

}  // namespace

QPixmap MorseOperator()
{
    QPixmap pixmap = canvas(113, 89, QColor(250, 246, 225));
    // The painter is declared after its pixmap and so is destroyed before it, as a paint device
    // must outlive its painter.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    // table
    p.setBrush(QColor(160, 110, 60));
    p.drawRect(4, 66, 105, 8);
    p.drawLine(12, 74, 12, 88);
    p.drawLine(100, 74, 100, 88);
    // Morse key: base, lever, knob
    p.setBrush(QColor(90, 90, 90));
    p.drawRect(62, 58, 34, 8);
    p.drawLine(66, 55, 92, 50);
    p.setBrush(Qt::black);
    p.drawEllipse(QPoint(92, 49), 4, 4);
    // operator: head with headphones, body, arm to the key
    p.setBrush(QColor(255, 220, 180));
    p.drawEllipse(QPoint(34, 20), 13, 14);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: 0 to 180
    // degrees is the upper half, the headband. The mouth below runs from 200 to 340 degrees, a
    // lower arc.
    p.drawArc(19, 4, 30, 28, 0, 180 * 16);
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPoint(20, 21), 4, 6);
    p.drawEllipse(QPoint(48, 21), 4, 6);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(29, 18), 3, 3);
    p.drawEllipse(QPoint(39, 18), 3, 3);
    p.drawArc(28, 22, 12, 8, 200 * 16, 140 * 16);
    p.setBrush(QColor(70, 110, 190));
    p.drawRoundedRect(18, 34, 32, 32, 6, 6);
    p.drawLine(48, 44, 70, 50);
    p.drawLine(70, 50, 90, 50);
    // dits and dahs coming out of the key
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(70, 30, 76, 30);
    p.drawPoint(81, 30);
    p.drawLine(86, 30, 92, 30);
    p.drawPoint(97, 30);
    p.drawPoint(102, 30);
    return pixmap;
}

QPixmap MinimalCircuit()
{
    QPixmap pixmap = canvas(324, 175, Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Arial"));
    // A pixel size keeps the labels fitting their fixed places whatever the screen's resolution; a
    // point size would scale with it.
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 1));
    p.drawText(QRect(0, 2, 324, 14), Qt::AlignCenter, Texts::tr("Minimalschaltung des Interface"));
    // serial connector
    p.drawRect(10, 40, 40, 90);
    p.drawText(QRect(10, 132, 40, 12), Qt::AlignCenter, QStringLiteral("RS-232"));
    // The order fixes each pin's height, 52 + 16 * i: TXD 52, RXD 68, DTR 84 and GND 116. The
    // wires below start at these heights, so reordering the names would mislabel them.
    const char* pins[] = {"TXD", "RXD", "DTR", "RTS", "GND"};
    for (int i = 0; i < 5; ++i) {
        p.drawEllipse(QPoint(30, 52 + i * 16), 3, 3);
        p.drawText(54, 56 + i * 16, QString::fromLatin1(pins[i]));
    }
    // level converter and controller with converter
    drawChip(p, 110, 40, QStringLiteral("MAX"));
    drawChip(p, 220, 40, QStringLiteral("µC\nADC"));
    // wires
    p.drawLine(33, 52, 102, 55);
    p.drawLine(33, 68, 102, 75);
    p.drawLine(178, 55, 212, 55);
    p.drawLine(178, 75, 212, 75);
    // The DTR line goes down and under both chips to the lower edge of the second one, at 40 + 90
    // = 130.
    p.drawLine(33, 84, 80, 84);
    p.drawLine(80, 84, 80, 150);
    p.drawLine(80, 150, 250, 150);
    p.drawLine(250, 150, 250, 130);
    p.drawText(255, 150, QStringLiteral("+5 V"));
    // analogue inputs
    for (int i = 0; i < 4; ++i) {
        // The wires continue the second chip's right pins, whose tips are at 220 + 68 = 288, and
        // end at 306, the left edge of the circle.
        p.drawLine(288, 55 + i * 20, 306, 55 + i * 20);
        p.drawText(298, 52 + i * 20, QStringLiteral("A%1").arg(i + 1));
        p.drawEllipse(QPoint(309, 55 + i * 20), 3, 3);
    }
    p.drawLine(33, 116, 60, 116);
    p.drawLine(60, 116, 60, 165);
    p.drawLine(52, 165, 68, 165);
    p.drawLine(55, 169, 65, 169);
    return pixmap;
}

QPixmap Lamp(const QColor& colour)
{
    QPixmap pixmap(19, 17);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow's centre lies two pixels up and left of the ellipse's centre (9.5, 8.5), which
    // makes the lamp look lit from that side.
    QRadialGradient glow(QPointF(7.5, 6.5), 9.0);
    glow.setColorAt(0.0, Qt::white);
    glow.setColorAt(0.35, colour);
    glow.setColorAt(1.0, colour.darker(170));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(glow);
    // Half-pixel edges let the one-pixel outline cover whole pixels: it spans 1 to 18 across and 0
    // to 17 down, just inside the pixmap.
    p.drawEllipse(QRectF(1.5, 0.5, 16, 16));
    return pixmap;
}

QPixmap SingleShotGlyph()
{
    QPixmap pixmap = canvas(24, 24, Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor magenta(255, 0, 255);
    p.setPen(QPen(magenta, 2));
    // The last point lies inside the arrow head drawn next, so no gap shows between line and head.
    const QPolygon zigzag({QPoint(2, 20), QPoint(8, 8), QPoint(12, 16), QPoint(18, 5)});
    p.drawPolyline(zigzag);
    p.setBrush(magenta);
    p.drawPolygon(QPolygon({QPoint(21, 1), QPoint(14, 4), QPoint(20, 9)}));
    return pixmap;
}

QPixmap WindowIcon()
{
    return QPixmap::fromImage(DrawWindowIcon(24));
}

}  // namespace lumetra::pictures
