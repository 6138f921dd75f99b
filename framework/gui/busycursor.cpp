// The busy cursor on screen at once (see busycursor.h).
#include "framework/gui/busycursor.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/utils.h>   // wxBeginBusyCursor
#include <wx/window.h>

#include <vector>

namespace {

int depth = 0;
std::vector<GdkWindow*> covers;   // one per window that was shown when the cursor went on

GdkCursor* watchcursor(GdkDisplay* display)
{
    GdkCursor* c = gdk_cursor_new_from_name(display, "watch");
    return c ? c : gdk_cursor_new_for_display(display, GDK_WATCH);
}

// An input-only native window over the whole of top with the cursor c, mapped above every
// other window in it.
GdkWindow* cover(GdkWindow* top, GdkCursor* c)
{
    GdkWindowAttr a = {};
    a.window_type = GDK_WINDOW_CHILD;
    a.wclass = GDK_INPUT_ONLY;
    a.x = 0;
    a.y = 0;
    a.width = gdk_window_get_width(top);
    a.height = gdk_window_get_height(top);
    a.event_mask = 0;
    a.cursor = c;
    GdkWindow* w = gdk_window_new(top, &a, GDK_WA_X | GDK_WA_Y | GDK_WA_CURSOR);
    if (!w) return nullptr;
    // A native window, so that the X server picks its cursor itself, without the toolkit's
    // event loop.
    gdk_window_ensure_native(w);
    gdk_window_show(w);
    gdk_window_raise(w);
    // The toolkit itself puts a cursor on screen only for the window it last saw the pointer
    // enter; after a dialog closes, the pointer is over this window before the toolkit has met
    // the crossing, so the cursor goes to the server directly.
    if (GDK_IS_X11_WINDOW(w) && c)
        XDefineCursor(GDK_WINDOW_XDISPLAY(w), GDK_WINDOW_XID(w), gdk_x11_cursor_get_xcursor(c));
    return w;
}

} // namespace

void busycursoron()
{
    if (depth++ > 0) return;
    wxBeginBusyCursor();
    GdkDisplay* display = nullptr;
    GdkCursor* c = nullptr;
    for (wxWindow* win : wxTopLevelWindows) {
        if (!win->IsShown() || win->IsBeingDeleted() || !win->GetHandle()) continue;
        GdkWindow* top = gtk_widget_get_window(GTK_WIDGET(win->GetHandle()));
        if (!top || !gdk_window_is_visible(top)) continue;
        if (!display) {
            display = gdk_window_get_display(top);
            c = watchcursor(display);
        }
        // Destroying a window drops the reference it was made with; this one keeps the object
        // for the check at the end, also when the window under it closes first.
        if (GdkWindow* w = cover(top, c)) covers.push_back(static_cast<GdkWindow*>(g_object_ref(w)));
    }
    if (c) g_object_unref(c);
    if (display) gdk_display_flush(display);
}

void busycursoroff()
{
    if (depth == 0) return;
    if (--depth > 0) return;
    GdkDisplay* display = nullptr;
    for (GdkWindow* w : covers) {
        // A cover whose window closed meanwhile went with it.
        if (!gdk_window_is_destroyed(w)) {
            display = gdk_window_get_display(w);
            gdk_window_destroy(w);
        }
        g_object_unref(w);
    }
    covers.clear();
    if (wxIsBusy()) wxEndBusyCursor();
    if (display) gdk_display_flush(display);
}

int busycursordepth() { return depth; }
