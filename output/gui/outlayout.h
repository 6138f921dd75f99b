// Layout pieces and ids shared by the output dialogs (and the pattern settings dialogs): the
// unit radio box they all reach through `unitbox`, the OK / Cancel / Help column or row, radio
// boxes of one column, one row or two choices, labelled fields, the frame grid, and the end of
// a layout.
#ifndef VELDRIX_OUTPUT_GUI_OUTLAYOUT_H
#define VELDRIX_OUTPUT_GUI_OUTLAYOUT_H

#include <wx/string.h>

class wxRadioBox;
class wxSizer;
class wxWindow;

// Control ids of the output dialogs.
enum {
    ID_OUT_LABEL = 18471,      // every plain label
    ID_OUT_BLANK = 18462,      // the blank corner label of a frame grid
    ID_OUT_ITEM66 = 18466,     // the label set before showing (resolution, plotter model)
    ID_OUT_RESLINE = 18465,    // the raster dialog's resolution line
    ID_OUT_RADIO1 = 18468,     // destination / file type / transfer function / current plotter
    ID_OUT_OUTTYPE = 18469,
    ID_OUT_BACKGROUND = 18481,
    ID_OUT_COMPRESS = 18483,
    ID_OUT_UNITS = 18484,
    ID_OUT_COLOUR = 18485,
    ID_OUT_XOFF = 18486,
    ID_OUT_YOFF = 18487,
    ID_OUT_WIDTH = 18488,
    ID_OUT_HEIGHT = 18489,
    ID_OUT_ORIENT = 18490,
    ID_OUT_SETTINGS = 18493,
    ID_OUT_PIXSIZE = 18496,
    ID_OUT_DPU = 18497,        // dots per unit / dots per inch field
    ID_OUT_PATTERNS = 18498,
    ID_RAS_WIDTH = 18477,
    ID_RAS_HEIGHT = 18478
};

// The unit radio box of the output dialog laid out last.
extern wxRadioBox* unitbox;

// A radio box with n choices in one column (or one row when row is set).
wxRadioBox* outradio(wxWindow* parent, int id, const wxString& label, const wxString* choices, int n, bool row = false);
// A radio box with the two choices a and b side by side.
wxRadioBox* outpair(wxWindow* parent, int id, const wxString& label, const wxString& a, const wxString& b);

// The column of the buttons OK, Cancel and Help (standard size when fixed, else the standard
// height and natural widths), each with the dialog button spacing as border.
wxSizer* okcolumn(wxWindow* parent, bool fixed);
// The same three buttons in a row: Help, Cancel, OK.
wxSizer* okrow(wxWindow* parent);
// Help, Cancel and OK of the standard size added to row, each with the given border.
void addokbuttons(wxSizer* row, wxWindow* parent, int border);

// A plain label (id 18471 unless given).
wxWindow* outlabel(wxWindow* parent, const wxString& text, int id = ID_OUT_LABEL, int width = -1);
// A text field of the given width.
wxWindow* outfield(wxWindow* parent, int id, int width);
// The grid of a frame box: "Size:" with the width and height fields, "Offset:" with the x and
// y offset fields (the fields of the first column across wide, of the second down wide), and
// the corner label blank over "Across" and "Down".
wxSizer* framegrid(wxWindow* box, int across, int down, const wxString& blank);
// An empty spacer of w by h pixels added to sizer.
void outgap(wxSizer* sizer, int w, int h);

// Sets the sizer on the dialog and fits the dialog around it.
void outfinish(wxWindow* self, wxSizer* top);

#endif
