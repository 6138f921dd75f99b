// Opening the import file on a record-reader unit, and clearing the import scratch values.
#include "readers/recunit.h"

#include "files/readfortran.h"
#include "framework/ui.h"
#include "framework/wxgen.h"

int zopenfunit(int unit)
{
    zopen_unit(unit, wxgen.imppath, "RO", "", "", 0);
    if (zuerr(unit) == FERR_NONE) return 1;
    ui().message("File open failed", "Error");
    return 0;
}

void zeroscd()
{
    for (double& v : wxgen.scanval) v = 0.0;
}
