// The program's message boxes (see msgbox.h).
#include "framework/gui/msgbox.h"

#include <gtk/gtk.h>
#include <wx/defs.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>

namespace {

// The icon a box of this style shows, by its freedesktop name; null for none.
const char* iconname(long style)
{
    if (style & wxICON_NONE) return nullptr;
    if (style & wxICON_ERROR) return "dialog-error";
    if (style & wxICON_WARNING) return "dialog-warning";
    if (style & wxICON_QUESTION) return "dialog-question";
    if (style & wxICON_INFORMATION) return "dialog-information";
    // A box with a choice (Yes and No, or OK and Cancel) asks: it shows the question icon.
    return (style & (wxYES_NO | wxCANCEL)) ? "dialog-question" : "dialog-information";
}

GtkMessageType messagetype(long style)
{
    if (style & wxICON_ERROR) return GTK_MESSAGE_ERROR;
    if (style & wxICON_WARNING) return GTK_MESSAGE_WARNING;
    if (style & wxICON_QUESTION) return GTK_MESSAGE_QUESTION;
    if (style & wxICON_NONE) return GTK_MESSAGE_OTHER;
    if (style & (wxYES_NO | wxCANCEL)) return GTK_MESSAGE_QUESTION;
    return GTK_MESSAGE_INFO;
}

// The width the caption takes in the title bar, with room for the window manager's buttons
// beside it: the title is drawn in about the dialog's own font, a little larger and bold.
int captionwidth(GtkWidget* dlg, const char* caption)
{
    if (!caption || !*caption) return 0;
    PangoLayout* layout = gtk_widget_create_pango_layout(dlg, caption);
    PangoFontDescription* font = pango_font_description_copy(pango_context_get_font_description(
        pango_layout_get_context(layout)));
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    const int size = pango_font_description_get_size(font);
    if (size > 0) pango_font_description_set_size(font, size * 6 / 5);
    pango_layout_set_font_description(layout, font);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    pango_font_description_free(font);
    g_object_unref(layout);
    const int buttons = 120;   // close, maximise and minimise, and the bar's margins
    return w + buttons;
}

}  // namespace

int msgbox(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    wxWindow* top = parent ? wxGetTopLevelParent(parent) : nullptr;
    GtkWindow* owner = top && !top->IsBeingDeleted() && top->GetHandle() ? GTK_WINDOW(top->GetHandle()) : nullptr;
    const wxScopedCharBuffer body = text.utf8_str();
    GtkWidget* dlg = gtk_message_dialog_new(owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            messagetype(style), GTK_BUTTONS_NONE, "%s", body.data());
    const wxScopedCharBuffer title = caption.utf8_str();
    gtk_window_set_title(GTK_WINDOW(dlg), title.data());
    if (!owner) gtk_window_set_position(GTK_WINDOW(dlg), GTK_WIN_POS_CENTER);

    if (const char* icon = iconname(style)) {
        GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dlg), image);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_show(image);
    }

    // Buttons in the toolkit's order, the affirmative one last.
    const bool yesno = (style & wxYES_NO) != 0;
    const bool cancel = (style & wxCANCEL) != 0;
    if (cancel) gtk_dialog_add_button(GTK_DIALOG(dlg), "_Cancel", GTK_RESPONSE_CANCEL);
    if (yesno) {
        gtk_dialog_add_button(GTK_DIALOG(dlg), "_No", GTK_RESPONSE_NO);
        gtk_dialog_add_button(GTK_DIALOG(dlg), "_Yes", GTK_RESPONSE_YES);
        gtk_dialog_set_default_response(GTK_DIALOG(dlg), (style & wxNO_DEFAULT) ? GTK_RESPONSE_NO : GTK_RESPONSE_YES);
    } else {
        gtk_dialog_add_button(GTK_DIALOG(dlg), "_OK", GTK_RESPONSE_OK);
        gtk_dialog_set_default_response(GTK_DIALOG(dlg), (style & wxCANCEL_DEFAULT) ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);
    }

    // The whole caption shows: the box is at least as wide as its title needs.
    gtk_window_set_default_size(GTK_WINDOW(dlg), std::min(captionwidth(dlg, title.data()), 1000), -1);

    // The window the box belongs to comes to the front with it, as the toolkit's own boxes
    // do: the question is seen beside what it asks about.
    if (owner) gtk_window_present(owner);
    const int r = gtk_dialog_run(GTK_DIALOG(dlg));
    gtk_widget_destroy(dlg);
    switch (r) {
    case GTK_RESPONSE_YES: return wxYES;
    case GTK_RESPONSE_NO: return wxNO;
    case GTK_RESPONSE_CANCEL: return wxCANCEL;
    case GTK_RESPONSE_OK: return wxOK;
    default: return cancel ? wxCANCEL : yesno ? wxNO : wxOK;
    }
}

bool askyesno(const wxString& text, const wxString& caption, wxWindow* parent)
{
    return msgbox(text, caption, wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}
