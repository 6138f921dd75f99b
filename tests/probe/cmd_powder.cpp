// vxprobe powder: the powder command on a vlx file with the dialog's entries given as options;
// prints the command's result, the wavelengths and the reflection list one reflection a line.
#include "cmd_structure.h"

#include "diffraction/powder.h"
#include "diffraction/powdersettings.h"
#include "framework/textutil.h"

namespace {

using probestruct::absolute;

// The input structure also becomes the transformed one, as a transformation by the identity
// would leave it.
bool inputasnew()
{
    // The symmetry record is copied first. The old atom list of record 1 is then freed and its
    // pointer and counts cleared, so a failed allocation leaves a null list with newcnt 0 and no
    // stale count.
    symm[1] = symm[0];
    free(inat[1]);
    inat[1] = nullptr;
    bc.newcap = 0;
    bc.newcnt = 0;
    // One element more than inatcnt is requested, so a structure of 0 atoms still asks for 1.
    // newcnt takes the count only after the atoms are copied.
    inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.newcap, bc.inatcnt + 1));
    if (!inat[1]) return false;
    memcpy(inat[1], inat[0], sizeof(_atrec) * static_cast<size_t>(bc.inatcnt));
    bc.newcnt = bc.inatcnt;
    return true;
}

// Copies in blocks of up to 4096 bytes. A target of "-" means standard output, which is flushed
// and left open for later printing; a named file is closed, and the flush or close decides the
// result.
bool copyfile(const std::string& from, const std::string& to)
{
    FILE* in = fopen(from.c_str(), "r");
    if (!in) return false;
    FILE* out = to == "-" ? stdout : fopen(to.c_str(), "w");
    if (!out) {
        fclose(in);
        return false;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, n, out);
    fclose(in);
    return out == stdout ? fflush(out) == 0 : fclose(out) == 0;
}

int cmdPowder(const ProbeArgs& args, ScriptedUi& sui)
{
    if (args.pos.size() != 1) return probeUsage("powder");
    geninit();
    initapp();
    probestruct::setinstdir(args);
    wxgen.datadir[0] = '\0';
    std::string listing = args.has("listing") ? args.get("listing") : "";
    // "-" is kept away from absolute, because the tests further down compare against that exact
    // text.
    if (listing != "-") listing = absolute(listing);
    if (!rdfile(absolute(args.pos[0]).c_str())) return 1;
    probestruct::completerecord(0);
    // Comes after completerecord, so that record 1 receives record 0 in its completed state.
    if (args.has("asnew") && !inputasnew()) return 1;

    UiPowderSettings set;
    getpowdersettings(set);
    set.which = args.geti("record", 0);
    set.output = args.has("listing") ? 0 : 1;
    // From here on an option left out keeps the value getpowdersettings supplied.
    set.radmode = args.geti("mode", set.radmode);
    set.target = args.geti("target", set.target);
    set.tthmin = args.getd("tthmin", set.tthmin);
    set.tthmax = args.getd("tthmax", set.tthmax);
    set.betaint = args.getd("beta", set.betaint);
    set.xlambda = args.getd("xlambda", set.xlambda);
    set.nlambda = args.getd("nlambda", set.nlambda);
    set.defb = args.getd("defb", set.defb);
    set.vscale = args.getd("vscale", set.vscale);
    set.fwhm = args.getd("fwhm", set.fwhm);
    ScriptedUi::PowderReply reply;
    reply.ok = !args.has("cancel");
    reply.replace = true;
    reply.values = set;
    sui.powderReplies.push_back(reply);

    const int rc = dopowder();
    // The record is read back after the command; a value other than 1 counts as 0, so the index
    // fits both records.
    const int rec = bc.irec == 1 ? 1 : 0;
    printf("result %d\n", rc);
    if (!listing.empty() && listing != "-") {
        // The listing goes to the install directory; a copy where the test wants it.
        char path[512];
        makerootpath(path, powderlistname(rec));
        if (rc == 1 && !copyfile(path, listing)) fprintf(stderr, "vxprobe powder: cannot copy %s\n", path);
    }
    if (listing == "-") {
        char path[512];
        makerootpath(path, powderlistname(rec));
        if (rc == 1) copyfile(path, "-");
        return 0;
    }
    printf("record %d lambda %.6f %.6f nwave %d ratio %g imax %.6g\n", rec, bc.lambda1, bc.lambda2, bc.nwave, bc.lamratio,
           bc.imax);
    printf("count %d\n", bc.nrefl[rec]);
    // Bounded by the list's room as well as the count, so a count beyond the room reads nothing
    // outside the list.
    for (int i = 0; i < bc.nrefl[rec] && i < form[rec].room(); ++i) {
        const _hklrec& f = form[rec][i];
        printf("%d %d %d d %.6f mult %d F %.6f phase %.6f", f.h, f.k, f.l, f.dsp, f.mult, f.famp, f.phase);
        // An nwave below 2 prints one angle and intensity pair; 2 or more prints two.
        for (int j = 0; j < (bc.nwave >= 2 ? 2 : 1); ++j) printf(" tth %.6f I %.8g", f.tth[j], f.inten[j]);
        printf("\n");
    }
    return 0;
}

} // namespace

VXPROBE_COMMAND("powder",
                "IN.vlx [--record 0|1] [--asnew] [--mode 0-4] [--target 0-6] [--tthmin T] [--tthmax T] [--beta B] "
                "[--xlambda L] [--nlambda L] [--defb B] [--vscale V] [--fwhm W] [--cancel] [--instdir D] [--listing PATH|-]",
                cmdPowder);
