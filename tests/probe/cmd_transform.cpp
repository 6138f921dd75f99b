// vxprobe transform: the cell transformation of a vlx structure; prints the listing and the
// result and writes the transformed structure (as input structure) to OUT.vlx.
#include "cmd_structure.h"

#include "framework/angles.h"       // todegrees
#include "structure/convdialog.h"   // convaccept
#include "structure/finderrun.h"    // finderlimit
#include "structure/stdmatrix.h"    // loadconvfields
#include "structure/transform.h"
#include "symmetry/sgrecord.h"

#include <string>

namespace {

void printlisting(const char* path)
{
    FILE* f = fopen(path, "r");
    if (!f) return;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) fwrite(buf, 1, n, stdout);
    fclose(f);
}

int report(const std::string& out);

int cmdTransform(const ProbeArgs& args, ScriptedUi&)
{
    using namespace probestruct;
    // Without --matrix the transformation dialog's fields as it opens for the document (its
    // stored matrix, translations, mode and symmetry choice; --mode and --newsym change them)
    // go to its Transform command.
    const bool dialog = !args.has("matrix");
    if (args.pos.size() != 2 || (!dialog && !args.has("mode"))) return probeUsage("transform");
    double m[9], pre[3] = {0, 0, 0}, post[3] = {0, 0, 0}, shift[3] = {0, 0, 0};
    if (!dialog && !fractions(args, "matrix", 9, m)) return probeUsage("transform");
    if (args.has("pre") && !fractions(args, "pre", 3, pre)) return probeUsage("transform");
    if (args.has("post") && !fractions(args, "post", 3, post)) return probeUsage("transform");
    if (args.has("shift") && !fractions(args, "shift", 3, shift)) return probeUsage("transform");
    const int mode = args.geti("mode", dialog ? 0 : -1);
    if (mode < 0 || mode > 2) return probeUsage("transform");
    const std::string ns = args.get("newsym", "p1");
    int newsym = -1;
    if (ns == "record") newsym = 0;
    else if (ns == "finder") newsym = 1;
    else if (ns != "p1") return probeUsage("transform");

    const std::string out = absolute(args.pos[1]);
    if (!load(args.pos[0])) return 0;
    setinstdir(args);
    copystr(wxgen.docpath, out.c_str());
    const size_t slash = out.rfind('/');
    copystr(wxgen.docname, out.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
    if (const char* d = getenv("PWD")) copystr(wxgen.datadir, d);

    if (dialog) {
        newsymfromsymbol();
        _convfields f;
        loadconvfields(f);
        // The symmetry item the dialog shows chosen, which its Transform runs.
        if (args.has("mode")) f.applymode = mode;
        f.newsymindex = newsymshown(f.newsymindex, f.applymode);
        if (args.has("newsym")) f.newsymindex = newsym + 1;
        if (args.has("tol")) f.atomtol = args.getd("tol", f.atomtol);
        if (!convaccept(f)) return 0;
        return report(out);
    }
    memcpy(bc.xmat, m, sizeof m);
    for (int i = 0; i < 3; ++i) {
        bc.trns[i] = post[i];
        bc.trns[3 + i] = pre[i];
        bc.trnx[i] = shift[i];
    }
    bc.applymode = mode;
    bc.newsym = newsym;
    bc.vecsym = args.has("vecsym") ? 1 : 0;
    if (args.has("tol")) bc.atomtol = args.getd("tol", bc.atomtol);
    if (args.has("symtol")) bc.symtol = args.getd("symtol", bc.symtol);
    if (args.has("finderlimit")) finderlimit = args.geti("finderlimit", finderlimit);
    if (args.has("sg")) {
        // Crystal record 1 takes the given group, checked against the new cell.
        cellfrommatrix(symm[0].cell, m, symm[1].cell);
        bc.irec = 1;
        setisyst();
        copystr(symm[1].hmsym, args.get("sg").c_str());
        assignsym(0);
        bc.irec = 0;
    }

    if (!doconvert()) return 0;
    return report(out);
}

// The listing and the result of the run, and the transformed structure written to out.
int report(const std::string& out)
{
    using namespace probestruct;
    printlisting(bc.listpath);
    const _symm& r = symm[1];
    printf("RESULT cell %.6f %.6f %.6f %.4f %.4f %.4f\n", r.cell[0], r.cell[1], r.cell[2], todegrees(r.cell[3]),
           todegrees(r.cell[4]), todegrees(r.cell[5]));
    printf("RESULT atoms %d symmetry \"%s\"\n", bc.newcnt, r.hmsym);
    printatoms("NEW", inat[1], inat[1] ? bc.newcnt : 0);
    if (!newtoinput()) return 0;
    writevlxto(out.c_str());
    return 0;
}

} // namespace

VXPROBE_COMMAND("transform",
                "IN.vlx OUT.vlx [--matrix m11 .. m33 --mode 0|1|2] [--newsym p1|record|finder] [--sg SYMBOL] "
                "[--pre x y z] [--post x y z] [--shift x y z] [--tol A] [--symtol t] [--finderlimit s] [--vecsym] [--instdir DIR]",
                cmdTransform);
