#pragma once
// What a window's render(painter, size) draws, as an image of that size filled first with the
// background colour, so that pixels the window leaves unpainted show as that colour.

#include <QImage>
#include <QPainter>
#include <QSize>

template <class Window>
QImage RenderImage(Window& window, QSize size, QRgb background) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    window.render(p, size);
    p.end();
    return image;
}
