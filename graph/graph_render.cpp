// Painting of the spectrum and time graphs: the layers in their order, each from the pure
// geometry and the trace walk.
#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>

#include "graph/graph_core.h"

namespace NS_GRAPH {

namespace {
const QColor kPlotColour(0, 0, 0);
const QColor kBandFill(30, 30, 36);
const QColor kTraceFill(5, 30, 95);
const QColor kTraceLine(230, 230, 240);
const QColor kHighlightLine(200, 0, 0);
const QColor kLabelColour(0, 250, 175);
const QColor kChannelLineColour(48, 58, 48);
const QColor kGridColour(65, 65, 65);
const QColor kReadoutColour(250, 250, 255);
const QColor kCursorColour(150, 150, 0);

constexpr int kYLabelCount = 10;
constexpr int kXLabelCount = 11;
constexpr int kYLabelRightOffset = 55;  // y labels end at this column past the plot's left edge
constexpr int kFirstXLabelShift = 10;
constexpr int kXLabelRise = 15;           // x labels start this far above the plot's bottom
constexpr int kCentreMarkLength = 21;     // centre channel mark from top - 1 to top + 20
constexpr int kReadoutColumnShift = 60;
constexpr int kTextBox = 1000;            // room for any label around its reference point

// A 1-pixel pen that, like a line drawn to a current point, leaves out the end pixel.
QPen LinePen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine) {
    // Width 0 makes a cosmetic pen, which stays one pixel wide under any painter transform.
    QPen pen(colour, 0, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void DrawSegments(QPainter& p, const std::vector<Segment>& segments, const QPen& pen) {
    if (segments.empty()) return;
    // Vertical segments (most of a dense time graph) are filled as one-pixel-wide rectangles over
    // the rows the pen would cover, from the upper end down to the row above the lower end: the
    // same pixels at a fraction of the cost of the line rasteriser.
    QVector<QLine> lines;
    QVector<QRect> columns;
    lines.reserve(static_cast<qsizetype>(segments.size()));
    for (const Segment& s : segments) {
        if (s.x1 == s.x2) {
            // A segment from row 14 up to row 10 covers the same rows 10 to 13 as one going down.
            // Zero-length segments are dropped, as they cover no pixel.
            if (s.y1 != s.y2) columns.append(QRect(s.x1, std::min(s.y1, s.y2), 1, std::abs(s.y2 - s.y1)));
        } else {
            lines.append(QLine(s.x1, s.y1, s.x2, s.y2));
        }
    }
    p.setPen(pen);
    p.drawLines(lines);
    if (columns.isEmpty()) return;
    // Without a pen the rectangles cover just their own pixels; an outline would make them larger.
    // The brush is cleared afterwards so that later shapes are not filled by accident.
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    p.drawRects(columns);
    p.setBrush(Qt::NoBrush);
}

QString Format(double v, int decimals) { return QString::number(v, 'f', decimals); }

// The box only supplies the centre line and the top edge. TextDontClip lets longer text run past
// it.
void TextCentredTop(QPainter& p, int centre, int top, const QString& text) {
    p.drawText(QRect(centre - kTextBox / 2, top, kTextBox, kTextBox), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
               text);
}

void TextRightTop(QPainter& p, int right, int top, const QString& text) {
    p.drawText(QRect(right - kTextBox, top, kTextBox, kTextBox), Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, text);
}
}  // namespace

// The caller must hold the lock, since the y range is read here. Measuring also has a lasting
// effect: widestLabel_ only grows, so the time graph's plot does not jump back when labels get
// shorter. The device is passed on so that the font metrics match the surface being painted.
GraphCore::Layout GraphCore::ComputeLayout(const QSize& size, const QPaintDevice* device) {
    Layout layout;
    layout.client = {0, 0, size.width(), size.height()};
    const QFontMetrics title(titleFont_, device);
    const QFontMetrics axis(axisFont_, device);
    layout.labelHeight = axis.height();
    // The labels are measured over the full y range, not the visible one, so a change of the
    // visible range alone does not move the plot.
    const double step = (yFullMaximum_ - yFullMinimum_) / kYLabelCount;
    for (int i = 0; i < kYLabelCount; ++i)
        widestLabel_ = std::max(widestLabel_, axis.horizontalAdvance(Format(yFullMinimum_ + i * step, 2)));
    layout.plot = style_.widenByLabels ? TimePlotRect(layout.client, title.height(), widestLabel_)
                                       : SpectrumPlotRect(layout.client, title.height());
    return layout;
}

// Takes the lock itself, and the mutex is not recursive, so it must not be called from code that
// already holds it. It may also raise widestLabel_, as a paint does.
PlotRect GraphCore::PlotRectFor(const QSize& size) {
    std::lock_guard lock(mutex_);
    return ComputeLayout(size, this).plot;
}

void GraphCore::render(QPainter& p, const QSize& size) {
    // Held for the whole paint so that the layers see the same ranges, view and point arrays. Data
    // arriving from another thread waits until the last layer is done.
    std::lock_guard lock(mutex_);
    p.save();
    // Lines and rectangles are placed on whole pixels; smoothing would blur them and break the
    // exact match between pens and filled columns in DrawSegments.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const Layout layout = ComputeLayout(size, p.device());
    // The strips above and below the plot stay black apart from text.
    p.fillRect(QRect(0, 0, size.width(), size.height()), kPlotColour);
    // Later layers cover earlier ones: the trace hides the bands, while labels, channel lines and
    // grid stay visible over the trace. The playback cursor comes last and lies on top.
    DrawPlotArea(p, layout.plot);
    DrawBands(p, layout.plot);
    DrawTrace(p, layout.plot);
    if (style_.axisLabels) DrawLabels(p, layout);
    if (channelLinesShown_) DrawChannelLines(p, layout.plot);
    if (style_.grid) DrawGrid(p, layout.plot);
    if (style_.readout) DrawReadout(p, layout.plot);
    if (style_.positionCursor) DrawCursor(p, layout.plot);
    p.restore();
}

void GraphCore::DrawPlotArea(QPainter& p, const PlotRect& plot) {
    const int w = plot.right - plot.left;
    const int h = plot.bottom - plot.top;
    // A window lower than the two title strips gives a bottom above the top, so there is nothing
    // to fill or frame.
    if (w <= 0 || h <= 0) return;
    p.fillRect(QRect(plot.left, plot.top, w, h), kPlotColour);
    // Raised outer edge along the bottom and right, sunken inner edge along the top and left.
    const QPalette& colours = palette();
    p.setPen(LinePen(colours.color(QPalette::Shadow)));
    p.drawLine(plot.left, plot.bottom - 1, plot.right, plot.bottom - 1);
    p.drawLine(plot.right - 1, plot.top, plot.right - 1, plot.bottom);
    p.setPen(LinePen(colours.color(QPalette::Dark)));
    p.drawLine(plot.left, plot.top, plot.right - 1, plot.top);
    p.drawLine(plot.left, plot.top, plot.left, plot.bottom - 1);
}

void GraphCore::DrawBands(QPainter& p, const PlotRect& plot) {
    // One row is left free at the top and bottom so that the bands do not paint over the plot's
    // edge lines.
    const int top = plot.top + 1;
    const int bottom = plot.bottom - 1;
    if (bottom - top <= 0) return;
    for (const auto& [low, high] : bands_) {
        const auto span = BandColumns(low, high, xFullMinimum_, xFullMaximum_, view_.xMinimum, view_.xMaximum, plot);
        // Bands outside the visible window come back with from >= to and are skipped here.
        if (!span || span->to <= span->from) continue;
        // A filled rectangle with a 1-pixel outline in the plot colour.
        p.fillRect(QRect(span->from, top, span->to - span->from, bottom - top), kPlotColour);
        // The inner fill needs a third pixel in both directions. A band 5 columns wide gets 3
        // filled columns, and one of 2 columns or fewer shows only in the plot colour. The outline
        // also keeps neighbouring bands apart.
        if (span->to - span->from > 2 && bottom - top > 2)
            p.fillRect(QRect(span->from + 1, top + 1, span->to - span->from - 2, bottom - top - 2), kBandFill);
    }
}

void GraphCore::DrawTrace(QPainter& p, const PlotRect& plot) {
    if (count_ <= 0 || view_.last - view_.first < 1) return;
    TraceInput in;
    // The input borrows pointers into the member arrays. They stay valid only while the lock keeps
    // other threads from resizing those arrays, so it must not outlive this call.
    in.raw = raw_.data();
    in.display = smoother_.History();
    // A null pointer tells the walk that there are no highlight flags to read.
    in.flags = style_.highlight ? flags_.data() : nullptr;
    in.count = count_;
    in.first = view_.first;
    in.last = view_.last;
    in.yMinimum = yMinimum_;
    in.yMaximum = yMaximum_;
    in.plot = plot;
    in.maximumPerColumn = style_.maximumPerColumn;
    if (style_.fillPass) {
        // Clearing keeps the capacity, so repeated paints reuse the memory. Without it the
        // segments of the previous paint would be drawn again.
        fillSegments_.clear();
        WalkFill(in, fillSegments_);
        DrawSegments(p, fillSegments_, LinePen(kTraceFill));
    }
    lineSegments_.clear();
    highlightSegments_.clear();
    WalkLine(in, lineSegments_, highlightSegments_);
    // Plain segments go before highlighted ones, so the highlight colour wins where they share
    // pixels, and both lie over the fill.
    DrawSegments(p, lineSegments_, LinePen(kTraceLine));
    DrawSegments(p, highlightSegments_, LinePen(kHighlightLine));
}

void GraphCore::DrawLabels(QPainter& p, const Layout& layout) {
    const PlotRect& plot = layout.plot;
    p.setFont(axisFont_);
    p.setPen(kLabelColour);
    p.setBackgroundMode(Qt::TransparentMode);
    // Ten labels at tenths of the range start from the maximum, so the minimum itself gets none:
    // -20..40 is labelled 40, 34 and so on down to -14.
    const double yStep = (yMaximum_ - yMinimum_) / kYLabelCount;
    // The whole-pixel step drops the remainder. A height of 355 gives 35, and the last label then
    // sits 315 pixels down instead of 319.5.
    const int rowStep = (plot.bottom - plot.top) / kYLabelCount;
    for (int i = 0; i < kYLabelCount; ++i)
        TextRightTop(p, plot.left + kYLabelRightOffset, plot.top - layout.labelHeight / 2 + i * rowStep,
                     Format(yMaximum_ - i * yStep, 2));
    // Eleven labels need ten steps, so unlike the y axis both ends are labelled. The first is
    // moved right because centred text would otherwise hang over the plot's left edge.
    const double xStep = (view_.xMaximum - view_.xMinimum) / (kXLabelCount - 1);
    const int columnStep = (plot.right - plot.left) / (kXLabelCount - 1);
    for (int i = 0; i < kXLabelCount; ++i)
        TextCentredTop(p, plot.left + i * columnStep + (i == 0 ? kFirstXLabelShift : 0), plot.bottom - kXLabelRise,
                       Format(view_.xMinimum + i * xStep, 2));
}

void GraphCore::DrawChannelLines(QPainter& p, const PlotRect& plot) {
    p.setPen(LinePen(kChannelLineColour, Qt::DotLine));
    // ColumnOf does not limit its result to the plot, so an edge outside the visible range gets a
    // column outside the plot.
    for (double edge : {channelLow_, channelHigh_}) {
        const int column = ColumnOf(edge, view_.xMinimum, view_.xMaximum, plot);
        p.drawLine(column, plot.top + 1, column, plot.bottom - 1);
    }
    // The centre is only a short mark at the top, not a full-height line like the two edges.
    const int centre = ColumnOf(channelCentre_, view_.xMinimum, view_.xMaximum, plot);
    p.drawLine(centre, plot.top - 1, centre, plot.top - 1 + kCentreMarkLength);
}

void GraphCore::DrawGrid(QPainter& p, const PlotRect& plot) {
    // The lines run one pixel inside the edges, so a smaller plot would leave them no length.
    if (plot.right - plot.left < 3 || plot.bottom - plot.top < 3) return;
    p.setPen(LinePen(kGridColour, Qt::DotLine));
    // The rows follow the full y range, so they stay in place when only the visible y range
    // changes. The columns are plain tenths of the plot width and do not depend on the x range
    // either.
    for (int row : GridRows(yFullMinimum_, yFullMaximum_, plot)) p.drawLine(plot.left + 1, row, plot.right - 1, row);
    p.setPen(LinePen(kGridColour));
    for (int column : GridColumns(plot)) p.drawLine(column, plot.top + 1, column, plot.bottom - 1);
}

void GraphCore::DrawReadout(QPainter& p, const PlotRect& plot) {
    const auto place = ReadoutPlace(lastMouse_.y(), plot);
    if (!place) return;
    const double f = FrequencyOfColumn(lastMouse_.x(), view_.xMinimum, view_.xMaximum, plot);
    // Both numbers are computed back from the mouse position, so the readout shows where the
    // pointer is, not the value of the trace there.
    const double v = ValueOfRow(lastMouse_.y(), yMinimum_, yMaximum_, plot);
    p.setFont(readoutFont_);
    p.setPen(kReadoutColour);
    p.setBackgroundMode(Qt::TransparentMode);
    const int column = lastMouse_.x() + kReadoutColumnShift;
    TextCentredTop(p, column, place->frequencyTop, Format(f, 3));
    TextCentredTop(p, column, place->valueTop, Format(v, 3));
}

void GraphCore::DrawCursor(QPainter& p, const PlotRect& plot) {
    // The position is atomic and is stored without the lock, so it is loaded once and that one
    // value is used for the whole placement. With no points, or a position outside the visible
    // part, no cursor is drawn.
    const auto column = CursorColumn(count_, position_.load(), plot, view_.xMinimum, view_.xMaximum, xFullMinimum_,
                                     xFullMaximum_);
    if (!column) return;
    p.setPen(LinePen(kCursorColour));
    p.drawLine(*column, plot.top, *column, plot.bottom);
}

}  // namespace NS_GRAPH
