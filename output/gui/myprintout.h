// A one-page toolkit printout of the current pattern drawing, drawn by the device-context
// drawers on the printer's device context with the graphics print settings.
#ifndef VELDRIX_OUTPUT_GUI_MYPRINTOUT_H
#define VELDRIX_OUTPUT_GUI_MYPRINTOUT_H

#include <wx/print.h>

class MyPrintout : public wxPrintout {
public:
    explicit MyPrintout(const wxString& title = wxT("VELDRIX")) : wxPrintout(title) {}
    ~MyPrintout() override = default;

    bool OnBeginDocument(int start, int end) override;
    void OnBeginPrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    // Draws the page on dc (see the settings of the graphics print dialog).
    void DrawPage(wxDC* dc);
};

#endif
