// The arrow keys of a radio box select the item they move the focus to.
#include "framework/gui/radiokeys.h"

#include <gtk/gtk.h>
#include <wx/radiobox.h>

#include <utility>   // std::swap

namespace {

const char* const MARK = "veldrix-arrowsselect";

bool arrowkey(const GdkEvent* ev)
{
    if (!ev || ev->type != GDK_KEY_PRESS) return false;
    switch (reinterpret_cast<const GdkEventKey*>(ev)->keyval) {
    case GDK_KEY_Up: case GDK_KEY_Down: case GDK_KEY_Left: case GDK_KEY_Right:
    case GDK_KEY_KP_Up: case GDK_KEY_KP_Down: case GDK_KEY_KP_Left: case GDK_KEY_KP_Right:
        return true;
    default:
        return false;
    }
}

// A button of the box became the focus of its window. When an arrow key moved it there (the
// event being handled is that key), the button is chosen; a click chooses by itself, and Tab
// comes to the chosen button.
void focusmoved(GObject* obj, GParamSpec*, gpointer)
{
    GtkWidget* button = GTK_WIDGET(obj);
    if (!gtk_widget_is_focus(button)) return;
    GdkEvent* ev = gtk_get_current_event();
    const bool arrow = arrowkey(ev);
    if (ev) gdk_event_free(ev);
    if (arrow && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), TRUE);
}

// An arrow key on a button of the box moves to the next item that can take the focus, in item
// order and round at the ends, passing over disabled and hidden items. The toolkit's own
// handler moved to the next item whatever it was: onto a disabled item the focus stayed where
// it was, and onto a hidden one it went to a window that was never realized, where every
// further key was lost with a GTK critical warning. Other keys go on as before.
gboolean arrowkeypress(GtkWidget* button, GdkEventKey* ev, gpointer)
{
    if (!ev) return FALSE;
    int step = 0;
    switch (ev->keyval) {
    case GDK_KEY_Up: case GDK_KEY_Left: case GDK_KEY_KP_Up: case GDK_KEY_KP_Left: step = -1; break;
    case GDK_KEY_Down: case GDK_KEY_Right: case GDK_KEY_KP_Down: case GDK_KEY_KP_Right: step = 1; break;
    default: return FALSE;
    }
    // The group lists its buttons last added first: reversed, they are in item order.
    GSList* group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(button));
    GtkWidget* items[64];
    int n = 0;
    for (GSList* g = group; g && n < 64; g = g->next) items[n++] = GTK_WIDGET(g->data);
    for (int i = 0; i < n / 2; ++i) std::swap(items[i], items[n - 1 - i]);
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (items[i] == button) at = i;
    if (at < 0) return FALSE;
    for (int k = 1; k < n; ++k) {
        GtkWidget* to = items[((at + step * k) % n + n) % n];
        if (gtk_widget_get_visible(to) && gtk_widget_get_mapped(to) && gtk_widget_is_sensitive(to)) {
            gtk_widget_grab_focus(to);   // focusmoved chooses it
            return TRUE;
        }
    }
    return TRUE;   // no other item to go to: the focus stays
}

void watch(GtkWidget* w, gpointer box)
{
    if (GTK_IS_RADIO_BUTTON(w)) {
        g_signal_connect(w, "notify::is-focus", G_CALLBACK(focusmoved), nullptr);
        // The toolkit's arrow handler of the box (connected with the box as its data) gives way
        // to the one that passes over items that cannot take the focus.
        g_signal_handlers_disconnect_matched(w, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                             g_signal_lookup("key_press_event", GTK_TYPE_WIDGET), 0, nullptr,
                                             nullptr, box);
        g_signal_connect(w, "key_press_event", G_CALLBACK(arrowkeypress), nullptr);
        return;
    }
    if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), watch, box);
}

}  // namespace

void arrowsselect(wxRadioBox* box)
{
    if (!box) return;
    GtkWidget* w = box->GetHandle();
    if (!w || g_object_get_data(G_OBJECT(w), MARK)) return;
    g_object_set_data(G_OBJECT(w), MARK, GINT_TO_POINTER(1));
    watch(w, box);
}
