// The pen-plotter settings: the plotter description file PPLOT (one record of five lines for
// each listed model) and the decisions of the plotter settings and plotter commands dialogs.
#ifndef VELDRIX_OUTPUT_PPLOT_H
#define VELDRIX_OUTPUT_PPLOT_H

#include <cstdio>

struct _plotset;

// Plotter models of the settings dialog.
enum { PP_HPGL = 0, PP_APPLE = 1, PP_COMREX = 2, PP_OTHER = 3, PP_NONE = 4 };

// Results of reading a record.
enum { PPLOT_OK = 0, PPLOT_OPENERR = 1, PPLOT_READERR = 2 };

// The model a plotter description names: No plotter for pen type 0, else by the model name
// (exact, with case): "HP7475A" and "HPGL" HPGL plotter, "APPLE410", "COMREX", else Other.
int ppmodelof(const _plotset& p);

// Reads the record of model (0 to 2) from an open PPLOT file into p. Lines are read whole,
// whatever their length; each value is cut to its field. The values of the lines read before
// a failure stay. PPLOT_OK, or PPLOT_READERR when the file ends before the record is complete
// or a record line lacks one of its values.
int readpplot(FILE* f, int model, _plotset& p);

// "Get Data..." for the chosen model on wxgen.plotset: nothing when it is the model already
// loaded; No plotter sets the pen type 0. Otherwise reads the install directory's PPLOT
// without changing the working directory. The messages "Error opening PPLOT" and "Error
// reading PPLOT" (caption "Error") report failures; only a model loaded in full becomes the
// loaded model, so a failed "Get Data..." can be pressed again.
void getpltr(int chosen);

// The plotter settings dialog's values.
struct PpsetDlg {
    double border = 0;
    char name[21] = "";
    int pennum = 0, speed = 0, model = PP_NONE, penmode = 0;
};
// Opening: derives the model (and records it as the loaded model) and copies the values.
void ppsetopen(PpsetDlg& d);
// OK: stores the border, pen number, speed and pen-change mode; No plotter sets pen type 0
// and the name "None"; Other stores the typed name.
void ppsetok(const PpsetDlg& d);

// The plotter commands dialog's values.
struct PpcommDlg {
    char penup[7] = "", pendown[7] = "", raise[7] = "", penspeed[7] = "", change[7] = "";
    char start[13] = "", end[13] = "", term[3] = "";
    double maxx = 0, finishx = 0, maxy = 0, finishy = 0;
    int penitem = 0;   // pen type - 1: 0 single-pen, 1 multiple-pen
    double upi = 0;
};
void ppcommopen(PpcommDlg& d);
// OK: stores the commands, the pen type (1 or 2), the centre (half the maxima), the finish
// position and the units per inch.
void ppcommok(const PpcommDlg& d);

#endif
