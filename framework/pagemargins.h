// The page margins as the page-setup dialog shows them: whole millimetres from the inches
// the program keeps, and back.
#ifndef VELDRIX_FRAMEWORK_PAGEMARGINS_H
#define VELDRIX_FRAMEWORK_PAGEMARGINS_H

struct MarginsMM {
    int top, left, bottom, right;
};

// Inches to whole millimetres, halves rounded away from zero (1.1 in gives 28 mm).
int inchtomm(double inches);

// The margins of wxgen in millimetres, and the millimetres back into wxgen as inches.
MarginsMM marginsmm();
void setmarginsmm(const MarginsMM& m);

#endif
