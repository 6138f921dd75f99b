// The PostScript page writer `psout` (EPS file or spooled print job) and `ps3dout`.
#include "output/pspage.h"

#include "framework/bounded.h"
#include "framework/filedlg.h"    // getfilename
#include "framework/filereplace.h"
#include "framework/instdir.h"    // usertempfolder
#include "framework/modelutil.h"  // setarrow, setwatch, stpeep, enpeep
#include "framework/textutil.h"   // timeanddate
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"     // pspatternpage
#include "output/pshooks.h"       // prsets
#include "output/psout.h"
#include "output/psprolog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

void (*drawforpostsc)(int, double, double, double, double) = pspatternpage;

// The print job is made under a fresh name in the user's temporary folder, never at a fixed
// name in a shared folder where a link could lead the write to another file.
static const char kTempName[] = "/veldrix-print-XXXXXX.ps";
static const char kOpenError[] = "Error opening PostScript output file";

// Runs the spooler on the print file and waits for it; the reason it was not sent, or empty.
std::string runlpr(const char* path)
{
    return runspooler("lpr", path);
}

std::string runspooler(const char* program, const char* path)
{
    char prog[64];
    copystr(prog, program);
    char file[WXGEN_PATHLEN];
    copystr(file, path);
    char* argv[] = {prog, file, nullptr};
    pid_t pid;
    const int rc = posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        // As a shell names a program it cannot find.
        const std::string why = rc == ENOENT ? "not found" : std::strerror(rc);
        return std::string("The print job was not sent: the spooler could not be started (") + prog + ": " + why +
               "). Printing needs " + prog + " (Debian package cups-bsd).";
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::string("The print job was not sent: ") + prog + " could not be waited for (" +
                                   std::strerror(errno) + ").";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::string();
    char why[96];
    if (WIFEXITED(status)) snprintf(why, sizeof why, "ended with exit status %d", WEXITSTATUS(status));
    else snprintf(why, sizeof why, "was stopped by signal %d", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return std::string("The print job was not sent: ") + prog + " " + why + ".";
}

std::string (*psspool)(const char*) = runlpr;

static void defaults()
{
    _outset& o = wxgen.outset;
    if (o.psdpi < 30) o.psdpi = 300;
    if (o.paperw < 1) o.paperw = 8.5;
    if (o.paperh < 1) o.paperh = 11;
}

static void putline(const char* text)
{
    psline("%s", text);
    psopt();
}

// The creator, creation time and title comments of a page.
static void namecomments()
{
    // The name and date are text, not a format: a '%' in them is written as it stands.
    psline("%%%%Creator: %s%s", wxgen.verstr, wxgen.blddate);
    psopt();
    char time[12], date[12];
    timeanddate(time, date);
    psline("%%%%CreationDate: %9s  Time: %9s", date, time);
    psopt();
    psline("%%%%Title: %-63s", wxgen.epstitle);
    psopt();
}

// The four EPS comment lines: bounding box in points, creator, creation time and title.
// llx and lly before rounding are left for the caller.
static void epscomments(double xoff, double yoff, double width, double height, double& llx, double& lly)
{
    const _outset& o = wxgen.outset;
    double res = o.psdpi;
    double urx;
    if (o.portrait) {
        llx = 72.0 * (o.marginx + xoff / res);
        urx = 72.0 * (o.marginx + (xoff + width) / res);
    } else {
        llx = 72.0 * ((o.paperw - o.marginx) - (xoff + width) / res);
        urx = 72.0 * ((o.paperw - o.marginx) - xoff / res);
    }
    lly = 72.0 * ((o.paperh - o.marginy) - (yoff + height) / res);
    double ury = 72.0 * ((o.paperh - o.marginy) - yoff / res);
    psline("%%%%BoundingBox: %d %d %d %d", psround(llx), psround(lly), psround(urx), psround(ury));
    psopt();
    namecomments();
}

// The EPS file being written: it replaces the chosen file only once it is complete.
static FileReplacement epsfile;

// Why the print file's writes failed (an error number), for the message.
static int printerror = 0;

// Closes the page file (an EPS file is put in place); false when anything written was lost.
static bool closepage()
{
    bool ok;
    printerror = 0;
    if (epsfile.fp() && epsfile.fp() == wxgen.psfile) {
        ok = epsfile.commit();
    } else {
        ok = std::ferror(wxgen.psfile) == 0;
        if (!ok) printerror = streamerror(wxgen.psfile);
        if (std::fclose(wxgen.psfile) != 0) {
            if (ok) printerror = errno;
            ok = false;
        }
    }
    wxgen.psfile = nullptr;
    return ok;
}

// The message of a page that could not be written: the file and why, and where an EPS text
// was kept.
static void writeerror(bool eps, const char* path)
{
    static const char text[] = "Error writing PostScript output file";
    if (eps) {
        ui().message(epsfile.failtext(text).c_str(), "Error");
        return;
    }
    const std::string m = std::string(text) + ": " + path + " - " +
        (printerror ? std::strerror(printerror) : "a write to it failed");
    ui().message(m.c_str(), "Error");
}

// Opens the destination; false (with the message shown) when the page cannot be written.
static bool openpage(char* path, size_t size, bool chooser)
{
    if (wxgen.outset.psdest != 1) {
        // mkstemps creates the file with O_CREAT|O_EXCL and mode 0600: an existing name or a
        // link placed there is never opened.
        std::string folder = usertempfolder();
        if (folder.size() + sizeof kTempName > size) folder = "/tmp";
        const std::string name = folder + kTempName;
        copystr(path, size, name.c_str());
        const int fd = mkstemps(path, 3);
        wxgen.psfile = fd < 0 ? nullptr : fdopen(fd, "w");
        if (!wxgen.psfile) {
            if (fd >= 0) {
                close(fd);
                std::remove(path);
            }
            // The folder is named: the user's temporary folder may not be where they expect.
            ui().message((std::string(kOpenError) + " in " + folder).c_str(), "Error");
            return false;
        }
        return true;
    } else if (chooser) {
        char dir[WXGEN_PATHLEN] = "";
        if (!getcwd(dir, sizeof dir)) dir[0] = '\0';
        UiFileRequest req;
        req.title = "Write an EPS File";
        req.dir = dir;
        req.name = "untitled.eps";
        req.ext = "eps";
        req.filter = "EPS files (*.eps)|*.eps;*.eps";
        req.save = true;
        char chosen[4096] = "";
        if (!ui().chooseFile(req, chosen, sizeof chosen) || chosen[0] == '\0') {
            ui().message("Failed to open file", "Message");
            return false;
        }
        // Paths hold at most 255 characters; a longer one is refused rather than cut.
        if (std::strlen(chosen) >= size) {
            ui().message(kOpenError, "Error");
            return false;
        }
        copystr(path, size, chosen);
    } else {
        if (!getfilename(FILEDLG_SAVE, "Write an EPS File", "eps", "EPS files", path, size)) return false;
    }
    // Written to a new file that replaces the chosen one when complete; never through a link
    // another user placed in a shared folder, nor over another user's file there.
    std::string why;
    if (!epsfile.open(path, why, true)) {
        ui().message(why.empty() ? kOpenError : why.c_str(), "Error");
        return false;
    }
    wxgen.psfile = epsfile.fp();
    return true;
}

void psout(double xoff, double yoff, double width, double height, int view)
{
    _outset& o = wxgen.outset;
    defaults();
    o.frameh = height;
    int W = psround(width), H = psround(height), X = psround(xoff), Y = psround(yoff);
    o.rasmode = 2;
    o.devcode = 2;
    bool eps = o.psdest == 1;
    char path[WXGEN_PATHLEN];
    if (!openpage(path, sizeof path, true)) {
        o.rasmode = 0;
        return;
    }
    setarrow();
    stpeep();

    if (eps) {
        putline("%!PS-Adobe-3.0 EPSF-3.0");
        double llx, lly;
        epscomments(xoff, yoff, width, height, llx, lly);
    } else {
        // A print job is one page on the paper, no encapsulated figure: it carries the page
        // comments a spooler reads, and no bounding box.
        putline("%!PS-Adobe-3.0");
        namecomments();
        putline("%%Pages: 1");
        putline("%%EndComments");
        putline("%%Page: 1 1");
    }
    putline("true setstrokeadjust");
    atdict();
    float s = static_cast<float>(72.0 / o.psdpi);
    psline("%7.4f %7.4f scale", static_cast<double>(s), static_cast<double>(-s));
    psopt();
    double tx = o.portrait ? X + o.marginx * o.psdpi : (o.paperw - o.marginx) * o.psdpi - (W + X);
    double ty = -((o.paperh - o.marginy) * o.psdpi - Y);
    psline("%10.2f%10.2f translate", static_cast<double>(static_cast<float>(tx)),
           static_cast<double>(static_cast<float>(ty)));
    psopt();
    o.drawport = o.portrait;
    prsets(xoff, yoff, width, height, W, H, X, Y);
    if (drawforpostsc) drawforpostsc(view, xoff, yoff, width, height);
    putline("end showpage");
    if (!eps) {
        putline("%%Trailer");
        putline("%%EOF");
    }
    bool written = closepage();

    if (!eps) {
        // A print file that lost lines is not sent: the printer would get a broken page.
        std::string notsent;
        if (written) notsent = psspool(path);
        std::remove(path);
        if (!notsent.empty()) ui().message(notsent.c_str(), "Error");
    }
    if (!written) writeerror(eps, path);
    o.rasmode = 0;
    enpeep();
    setarrow();
}

void ps3dout(double xoff, double yoff, double width, double height, int view)
{
    (void)view;
    _outset& o = wxgen.outset;
    defaults();
    o.frameh = height;
    int W = psround(width), H = psround(height);
    if (W >= 0 && W % 4 != 0) W += 4 - W % 4;
    width = W;
    o.rasmode = 2;
    o.devcode = 2;
    bool eps = o.psdest == 1;
    char path[WXGEN_PATHLEN];
    if (eps && !openpage(path, sizeof path, false)) {
        o.rasmode = 0;
        return;
    }
    stpeep();
    double llx = 0, lly = 0;
    if (eps) {
        putline("%!PS-Adobe-3.0 EPSF-3.0");
        epscomments(xoff, yoff, width, height, llx, lly);
        putline("userdict begin");
        psline("%10.2f%10.2f translate", llx, lly);
        psopt();
        psline("%9.1f %9.1f scale", width * 72.0 / o.psdpi, height * 72.0 / o.psdpi);
        psopt();
        putline("/DeviceRGB setcolorspace");
        putline("<<");
        putline(" /ImageType 1");
        psline(" /Width %d", W);
        psopt();
        psline(" /Height %d", H);
        psopt();
        putline(" /BitsPerComponent 8");
        putline(" /Decode [0 1 0 1 0 1]");
        psline(" /ImageMatrix [%10.2f 0 0 %10.2f 0 %10.2f]", width, -height, height);
        psopt();
        putline(" /DataSource currentfile /ASCII85Decode filter /RunLengthDecode filter");
        putline(">> image");
    }
    o.rasmode = 4;
    o.devcode = 4;
    o.drawport = o.portrait;
    o.drawres = o.psdpi;
    o.aspect = 1;
    // The raster colour flag of the drawers follows the page's colour choice.
    o.rasbwflag = o.bwflag ? 1 : 0;
    if (eps) {
        putline("end showpage");
        putline("%%EOF");
        if (!closepage()) writeerror(true, "");
    }
    o.rasmode = 0;
    enpeep();
}
