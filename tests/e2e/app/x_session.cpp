/*
 * Watches and drives the windows of an X display from outside the programs that own them, by
 * polling. The listing of the root's viewable children is the base: both waits, and the capture of
 * a window, take a fresh listing instead of remembering windows, so a window that has gone simply
 * drops out. Open has to succeed first, as it sets the connection, root window and screen size
 * that the rest uses. Errors from windows that vanish in the middle of a query are swallowed, so
 * each query's return value has to be checked.
 */
#include "tests/e2e/app/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <sstream>
#include <thread>
#include <unordered_set>

namespace e2e {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(20);

// A window can vanish between listing it and asking about it; such errors are expected and must
// not end the test process (Xlib's default handler exits).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The class holds the connection as void* so that its header needs no Xlib; this is the way back.
Display* Dpy(void* p) { return static_cast<Display*>(p); }

// Nothing when the property is missing or has another type or format, which lets the caller fall
// back to an older property.
std::optional<std::string> Utf8Property(Display* d, Window w, const char* name) {
    const Atom prop = XInternAtom(d, name, False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in units of 4 bytes, so at most 16384 bytes are fetched and a longer text is
    // cut.
    if (XGetWindowProperty(d, w, prop, 0, 4096, False, utf8, &type, &format, &count, &after, &data) != Success)
        return std::nullopt;
    std::optional<std::string> out;
    if (data && type == utf8 && format == 8) out = std::string(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return out;
}

std::string Title(Display* d, Window w) {
    if (auto t = Utf8Property(d, w, "_NET_WM_NAME")) return *t;
    char* name = nullptr;
    std::string out;
    if (XFetchName(d, w, &name) && name) out = name;
    if (name) XFree(name);
    return out;
}

bool HasAtomInList(Display* d, Window w, const char* listName, const char* atomName) {
    const Atom prop = XInternAtom(d, listName, False);
    const Atom wanted = XInternAtom(d, atomName, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most the first 64 atoms of the list. A property of another type comes back without
    // data, so the answer is then false.
    if (XGetWindowProperty(d, w, prop, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) != Success)
        return false;
    bool found = false;
    if (data && type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);  // format 32 comes as long
        for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

// A client lists this atom in WM_PROTOCOLS to say that it handles close requests itself. A window
// without the list counts as not taking them.
bool TakesClose(Display* d, Window w) {
    const Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(d, w, &protocols, &count) && protocols) {
        for (int i = 0; i < count; ++i) found = found || protocols[i] == del;
    }
    if (protocols) XFree(protocols);
    return found;
}

// The position of the lowest set bit, 8 for 0xff00. The test for zero keeps an empty mask from
// looping forever.
int ShiftOf(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1ul)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// One 8-bit channel from a pixel value by its visual's mask.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    const int shift = ShiftOf(mask);
    // The largest value the channel can hold, used to stretch it to 0 .. 255. A 5-bit channel has
    // 31 here, so 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
    const unsigned long max = mask >> shift;
    const unsigned long v = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>(max ? v * 255 / max : 0);
}

}  // namespace

std::size_t Image::DistinctColours(std::size_t limit) const {
    std::unordered_set<std::uint32_t> seen;
    for (std::uint32_t p : pixels) {
        seen.insert(p);
        // Stopping at the limit spares the rest of a large picture once the answer is known. The
        // colour is inserted before the test, so a picture with pixels gives at least 1.
        if (seen.size() >= limit) break;
    }
    return seen.size();
}

XSession::~XSession() {
    if (display_) XCloseDisplay(Dpy(display_));
}

bool XSession::Open(const std::string& display, std::chrono::milliseconds timeout, std::string* error) {
    // Xlib keeps one error handler for the whole process, so this also applies to other
    // connections in the test.
    XSetErrorHandler(IgnoreXError);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!display_) {
        display_ = XOpenDisplay(display.c_str());
        if (display_) break;
        // Tested after the attempt, so even a timeout of zero tries once. The retries cover a
        // server that is still starting up.
        if (std::chrono::steady_clock::now() >= deadline) {
            *error = "cannot connect to X display " + display;
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    Display* d = Dpy(display_);
    root_ = DefaultRootWindow(d);
    screenWidth_ = DisplayWidth(d, DefaultScreen(d));
    screenHeight_ = DisplayHeight(d, DefaultScreen(d));
    return true;
}

std::vector<TopWindow> XSession::ShownWindows() {
    std::vector<TopWindow> out;
    if (!display_) return out;
    Display* d = Dpy(display_);
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Lists the direct children of the root. A window manager that wraps windows in frames would
    // make the frames appear here instead of the programs' own windows.
    if (!XQueryTree(d, root_, &rootReturn, &parent, &children, &count)) return out;
    for (unsigned int i = 0; i < count; ++i) {
        const Window w = children[i];
        XWindowAttributes a{};
        // The query fails for a window destroyed since the listing, and that window is skipped.
        // InputOnly windows receive events but have nothing to show.
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.c_class == InputOnly) continue;
        TopWindow t;
        t.id = w;
        t.title = Title(d, w);
        t.dialog = HasAtomInList(d, w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
        t.takesClose = TakesClose(d, w);
        Window childReturn = 0;
        int rx = a.x, ry = a.y;
        // Translating the window's origin gives the corner inside its border, which fits the width
        // and height, as these leave the border out too.
        XTranslateCoordinates(d, w, root_, 0, 0, &rx, &ry, &childReturn);
        t.x = rx;
        t.y = ry;
        t.width = a.width;
        t.height = a.height;
        out.push_back(t);
    }
    if (children) XFree(children);
    return out;
}

std::optional<TopWindow> XSession::WaitForWindow(const std::function<bool(const TopWindow&)>& match,
                                                 std::chrono::milliseconds timeout,
                                                 const std::function<bool()>& giveUp) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The windows are looked at before the deadline and giveUp, so a window that is already up
        // is found even with a timeout of zero or a program that has just ended.
        for (const TopWindow& w : ShownWindows())
            if (match(w)) return w;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        if (giveUp && giveUp()) return std::nullopt;
        std::this_thread::sleep_for(kPollStep);
    }
}

bool XSession::WaitUntilGone(unsigned long id, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto shown = ShownWindows();
        // A window that is unmapped but not destroyed counts as gone too. Without a connection the
        // list is empty and the answer is true at once.
        if (std::none_of(shown.begin(), shown.end(), [id](const TopWindow& w) { return w.id == id; })) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
}

bool XSession::RequestClose(unsigned long id) {
    if (!display_) return false;
    Display* d = Dpy(display_);
    XWindowAttributes a{};
    // Asked first because a program that does not announce the protocol would not be expected to
    // react to the message.
    if (!XGetWindowAttributes(d, id, &a) || !TakesClose(d, id)) return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = id;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client has selected.
    const Status sent = XSendEvent(d, id, False, NoEventMask, &ev);
    // Pushes the request out and waits until the server has handled it, so the message is on its
    // way when this returns. The program may still refuse to close, so callers have to wait for
    // the result themselves.
    XSync(d, False);
    return sent != 0;
}

std::optional<Image> XSession::Capture(unsigned long id) {
    if (!display_) return std::nullopt;
    Display* d = Dpy(display_);
    int x = 0, y = 0, w = screenWidth_, h = screenHeight_;
    if (id != 0) {
        const auto shown = ShownWindows();
        const auto it = std::find_if(shown.begin(), shown.end(), [id](const TopWindow& t) { return t.id == id; });
        if (it == shown.end()) return std::nullopt;
        // Taken from the root window: without a compositor it holds what every mapped window shows,
        // and a rectangle clipped to the screen is always valid there.
        const int x0 = std::max(it->x, 0), y0 = std::max(it->y, 0);
        // A window at x = -50 that is 200 wide runs from x0 = 0 to x1 = 150, so the picture is 150
        // wide. It can therefore be smaller than the window.
        const int x1 = std::min(it->x + it->width, screenWidth_), y1 = std::min(it->y + it->height, screenHeight_);
        // Nothing of the window is on the screen, and X does not allow an image of zero size.
        if (x1 <= x0 || y1 <= y0) return std::nullopt;
        x = x0;
        y = y0;
        w = x1 - x0;
        h = y1 - y0;
    }
    // Reads the root's rectangle, so another window lying on top appears in the picture.
    XImage* xi = XGetImage(d, root_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!xi) return std::nullopt;
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            // XGetPixel hides the image's byte order and bits per pixel; the masks then say where
            // each colour sits in the value.
            const unsigned long p = XGetPixel(xi, col, row);
            img.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)] =
                0xff000000u | (Channel(p, xi->red_mask) << 16) | (Channel(p, xi->green_mask) << 8) |
                Channel(p, xi->blue_mask);
        }
    }
    // Frees the pixel data together with the structure. The colours have been copied out by now.
    XDestroyImage(xi);
    return img;
}

std::optional<Image> XSession::CaptureDrawn(unsigned long id, std::size_t minColours, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<Image> last;
    for (;;) {
        if (auto img = Capture(id)) {
            // Kept so that a timeout still returns the latest picture, which shows how far the
            // drawing got. The result is empty when no capture succeeded at all.
            last = std::move(img);
            if (last->DistinctColours(minColours) >= minColours) return last;
        }
        if (std::chrono::steady_clock::now() >= deadline) return last;
        // Longer than the other poll step, since each round fetches and converts a whole picture.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string Describe(const std::vector<TopWindow>& windows) {
    if (windows.empty()) return "  (no window shown)\n";
    std::ostringstream s;
    // The id is printed in hex and the stream set back to decimal at once, as the setting would
    // otherwise carry over to the coordinates.
    for (const auto& w : windows)
        s << "  0x" << std::hex << w.id << std::dec << " \"" << w.title << "\"" << (w.dialog ? " dialog" : "")
          << (w.takesClose ? "" : " (no close request)") << " at " << w.x << "," << w.y << " " << w.width << "x"
          << w.height << "\n";
    return s.str();
}

}  // namespace e2e
