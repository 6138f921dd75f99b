// The whole structure held aside while a command builds a new one in its place: both crystal
// records, the atom and cell arrays, the job state and the reflection lists. A command that
// fails gives the held structure back as it was; one that succeeds lets it go.
#ifndef VELDRIX_FRAMEWORK_STRUCTSNAP_H
#define VELDRIX_FRAMEWORK_STRUCTSNAP_H

struct HeldStructure;
struct _bc;

// The values of a job state that belong to one structure (the matrix and translations of the
// cell transformation, the symmetry chosen for the transformed cell, the Cartesian
// description, the temperature-factor kind of the input atoms) as a fresh program has them:
// zero (the transformed cell's symmetry: the given group). The settings of the patterns and
// dialogs (decimals, tolerances) stay.
void clearstructurejob(_bc& job);

// Frees the structure the globals hold and leaves them as a fresh program has them: no atoms,
// no cell positions, both crystal records zero, no reflections, and the structure's values of
// the job state cleared (clearstructurejob). Opening a file starts from here, so nothing of
// the previous document reaches the next.
void clearstructure();

class StructureSnapshot {
public:
    StructureSnapshot() = default;
    // A structure still held is given back.
    ~StructureSnapshot();
    StructureSnapshot(const StructureSnapshot&) = delete;
    StructureSnapshot& operator=(const StructureSnapshot&) = delete;

    // Takes the structure out of the globals, which are left empty as clearstructure leaves
    // them (no atoms, no cell positions, both crystal records zero, no reflections).
    // The arrays change hands without being copied, so this costs the same for any number of
    // atoms. False, with nothing taken, when the room for the records cannot be had (or a
    // structure is held already).
    bool take();

    // Frees what the globals hold now and puts the held structure back: the same arrays, the
    // records and the job state as take found them. The job state's open listing file and
    // scattering table stay as they are now: they belong to the code that set them.
    void restore();

    // Keeps the structure the globals hold now and frees the held one.
    void release();

    bool holding() const { return held_ != nullptr; }

private:
    HeldStructure* held_ = nullptr;
};

#endif
