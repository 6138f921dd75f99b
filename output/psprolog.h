// The prologue dictionary `atdict` that every PostScript page carries, and the set-up of a
// page body: round line ends, the clip to the drawing frame and the background fill.
#ifndef VELDRIX_OUTPUT_PSPROLOG_H
#define VELDRIX_OUTPUT_PSPROLOG_H

// Writes the prologue and leaves `atdict` open; the page's "end showpage" closes it.
void atdict();

// Begins a drawing of height by width dots. With the legend strip on, the argument that the
// strip takes is reduced by its extent.
void pslcap(double& height, double& width);

#endif
