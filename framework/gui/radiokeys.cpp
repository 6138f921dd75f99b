// The arrow keys of a radio box select the item they move the focus to.
#include "framework/gui/radiokeys.h"

#include <gtk/gtk.h>
#include <wx/radiobox.h>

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

void watch(GtkWidget* w, gpointer)
{
    if (GTK_IS_RADIO_BUTTON(w)) {
        g_signal_connect(w, "notify::is-focus", G_CALLBACK(focusmoved), nullptr);
        return;
    }
    if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), watch, nullptr);
}

}  // namespace

void arrowsselect(wxRadioBox* box)
{
    if (!box) return;
    GtkWidget* w = box->GetHandle();
    if (!w || g_object_get_data(G_OBJECT(w), MARK)) return;
    g_object_set_data(G_OBJECT(w), MARK, GINT_TO_POINTER(1));
    watch(w, nullptr);
}
