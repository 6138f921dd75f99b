// The pattern windows' output commands (see patternout.h).
#include "output/gui/patternout.h"

#include "framework/ui.h"

void dopsoutput(wxWindow*, int) { ui().message("PostScript output is not available yet", "Message"); }
void doprintout(wxWindow*, int) { ui().message("Printing is not available yet", "Message"); }
void dorasterout(wxWindow*, int) { ui().message("Raster output is not available yet", "Message"); }
