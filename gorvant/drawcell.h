// gorvant's drawing output: an HTML page with the LiveGraphics3D applet and its Graphics3D scene of the
// conventional cell with every atom position, named after the date and time of the run.
#ifndef GORVANT_DRAWCELL_H
#define GORVANT_DRAWCELL_H

#include <array>
#include <string>
#include <vector>

// Cartesian basis (columns, column by column) of the cell a, b, c, alpha, beta, gamma (degrees).
std::array<double, 9> lattparam_to_cart(double a, double b, double c, double alpha, double beta, double gamma);

// Colour of light of the wavelength (nm), each component in 0..1.
std::array<double, 3> wavelength_to_rgb(double lambda);

// One drawn point: position in the conventional cell and its atom type.
struct DrawPoint {
    std::array<double, 3> x{{0, 0, 0}};
    int type = 0;
};

// All points of the orbits in the conventional cell of group g: each centred copy folded into the cell
// and repeated on the faces, edges and corners where a coordinate is zero.
std::vector<DrawPoint> cell_points(int g, const std::vector<int>& types, const std::vector<int>& wyckoff,
                                   const std::vector<double>& params);

// The scene file text for the points of a cell (cell values as in the report); `largest_type` picks the
// colours.
std::string scene_text(const double* cell, const std::vector<DrawPoint>& points, int largest_type);
// The page text that shows the scene file stem + ".m".
std::string page_text(const std::string& stem);

// Writes the page and the scene to DRAWCELLPATH (default "./") and the link line to standard output.
void drawcell(bool drawing, int g, const double* cell, int norbits, const std::vector<int>& types,
              const std::vector<int>& wyckoff, const std::vector<double>& params);

#endif
