// Opening the import file on a record-reader unit, and clearing the import scratch values.
#include "readers/recunit.h"

#include "files/importback.h"   // imppathok, impfileok
#include "files/readfortran.h"
#include "framework/ui.h"
#include "framework/wxgen.h"

int zopenfunit(int unit)
{
    if (!imppathok(wxgen.imppath)) return 0;
    zopen_unit(unit, wxgen.imppath, "RO", "", "", 0);
    if (zuerr(unit) != FERR_NONE) {
        ui().message("File open failed", "Error");
        return 0;
    }
    if (!impfileok(zufp(unit))) {
        zclose_unit(unit, "");
        return 0;
    }
    FILE* f = impwithoutbom(zufp(unit));
    zsetfp(unit, f);
    if (!f) {
        zclose_unit(unit, "");
        return 0;
    }
    return 1;
}

void zeroscd()
{
    for (double& v : wxgen.scanval) v = 0.0;
}
