#pragma once
// A test's connection to its X server: the top-level windows that are shown, close requests as a
// window manager sends them (WM_DELETE_WINDOW), and pictures of the screen. Every wait is bounded.
// Xlib stays inside x_session.cpp, so that its macros never meet other headers.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct TopWindow {
    unsigned long id = 0;
    std::string title;        // _NET_WM_NAME, else WM_NAME
    bool dialog = false;      // _NET_WM_WINDOW_TYPE holds _NET_WM_WINDOW_TYPE_DIALOG
    bool takesClose = false;  // WM_PROTOCOLS holds WM_DELETE_WINDOW
    int x = 0, y = 0;         // on the screen
    int width = 0, height = 0;
};

// Pixels as 0xffRRGGBB, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // The number of different colours, counted up to limit.
    std::size_t DistinctColours(std::size_t limit) const;
};

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Connects to display, retrying until timeout. False, with the reason, on failure.
    bool Open(const std::string& display, std::chrono::milliseconds timeout, std::string* error);

    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // The top-level windows that are mapped and viewable, bottom to top.
    std::vector<TopWindow> ShownWindows();

    // Polls the shown windows until one matches; nothing when timeout passes first or when
    // giveUp (if given) returns true, e.g. because the program ended.
    std::optional<TopWindow> WaitForWindow(const std::function<bool(const TopWindow&)>& match,
                                           std::chrono::milliseconds timeout,
                                           const std::function<bool()>& giveUp = {});
    // True once the window is no longer shown; false when timeout passes first.
    bool WaitUntilGone(unsigned long id, std::chrono::milliseconds timeout);

    // Sends the window the close request a window manager sends for its close button. False when
    // the window is gone or does not take the request.
    bool RequestClose(unsigned long id);

    // What the screen shows in the window's rectangle (clipped to the screen); id 0: the whole
    // screen. Nothing when the window is not shown.
    std::optional<Image> Capture(unsigned long id);
    // Captures until the picture holds at least minColours colours (the window has been drawn),
    // or timeout passes; then the last picture taken.
    std::optional<Image> CaptureDrawn(unsigned long id, std::size_t minColours, std::chrono::milliseconds timeout);

private:
    void* display_ = nullptr;  // Display*
    unsigned long root_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

// One line per window: id, title, kind and geometry, for failure messages.
std::string Describe(const std::vector<TopWindow>& windows);

// Writes the picture as a PNG file, creating the folders on the way. False on failure.
bool SavePng(const Image& image, const std::string& path);

}  // namespace e2e
