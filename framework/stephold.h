// What a long step of work changes, held aside while it runs, so that a step the user stopped
// gives the structure back as it was: the crystal records, the job state and the listed
// reflections are copied, the arrays the step makes anew change hands uncopied. The block that
// holds them is kept from one hold to the next.
#ifndef VELDRIX_FRAMEWORK_STEPHOLD_H
#define VELDRIX_FRAMEWORK_STEPHOLD_H

struct HeldStep;

class StepHold {
public:
    // The arrays a step makes anew, held instead of freed by it.
    enum Arrays {
        RECORDS = 0,       // the records only: the arrays stay where they are
        NEWATOMS = 1,      // the transformed atoms, inat[1]
        WORK = 2,          // the working sites and the cell positions: inat[2], uc, nc
        REFLECTIONS0 = 4,  // the grown part of the input record's reflection list (the records
        REFLECTIONS1 = 8   // hold the rest), of the transformed record's
    };

    // Holds the records and moves the arrays named out of the globals (left empty, as a step
    // that frees them first finds them). Nothing is held when the room cannot be had: the step
    // then runs as before and a stop gives back what restore can (nothing).
    explicit StepHold(int arrays);
    // The step ran to its end: its results stand and the held arrays are freed, as the step
    // itself would have freed them.
    ~StepHold();
    StepHold(const StepHold&) = delete;
    StepHold& operator=(const StepHold&) = delete;

    // Frees what the step made of the arrays held and puts the held ones back, with the
    // records as they were. The open listing stream and the scattering table stay: they
    // belong to the code that set them.
    void restore();

    bool holding() const { return held_ != nullptr; }

private:
    HeldStep* held_ = nullptr;
    int arrays_ = 0;
};

#endif
