// CMyMemDC: the off-screen drawing surface of every graph window. It holds an image of the
// rectangle's size, lets the caller draw on it in window coordinates, and copies it to the target
// painter in one block when it goes out of scope. On a printer it draws on the target directly.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <optional>

namespace NS_GRAPH {

class CMyMemDC {
public:
    // An empty rectangle means the target's whole device. The surface is not cleared. With a
    // store, its image is reused while the size stays the same (no allocation per paint).
    CMyMemDC(QPainter& target, const QRect& rect, QImage* store = nullptr);
    ~CMyMemDC();
    CMyMemDC(const CMyMemDC&) = delete;
    CMyMemDC& operator=(const CMyMemDC&) = delete;

    QPainter& Painter() { return direct_ ? target_ : *painter_; }
    bool DrawsDirectly() const { return direct_; }

private:
    QPainter& target_;
    QRect rect_;
    QImage own_;
    QImage* image_ = nullptr;
    std::optional<QPainter> painter_;
    bool direct_ = false;
};

}  // namespace NS_GRAPH
