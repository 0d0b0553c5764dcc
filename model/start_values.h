// The start value of every program-wide global of model/state.h, written
// once. The definitions take these values, the reset to start-up gives every
// one of them back, and the full reset of the `initial` command gives back
// those marked Restart (Keep: it leaves the global as it is). What the models
// read gave (their chains, residue range and header, the cyclic and dimer
// flags) goes with them: Restart.
//
//   X(global, its start value as constructor arguments, Restart | Keep,
//     what the reads do with it: ChangedBy(kinds), AppendedBy(kinds) or kNoRead)
//
// The definitions read "decltype(global) global (arguments);" and the resets
// "global = decltype(global) (arguments);", so every global declared in
// model/state.h must have its row here (or the program does not link). The
// undo of a read holds what the last column gives to the read's kind
// (GlobalsAsFound): a global takes its place in a read's undo by its row.
#pragma once

#include "core/session_start_values.h"
#include "model/state.h"

// clang-format off
#define QUILLON_START_VALUES(X)                                   \
    /* models */                                                   \
    X(total_models,       (0),                   Restart, ChangedBy(kModelReads)    ) \
    X(AverageModel,       (1),                   Restart, ChangedBy(kModelReads)    ) \
    X(key_model,          (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(modelo,             (0),                   Keep,    ChangedBy(kModelReads)    ) /* 1 after the full reset */ \
    X(numero_de_residuos, (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(Nchains,            (1),                   Restart, ChangedBy(kEveryRead)     ) \
    X(CurrChain,          (1),                   Restart, ChangedBy(kEveryRead)     ) \
    X(TOPMODELS,          (TOPMODELS_DEFAULT),   Keep,    kNoRead                   ) \
    X(temporalcount,      (0),                   Restart, ChangedBy(kModelReads)    ) \
    X(FirstResidue,       (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(LastResidue,        (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(Cyclic,             (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(Xmer,               (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(CyanaDimer,         (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(Supramol,           (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(CyanaFmt,           (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(XplorFmt,           (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(StoredChains,       (" "),                 Restart, ChangedBy(kModelReads)    ) \
    X(HeaderPdb,          (1, "STOP"),           Restart, ChangedBy(kModelReads)    ) \
    /* restraints, shifts, couplings */                            \
    X(NoeAt,              {},                    Keep,    kNoRead                   ) \
    X(noecount,           (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(countnoexpected,    (0),                   Restart, kNoRead                   ) \
    X(closecount,         (0),                   Restart, kNoRead                   ) \
    X(matrixcount,        (0),                   Restart, kNoRead                   ) \
    X(acocount,           (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(sanicount,          (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(Nmedia,             (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(lista,              (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(cshiftcount,        (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(jcoupcount,         (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(kount_jcoup,        (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(kount_dist,         (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(shiftcount,         (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(ConsTrue,           (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(SaniTrue,           (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(AcoTrue,            (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(JcoupTrue,          (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(ShiftTrue,          (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(ExpectedTrue,       (0),                   Keep,    kNoRead                   ) \
    X(HaveSequence,       (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(NEFseqrecords,      (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(seqnef,             (1),                   Restart, ChangedBy(kStarRead)      ) \
    X(seqstar,            (1),                   Restart, ChangedBy(kStarRead | kSequenceRead)) \
    X(Spct,               (1),                   Restart, AppendedBy(kStarRead)     ) \
    X(PK,                 (1),                   Restart, AppendedBy(kStarRead)     ) \
    X(spectract,          (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(PeakLinks,          {},                    Restart, AppendedBy(kStarRead)     ) \
    X(RDCmatched,         (1),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(NOEmatched,         (1),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(CodeCons,           (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(HomolConstraints,   (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    /* residue ranges and selections */                            \
    X(RNG,                {},                    Restart, kNoRead                   ) \
    X(SCRNG,              {},                    Restart, kNoRead                   ) \
    X(ResRanges,          (0),                   Restart, kNoRead                   ) \
    X(ScResRanges,        (0),                   Restart, kNoRead                   ) \
    X(SELECTED,           (0),                   Keep,    kNoRead                   ) \
    X(BestSupRes,         (""),                  Keep,    kNoRead                   ) \
    X(CoreRes,            (""),                  Keep,    kNoRead                   ) \
    X(SelcAtoms,          (""),                  Keep,    kNoRead                   ) \
    X(SelectionMadeBy,    (""),                  Keep,    kNoRead                   ) \
    X(Ndomains,           (0),                   Keep,    kNoRead                   ) \
    X(Multidomain,        (0),                   Keep,    kNoRead                   ) \
    X(CoreWellDefined,    (0),                   Restart, kNoRead                   ) \
    X(CoreExpanded,       (0),                   Restart, kNoRead                   ) \
    X(FirsD,              {},                    Keep,    kNoRead                   ) \
    X(LastD,              {},                    Keep,    kNoRead                   ) \
    X(ChD,                {},                    Keep,    kNoRead                   ) \
    X(MODELRANGES,        {},                    Keep,    kNoRead                   ) \
    /* header disulfides */                                        \
    X(infodisu,           {},                    Restart, ChangedBy(kModelReads)    ) \
    X(disulfide_bonds,    (0),                   Restart, ChangedBy(kModelReads)    ) \
    /* reader and writer scratch */                                \
    X(normal_atoms,       (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(q_atoms,            (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(lone_pairs,         (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(cristal,            (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(option,             (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(Leer,               (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(Escribir,           (0),                   Restart, ChangedBy(kEveryRead)     ) \
    X(allowed_d,          (0.0f),                Restart, ChangedBy(kEveryRead)     ) \
    X(allowed_j,          (0.0f),                Restart, ChangedBy(kEveryRead)     ) \
    X(tmpRet,             (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    X(flagall,            (0),                   Keep,    kNoRead                   ) \
    X(BACKBONE,           (0),                   Keep,    kNoRead                   ) \
    X(HEAVY,              (0),                   Keep,    kNoRead                   ) \
    X(SeqRes,             {},                    Keep,    ChangedBy(kResidueReads)  ) /* the full reset clears the entries of slot 0's residues */ \
    X(SeqResOne,          {},                    Keep,    ChangedBy(kResidueReads)  ) \
    X(GLY_HA12,           (0),                   Keep,    ChangedBy(kEveryRead)     ) \
    /* file names */                                               \
    X(NoF_crd,            (""),                  Restart, ChangedBy(kEveryRead)     ) \
    X(NoF_shf,            (""),                  Restart, ChangedBy(kEveryRead)     ) \
    X(NoF_seq,            (""),                  Restart, ChangedBy(kEveryRead)     ) \
    X(NoF_rdc,            (""),                  Restart, ChangedBy(kEveryRead)     ) \
    X(NoF_rst,            (""),                  Restart, ChangedBy(kEveryRead)     ) \
    X(NoF_aco,            (""),                  Keep,    ChangedBy(kEveryRead)     ) \
    X(output_name,        (""),                  Restart, kNoRead                   ) \
    X(nf_time,            (""),                  Keep,    kNoRead                   ) \
    X(nf_uuid,            (""),                  Keep,    kNoRead                   ) \
    /* settings */                                                 \
    X(WriteHeader,        (1),                   Keep,    kNoRead                   ) \
    X(WriteModelHeader,   (1),                   Keep,    kNoRead                   ) \
    X(WriteSequence,      (1),                   Keep,    kNoRead                   ) \
    X(WriteSSinfo,        (0),                   Keep,    ChangedBy(kModelReads)    ) /* a file's disulfides set it */ \
    X(CyanaOffset,        (200),                 Keep,    ChangedBy(kModelReads)    ) /* a CYANA dimer's linker sets it */ \
    X(IsMonomer,          (1),                   Restart, ChangedBy(kEveryRead)     ) \
    X(NEFstyle,           (0),                   Keep,    kNoRead                   ) \
    X(TitleExpl,          (1),                   Keep,    kNoRead                   ) \
    X(WantGrid,           (0),                   Keep,    kNoRead                   ) \
    X(ProCheck,           (0),                   Keep,    kNoRead                   ) \
    X(FullInfo,           (1),                   Keep,    kNoRead                   ) \
    X(OntoModel,          (1),                   Keep,    kNoRead                   ) \
    X(vdw,                (1.8f),                Keep,    kNoRead                   ) \
    X(sscutoff,           (3.0),                 Keep,    kNoRead                   ) \
    X(gapw,               (3),                   Keep,    kNoRead                   ) \
    X(ENERGY_CUTOFF,      (9999.0f),             Keep,    kNoRead                   ) \
    X(RMSD_MODEL_CUTOFF,  (9999.0f),             Keep,    kNoRead                   ) \
    X(CutUpl,             (0.3f),                Keep,    kNoRead                   ) \
    X(CutAco,             (5.0f),                Keep,    kNoRead                   ) \
    X(flag_chiral,        (0),                   Keep,    kNoRead                   ) \
    X(Nelts,              (0),                   Keep,    kNoRead                   )
// clang-format on
