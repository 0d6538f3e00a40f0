// Messages that the graph windows send to their owner (the main dialog). The numbers are the
// window-message numbers the rest of the program uses; here a message is a direct call on the
// owner's receiver, carrying its values by value, made on the user-interface thread.
#pragma once

namespace NS_GRAPH {

// A click in the spectrum graph or the waterfall selects a channel frequency.
constexpr unsigned WM_SPECTRUM_ZOOM = 0x470;   // the spectrum graph's visible window changed
constexpr unsigned WM_SELECT_CHANNEL = 0x495;  // a click selects a channel (x units, MHz)
constexpr unsigned WM_FILE_SEEK = 0x4b7;       // a click in the time graph asks the file source to seek
constexpr unsigned WM_WATERFALL_ZOOM = 0x4b8;  // the waterfall's visible window changed

// The MK_ key-state bits carried in GraphClickInfo::keyFlags.
constexpr int kKeyLeftButton = 0x0001;
constexpr int kKeyRightButton = 0x0002;
constexpr int kKeyShift = 0x0004;
constexpr int kKeyControl = 0x0008;
constexpr int kKeyMiddleButton = 0x0010;

struct GraphClickInfo {
    double position;  // WM_SELECT_CHANNEL: frequency in x units; WM_FILE_SEEK: fraction of the file
    double keyFlags;  // key-state bits of the button release, as a double
};

struct GraphZoomInfo {
    double xMinimum;
    double xMaximum;
    double firstPoint;  // first visible point index
    double lastPoint;   // last visible point index (exclusive)
};

struct GraphMessage {
    unsigned id;  // one of the WM_ constants above
    // The sender's identifier: the graph's identifier for WM_SELECT_CHANNEL, WM_FILE_SEEK and
    // WM_SPECTRUM_ZOOM (1 spectrum graph, 3 time graph); 0 for the waterfall, which has none.
    int sender;
    GraphClickInfo click;  // WM_SELECT_CHANNEL, WM_FILE_SEEK
    GraphZoomInfo zoom;    // WM_SPECTRUM_ZOOM, WM_WATERFALL_ZOOM
};

// Implemented by the owner of the graph windows. Called synchronously on the user-interface
// thread with no window lock held, so the receiver may call back into any graph window.
class IGraphMessageReceiver {
public:
    virtual ~IGraphMessageReceiver() = default;
    virtual void OnGraphMessage(const GraphMessage& message) = 0;
};

}  // namespace NS_GRAPH
