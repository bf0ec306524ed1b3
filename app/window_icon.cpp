/*
 * Paints on a 24 x 24 grid scaled to the size asked for, from the background forward to the frame.
 */
#include "window_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace lumetra {

QImage DrawWindowIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 255, 239));
    QPainter p(&image);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    p.drawLine(0, 12, 24, 12);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 2));
    QPainterPath wave;
    wave.moveTo(0, 12);
    // Control points at y 0 lift the arch to y 3; the next curve mirrors it down to y 21.
    wave.cubicTo(6, 0, 6, 0, 12, 12);
    wave.cubicTo(18, 24, 18, 24, 24, 12);
    p.drawPath(wave);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 23, 23));  // the pen's width inside the edge at any size
    return image;
}

}  // namespace lumetra
