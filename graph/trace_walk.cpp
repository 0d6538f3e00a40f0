#include "graph/trace_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace NS_GRAPH {

float PointStep(const PlotRect& plot, int first, int last) {
    const int points = last - first;
    if (points < 1) return 0.0f;
    return static_cast<float>(std::abs(plot.right - plot.left) + 1) / static_cast<float>(points);
}

double ColumnMaximum(const double* v, int count, int from, int to) {
    double best = v[from];
    const int end = std::min(to, count);
    for (int i = from + 1; i < end; ++i) best = std::max(best, v[i]);
    return best;
}

namespace {

// The walk state shared by both passes; each pass runs its own copy from the start.
class Walk {
public:
    explicit Walk(const TraceInput& in) : in_(in) {
        first_ = std::clamp(in.first, 0, std::max(in.count, 0));
        last_ = std::clamp(in.last, first_, std::max(in.count, 0));
        m_ = PointStep(in.plot, first_, last_);
        x_ = static_cast<float>(in.plot.left);
        h_ = first_;
        if (Valid()) t_ = in.raw[first_];
        px_ = in.plot.left;
        py_ = Row(t_);
    }
    bool Valid() const { return in_.raw && in_.display && last_ - first_ >= 1 && m_ > 0.0f; }
    bool More() const { return h_ < last_; }
    int Index() const { return static_cast<int>(h_); }
    int X() const { return TruncToInt(x_); }
    int Y() const { return Row(t_); }
    float M() const { return m_; }
    float XPosition() const { return x_; }
    int Row(double v) const { return RowOf(v, in_.yMinimum, in_.yMaximum, in_.plot); }
    void Advance() {
        if (m_ < 1.0f && in_.maximumPerColumn) {
            const double step = 1.0 / m_;
            x_ += 1.0f;
            t_ = ColumnMaximum(in_.display, in_.count, Index(), static_cast<int>(h_ + step));
            h_ += step;
        } else {
            h_ += 1.0;
            if (h_ < last_) t_ = in_.display[Index()];
            x_ += m_;
        }
    }
    int px_ = 0;
    int py_ = 0;

private:
    const TraceInput& in_;
    int first_ = 0;
    int last_ = 0;
    float m_ = 0.0f;
    float x_ = 0.0f;
    double h_ = 0.0;
    double t_ = 0.0;
};

bool Inside(int row, const PlotRect& plot) { return plot.top <= row && row <= plot.bottom; }

// Column where the walk meets boundary row b between (px, py) and the current point.
int Crossing(int px, int py, int y, int b, float m) {
    return TruncToInt(px + std::abs(b - py) * static_cast<double>(m) / std::abs(y - py));
}

// The rows a stroke from y1 to y2 covers (its end row left out), as one run from top to
// bottom + 1, so that the run's own end row is the one left out.
Segment VerticalRun(int x, int y1, int y2) {
    const int top = y2 > y1 ? y1 : y2 + 1;
    const int bottom = y2 > y1 ? y2 - 1 : y1;
    return {x, top, x, bottom + 1};
}

void ExtendRun(Segment& run, int y1, int y2) {
    const Segment more = VerticalRun(run.x1, y1, y2);
    run.y1 = std::min(run.y1, more.y1);
    run.y2 = std::max(run.y2, more.y2);
}

}  // namespace

void WalkFill(const TraceInput& in, std::vector<Segment>& strokes) {
    Walk w(in);
    if (!w.Valid()) return;
    const PlotRect& p = in.plot;
    while (w.More()) {
        int x = w.X();
        const int y = w.Y();
        bool done = false;
        if (Inside(y, p) && Inside(w.py_, p)) {
            if (x >= p.right) x = p.right, done = true;
            strokes.push_back({x, p.bottom, x, y});
        } else if (Inside(w.py_, p)) {
            const int b = y < p.top ? p.top : p.bottom;
            int xc = Crossing(w.px_, w.py_, y, b, w.M());
            if (xc >= p.right) xc = p.right, done = true;
            strokes.push_back({xc, p.bottom, xc, b});
        }
        if (done) return;
        w.px_ = x;
        w.py_ = y;
        w.Advance();
        if (w.M() < 1.0f && in.maximumPerColumn && w.XPosition() >= static_cast<float>(p.right - 1)) return;
    }
}

void WalkLine(const TraceInput& in, std::vector<Segment>& normal, std::vector<Segment>& highlighted) {
    Walk w(in);
    if (!w.Valid()) return;
    const PlotRect& p = in.plot;
    std::vector<Segment>* run = nullptr;  // the list whose last segment is an open vertical run
    while (w.More()) {
        std::vector<Segment>& out =
            (in.flags && in.flags[w.Index()] == kHighlightFlag) ? highlighted : normal;
        int x = w.X();
        const int y = w.Y();
        bool done = false;
        auto clip = [&](int& column) {
            if (column >= p.right) column = p.right, done = true;
        };
        if (Inside(y, p) && Inside(w.py_, p)) {
            clip(x);
            if (x == w.px_ && y != w.py_ && run == &out) {
                // Several points in one column (the time graph): the chained vertical strokes
                // cover one unbroken span of rows, so they are drawn as one.
                ExtendRun(out.back(), w.py_, y);
            } else if (x != w.px_ || y != w.py_) {
                out.push_back({w.px_, w.py_, x, y});
                run = nullptr;
                if (x == w.px_) {
                    out.back() = VerticalRun(x, w.py_, y);
                    run = &out;
                }
            }
        } else if (Inside(y, p)) {
            // The trace comes in across the top or bottom edge.
            run = nullptr;
            const int b = w.py_ < p.top ? p.top : p.bottom;
            int xs = TruncToInt(w.px_ + w.M() - std::abs(y - b) * static_cast<double>(w.M()) / std::abs(y - w.py_));
            clip(xs);
            clip(x);
            out.push_back({xs, b, x, y});
        } else if (Inside(w.py_, p)) {
            // The trace goes out across the top or bottom edge.
            run = nullptr;
            const int b = y < p.top ? p.top : p.bottom;
            int xe = Crossing(w.px_, w.py_, y, b, w.M());
            clip(xe);
            out.push_back({w.px_, w.py_, xe, b});
        } else {
            run = nullptr;
        }
        if (done) return;
        w.px_ = x;
        w.py_ = y;
        w.Advance();
    }
}

}  // namespace NS_GRAPH
