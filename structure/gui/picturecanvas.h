// The drawing area of the structure picture: paints the scene in the current view and turns,
// zooms and moves it with the mouse and keys; a click names the atom under the pointer.
#ifndef VELDRIX_STRUCTURE_GUI_PICTURECANVAS_H
#define VELDRIX_STRUCTURE_GUI_PICTURECANVAS_H

#include "structure/scene.h"
#include "structure/scenedraw.h"

#include <wx/panel.h>

#include <functional>
#include <string>

class PictureCanvas : public wxPanel {
public:
    // tell receives the status text of a clicked atom (empty: none there).
    PictureCanvas(wxWindow* parent, std::function<void(const std::string&)> tell);

    // A new scene (the canvas keeps its own copy) in the starting view.
    void setscene(const Scene& s);
    const Scene& scene() const { return scene_; }
    SceneView& view() { return view_; }
    SceneLook& look() { return look_; }
    // One of the views along the axes (0 to 5) or the starting one (6).
    void axisview(int which);
    void zoomby(double factor);
    // The view at the canvas's size (for the outputs and the tests).
    SceneView currentview() const;
    // Called when a key changed the look (the labels), so that the controls showing it follow.
    std::function<void()> lookchanged;

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);

private:
    Scene scene_;
    SceneView view_;
    SceneLook look_;
    SceneProjection proj_;   // of the last paint, for a click
    std::function<void(const std::string&)> tell_;
    wxPoint last_;
    bool dragging_ = false;
    bool moved_ = false;

    wxDECLARE_EVENT_TABLE();
};

#endif
