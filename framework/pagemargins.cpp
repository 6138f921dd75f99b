// Page margins between the program's inches and the page-setup dialog's millimetres.
#include "framework/pagemargins.h"

#include "framework/wxgen.h"

#include <cmath>

// Converts the margins in wxgen from inches to rounded millimetres and back.
int inchtomm(double inches)
{
    const double mm = inches * 25.4;
    return static_cast<int>(mm >= 0 ? std::floor(mm + 0.5) : std::ceil(mm - 0.5));
}

MarginsMM marginsmm()
{
    return {inchtomm(wxgen.mtop), inchtomm(wxgen.mleft), inchtomm(wxgen.mbottom), inchtomm(wxgen.mright)};
}

// Stores unrounded inches, yet a round trip can shift a margin: 1.1 in reads as 28 mm and returns
// as about 1.1024.
void setmarginsmm(const MarginsMM& m)
{
    wxgen.mtop = m.top / 25.4;
    wxgen.mleft = m.left / 25.4;
    wxgen.mbottom = m.bottom / 25.4;
    wxgen.mright = m.right / 25.4;
}
