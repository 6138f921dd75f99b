// The stacking order of the top-level windows and the window manager, read from the X server.
#include "tests/gui/support/xstack.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/extensions/Xfixes.h>

#include <cstring>
#include <unistd.h>
#include <string>

namespace guitest {
namespace {

Display* xdisplay()
{
    GdkDisplay* d = gdk_display_get_default();
    return d && GDK_IS_X11_DISPLAY(d) ? gdk_x11_display_get_xdisplay(d) : nullptr;
}

// A root-window property holding a list of windows; empty when it is not there.
std::vector<unsigned long> rootwindows(Display* d, const char* name)
{
    std::vector<unsigned long> out;
    const Atom a = XInternAtom(d, name, True);
    if (a == None) return out;
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), a, 0, 8192, False, XA_WINDOW, &type, &format, &n, &after,
                           &data) == Success && data) {
        if (type == XA_WINDOW && format == 32) {
            const unsigned long* w = reinterpret_cast<const unsigned long*>(data);
            out.assign(w, w + n);
        }
        XFree(data);
    }
    return out;
}

// True when the image is one of the pictures of the theme's cursor of that name, at the
// display's cursor size. An animated cursor (the theme's watch turns) shows its pictures one
// after the other, and the server gives them no name.
bool isframeof(Display* d, const XFixesCursorImage* im, const char* name)
{
    XcursorImages* frames = XcursorLibraryLoadImages(name, XcursorGetTheme(d), XcursorGetDefaultSize(d));
    if (!frames) return false;
    bool same = false;
    for (int i = 0; i < frames->nimage && !same; ++i) {
        const XcursorImage* f = frames->images[i];
        if (f->width != im->width || f->height != im->height || f->xhot != im->xhot || f->yhot != im->yhot) continue;
        same = true;
        for (size_t p = 0, n = size_t(f->width) * f->height; p < n && same; ++p)
            same = (im->pixels[p] & 0xffffffffUL) == f->pixels[p];
    }
    XcursorImagesDestroy(frames);
    return same;
}

}  // namespace

unsigned long gtkxid(void* gtkwidget)
{
    if (!gtkwidget) return 0;
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(gtkwidget));
    return gw && GDK_IS_X11_WINDOW(gw) ? gdk_x11_window_get_xid(gw) : 0;
}

std::vector<unsigned long> xstacking()
{
    Display* d = xdisplay();
    if (!d) return {};
    XSync(d, False);
    std::vector<unsigned long> s = rootwindows(d, "_NET_CLIENT_LIST_STACKING");
    if (!s.empty()) return s;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) && children) {
        s.assign(children, children + n);
        XFree(children);
    }
    return s;
}

bool xwmrunning()
{
    Display* d = xdisplay();
    return d && !rootwindows(d, "_NET_SUPPORTING_WM_CHECK").empty();
}

unsigned long xinputfocus()
{
    Display* d = xdisplay();
    if (!d) return 0;
    Window w = None;
    int revert = 0;
    XGetInputFocus(d, &w, &revert);
    return w;
}

namespace {

// The X error of a window destroyed meanwhile is ignored (the toolkit's handler would end the
// program): the trap is held while the function runs.
class Trap {
public:
    Trap() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
    ~Trap() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
    Trap(const Trap&) = delete;
    Trap& operator=(const Trap&) = delete;
};

}  // namespace

bool xwithin(unsigned long w, unsigned long top)
{
    Display* d = xdisplay();
    if (!d || w <= PointerRoot || !top) return false;
    Trap trap;
    const Window rootwin = DefaultRootWindow(d);
    for (Window at = w; at && at != rootwin;) {
        if (at == top) return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, at, &root, &parent, &children, &n)) return false;
        if (children) XFree(children);
        at = parent;
    }
    return false;
}

std::string xwindowname(unsigned long w)
{
    Display* d = xdisplay();
    if (!d || w <= PointerRoot) return std::string();
    Trap trap;
    const Window rootwin = DefaultRootWindow(d);
    const Atom netname = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    for (Window at = w; at && at != rootwin;) {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(d, at, netname, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
            data) {
            name.assign(reinterpret_cast<const char*>(data), n);
            XFree(data);
        }
        if (name.empty()) {
            char* old = nullptr;
            if (XFetchName(d, at, &old) && old) {
                name = old;
                XFree(old);
            }
        }
        if (!name.empty()) return name;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int k = 0;
        if (!XQueryTree(d, at, &root, &parent, &children, &k)) break;
        if (children) XFree(children);
        at = parent;
    }
    return std::string();
}

namespace {

// False while the pointer is over a window manager's frame and over no window of a program:
// the frame of a window that just closed stays on screen until the manager, a process of its
// own, takes it down. True where no window manager runs.
bool overaclient(Display* d)
{
    const Atom wmstate = XInternAtom(d, "WM_STATE", True);
    if (wmstate == None) return true;
    Window at = DefaultRootWindow(d);
    for (int depth = 0; depth < 64; ++depth) {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(d, at, &root, &child, &rx, &ry, &wx, &wy, &mask) || !child) return false;
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, child, wmstate, 0, 2, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
                Success) {
            if (data) XFree(data);
            if (type != None) return true;
        }
        at = child;
    }
    return false;
}

int ignorexerror(Display*, XErrorEvent*) { return 0; }

// While it lives, an X error on the connection of xcursorat (a window gone between two
// questions) is no fault.
class IgnoreErrors {
public:
    IgnoreErrors() : was_(XSetErrorHandler(ignorexerror)) {}
    ~IgnoreErrors() { XSetErrorHandler(was_); }
    IgnoreErrors(const IgnoreErrors&) = delete;
    IgnoreErrors& operator=(const IgnoreErrors&) = delete;

private:
    XErrorHandler was_;
};

}  // namespace

std::string xcursorat(unsigned long w)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return "(no display)";
    IgnoreErrors quiet;
    std::string name = "(no cursor image)";
    int event = 0, error = 0, major = 2, minor = 0;
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (XFixesQueryExtension(d, &event, &error) && XFixesQueryVersion(d, &major, &minor) && major >= 2 &&
        XGetGeometry(d, w, &root, &x, &y, &width, &height, &border, &depth)) {
        // The server's own geometry of the window: a window manager may have moved it since
        // the toolkit last heard. Where one runs, the frame of a window that just closed is
        // waited out, without a turn of our event loop.
        const bool managed = !rootwindows(d, "_NET_SUPPORTING_WM_CHECK").empty();
        for (int waited = 0;; waited += 20) {
            XWarpPointer(d, None, w, 0, 0, 0, 0, int(width / 2), int(height / 2));
            XSync(d, False);
            if (!managed || overaclient(d) || waited >= 10000) break;
            usleep(20000);
        }
        if (XFixesCursorImage* im = XFixesGetCursorImage(d)) {
            name = im->name ? im->name : "";
            if (name.empty() && isframeof(d, im, "watch")) name = "watch";
            XFree(im);
        }
    }
    XSync(d, False);
    XCloseDisplay(d);
    return name;
}

}  // namespace guitest
