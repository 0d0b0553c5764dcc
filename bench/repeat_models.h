// The session a benchmark of commands sets up: the libraries loaded, the
// models of a PDB file read, the ensemble grown in memory, the restraints
// forgotten between runs.
#pragma once
#include <cstdio>
#include <string>

#include "model/atom_index.h"
#include "model/library.h"
#include "model/state.h"
#include "interpreter/cmd_read_write.h"
#include "quiet.h"

// Grows the ensemble to models 1..count, model k a copy of model
// ((k - 1) mod read) + 1 of the models read.
inline void RepeatModels(int count) {
    using namespace quillon;
    const int read = total_models;
    MODELS.resize(count + 3);
    for (int k = read + 1; k <= count; ++k) {
        MODELS[k] = MODELS[(k - 1) % read + 1];
        MODELS[k].modelNumber = MODELS[k].serial = k;
    }
    total_models = count;
    AverageModel = count + 1;
    ModelAtomsChanged(-1);
}

// A batch session's start: the lists made and the libraries loaded, quietly.
inline void StartQuietly() {
    using namespace quillon;
    Interactive = 0;
    Quiet q;
    InitialiseLists();
    LoadLibraries();
}

// Starts a session and reads the models of a PDB file quietly. The number of
// models read; 0, after a line, when none was.
inline int ReadModels(const std::string& pdb) {
    using namespace quillon;
    StartQuietly();
    {
        Quiet q;
        Cmnd = "read pdb " + pdb;
        ReadCommand(100);
    }
    if (total_models < 1) std::fprintf(stderr, "nothing read from %s\n", pdb.c_str());
    return total_models;
}

// Reads the models of a PDB file as ReadModels, then repeats them up to
// `count`. The number of models read.
inline int ReadRepeatedModels(const std::string& pdb, int count) {
    const int read = ReadModels(pdb);
    if (read >= 1) RepeatModels(count);
    return read;
}

// Forgets the restraints and shifts read, keeping the models.
inline void ForgetRestraints() {
    using namespace quillon;
    NOE.assign(2, NoeRecord());
    ACO.assign(2, AcoRecord());
    RDC.assign(2, RdcRecord());
    CS.assign(1, CSRecord());
    noecount = acocount = sanicount = jcoupcount = cshiftcount = Nmedia = 0;
}
