/*
 * Decides at construction whether to draw straight on the target or on an image, and keeps that
 * choice in direct_ for the destructor, which copies only in the second case.
 */
#include "graph/mem_dc.h"

#include <QPaintDevice>

namespace NS_GRAPH {

CMyMemDC::CMyMemDC(QPainter& target, const QRect& rect, QImage* store) : target_(target), rect_(rect) {
    QPaintDevice* device = target.device();
    direct_ = device == nullptr || device->devType() == QInternal::Printer;
    if (direct_) return;
    if (rect_.isEmpty()) rect_ = QRect(0, 0, device->width(), device->height());
    // A window of no size has nothing to copy; drawing goes nowhere visible.
    direct_ = rect_.isEmpty();
    if (direct_) return;
    image_ = store ? store : &own_;
    if (image_->size() != rect_.size() || image_->format() != QImage::Format_RGB32)
        *image_ = QImage(rect_.size(), QImage::Format_RGB32);
    painter_.emplace(image_);
    painter_->translate(-rect_.topLeft());
}

CMyMemDC::~CMyMemDC() {
    if (direct_) return;
    // The painter on the image has to end before the image is read as a source.
    painter_.reset();
    target_.drawImage(rect_.topLeft(), *image_);
}

}  // namespace NS_GRAPH
