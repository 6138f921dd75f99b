// The structure picture window: the atoms, bonds and cell of the input (or transformed)
// structure drawn as shaded spheres and sticks, turned with the mouse, with buttons for the
// views along the axes, the labels and the range of cells, a status line naming a clicked atom,
// and the File menu's print, PostScript and raster outputs of the pattern windows.
#ifndef VELDRIX_STRUCTURE_GUI_PICTUREFRAME_H
#define VELDRIX_STRUCTURE_GUI_PICTUREFRAME_H

#include <wx/frame.h>

#include <string>

class PictureCanvas;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxSpinEvent;

// Command ids of the picture window's own items (beyond the main window's numbers).
enum {
    ID_PIC_CLOSE = 18990,
    ID_PIC_PRINT,
    ID_PIC_PAGESETUP,
    ID_PIC_POSTSC,
    ID_PIC_RASTER,
    ID_PIC_VIEW0,          // along a, b, c, a*, b*, c*, reset: ID_PIC_VIEW0 + 0..6
    ID_PIC_LABELS = ID_PIC_VIEW0 + 7,
    ID_PIC_RANGE,
    ID_PIC_RECORD
};

class PictureFrame : public wxFrame {
public:
    // Opens the picture of the current document (raising the one already open), the input
    // structure first; a message instead where there is nothing to draw.
    static PictureFrame* showpicture(wxFrame* parent);
    // The window open now, or null.
    static PictureFrame* current();

    ~PictureFrame() override;

    PictureCanvas* canvas() const { return canvas_; }
    // Builds the scene of structure record (0, 1) over range cells again; false after the message.
    bool rebuild(int record, int range);
    // Hands the current view to the outputs.
    void publish();
    // The structure record (0 input, 1 transformed) the window draws.
    int record() const;
    // Closes the window because the structure it draws is replaced: a new picture opens on the
    // new structure even before this one is destroyed.
    void closeforstructure();

    void OnClose(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnPostSc(wxCommandEvent& event);
    void OnRaster(wxCommandEvent& event);
    void OnView(wxCommandEvent& event);
    void OnLabels(wxCommandEvent& event);
    void OnRange(wxSpinEvent& event);
    void OnRecord(wxCommandEvent& event);

private:
    explicit PictureFrame(wxFrame* parent);
    void tell(const std::string& text);

    PictureCanvas* canvas_ = nullptr;
    wxCheckBox* labels_ = nullptr;
    wxSpinCtrl* range_ = nullptr;
    wxChoice* record_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

#endif
