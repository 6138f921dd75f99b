// One fuzz case: the targets (every import format with a reader, the vlx reader, HKL
// re-indexing, gorvant's deck), a case run in a child process under a time and memory limit,
// and the classification of what went wrong.
//
// The export stage: a structure a reader took is written by export writers whose files our own
// readers read back, and each file is read again. A writer may refuse with a message (a value
// its layout cannot hold); a file it writes must read back without a refusal as the same
// crystal: the same cell within the printed decimals, the same number of positions in the unit
// cell with the same elements, and the same occupancies where the layout carries them.
#ifndef VELDRIX_TESTS_FUZZ_FUZZCASE_H
#define VELDRIX_TESTS_FUZZ_FUZZCASE_H

#include <string>
#include <vector>

namespace fuzz {

enum class Kind {
    none,       // no finding
    crash,      // ended by a signal without a sanitizer report
    asan,       // AddressSanitizer report
    ubsan,      // UndefinedBehaviorSanitizer report
    leak,       // LeakSanitizer report
    hang,       // past the time limit
    memory,     // past the memory limit
    exit,       // the program ended on its own accord in the middle of a reader
    nonfinite,  // a value that is not a finite number in the structure or in the output
    badcell,    // a structure imported with a cell edge not above 0 or angles that form no cell
    noreread,   // the vlx file written from the structure does not read back
};
const char* kindname(Kind k);

enum TargetKind { T_VLX = -1, T_HKL = -2, T_GORVANT = -3 };

// The writers of a target's export stage.
enum ExportStage {
    X_NONE,   // no export stage
    X_ONE,    // one writer a case, picked from the case's hash
    X_OWN,    // the writer of the target's own format, and one picked from the case's hash
};

struct Target {
    const char* name;
    int format;                      // import format number, or a TargetKind
    const char* ext;                 // extension of the fixtures
    ExportStage exports;
    std::vector<const char*> seeds;  // glob patterns under the source directory
};
const std::vector<Target>& targets();
const Target* findtarget(const std::string& name);

struct Config {
    std::string sourcedir;
    std::string instdir;
    std::string gorvant;             // gorvant program
    std::string workdir;             // scratch directory of the cases
    int timeoutms = 5000;
    long memlimitmb = 2000;          // resident memory of one case
    bool leaks = true;               // run the leak check at the end of an in-process case
    std::string writer;              // the export stage's writers when set: a writer's name, "all" or "none"
};

struct Outcome {
    Kind kind = Kind::none;
    std::string signature;           // what identifies the fault (source line, field, stage)
    std::string report;              // the case's messages and sanitizer output, cut short
    bool accepted = false;           // the reader took the input (a structure, a deck searched)
    double seconds = 0;
    // What each writer of the export stage did, in order: "NAME writes" (a file that read back
    // as the same crystal) or "NAME refuses: MESSAGE" (no file, a message). A writer that asks
    // a question is answered with its first button and counts by what it then did.
    std::vector<std::string> exports;
};

// The pinned outcome of a writer on a replayed case: "refuses" or "writes", from the pin table
// (tests/fuzz/fixtures/export-pins: lines "TARGET CASE WRITER refuses "MESSAGE START"" or
// "TARGET CASE WRITER writes", CASE the path under the source directory, '#' begins a comment
// line), "writes" for a writer not listed. A refusal is pinned by the start of its
// message, so that a refusal for another reason is a finding too. A replayed case whose writer
// does otherwise is a finding, and so is a refusal pinned without its message.
struct ExportPins {
    struct Pin {
        std::string key;       // "TARGET CASE WRITER"
        std::string outcome;   // "refuses" or "writes"
        std::string message;   // the start of the refusal's message
    };
    std::vector<Pin> pins;
    const Pin* find(const std::string& target, const std::string& casepath, const std::string& writer) const;
    std::string expected(const std::string& target, const std::string& casepath, const std::string& writer) const;
};
ExportPins readpins(const std::string& path);

// The differences of a case's export outcomes from the pins: one text each ("" when none).
std::string pinfindings(const ExportPins& pins, const std::string& target, const std::string& casepath,
                        const Outcome& o);

// The program state every case starts from, set once in the parent before any fork.
void initcore(const Config& cfg);

// Runs one input on a target in a child process and classifies the result.
Outcome runcase(const Target& t, const std::string& data, const Config& cfg);

} // namespace fuzz

#endif
