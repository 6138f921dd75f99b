// The stacking order of the top-level windows and the window manager, read from the X server.
#include "tests/gui/support/xstack.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

}  // namespace guitest
