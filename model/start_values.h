// The start value of every program-wide global of model/state.h, written
// once. The definitions take these values, the reset to start-up gives every
// one of them back, and the full reset of the `initial` command gives back
// those marked Restart (Keep: it leaves the global as it is). What the models
// read gave (their chains, residue range and header, the cyclic and dimer
// flags) goes with them: Restart.
//
//   X(global, its start value as constructor arguments, Restart | Keep,
//     how the undo of a read holds it: Whole, or Appended for a list that
//     reads only append to)
//
// The definitions read "decltype(global) global (arguments);" and the resets
// "global = decltype(global) (arguments);", so every global declared in
// model/state.h must have its row here (or the program does not link). The
// undo of every read holds every global of the list (GlobalsAsFound), and
// the fingerprint of the session (model/state_fingerprint.h) every one.
#pragma once

#include "core/session_start_values.h"
#include "model/state.h"

// clang-format off
#define QUILLON_START_VALUES(X)                                   \
    /* models */                                                   \
    X(total_models,       (0),                   Restart, Whole                     ) \
    X(AverageModel,       (1),                   Restart, Whole                     ) \
    X(key_model,          (0),                   Restart, Whole                     ) \
    X(modelo,             (0),                   Keep,    Whole                     ) /* 1 after the full reset */ \
    X(numero_de_residuos, (0),                   Restart, Whole                     ) \
    X(Nchains,            (1),                   Restart, Whole                     ) \
    X(CurrChain,          (1),                   Restart, Whole                     ) \
    X(TOPMODELS,          (TOPMODELS_DEFAULT),   Keep,    Whole                     ) \
    X(temporalcount,      (0),                   Restart, Whole                     ) \
    X(FirstResidue,       (0),                   Restart, Whole                     ) \
    X(LastResidue,        (0),                   Restart, Whole                     ) \
    X(Cyclic,             (0),                   Restart, Whole                     ) \
    X(Xmer,               (0),                   Restart, Whole                     ) \
    X(CyanaDimer,         (0),                   Restart, Whole                     ) \
    X(Supramol,           (0),                   Keep,    Whole                     ) \
    X(CyanaFmt,           (0),                   Restart, Whole                     ) \
    X(XplorFmt,           (0),                   Restart, Whole                     ) \
    X(StoredChains,       (" "),                 Restart, Whole                     ) \
    X(HeaderPdb,          (1, "STOP"),           Restart, Whole                     ) \
    /* restraints, shifts, couplings */                            \
    X(NoeAt,              {},                    Keep,    Whole                     ) \
    X(noecount,           (0),                   Restart, Whole                     ) \
    X(countnoexpected,    (0),                   Restart, Whole                     ) \
    X(closecount,         (0),                   Restart, Whole                     ) \
    X(matrixcount,        (0),                   Restart, Whole                     ) \
    X(acocount,           (0),                   Restart, Whole                     ) \
    X(sanicount,          (0),                   Restart, Whole                     ) \
    X(Nmedia,             (0),                   Restart, Whole                     ) \
    X(lista,              (0),                   Restart, Whole                     ) \
    X(cshiftcount,        (0),                   Keep,    Whole                     ) \
    X(jcoupcount,         (0),                   Keep,    Whole                     ) \
    X(kount_jcoup,        (0),                   Restart, Whole                     ) \
    X(kount_dist,         (0),                   Restart, Whole                     ) \
    X(shiftcount,         (0),                   Keep,    Whole                     ) \
    X(ConsTrue,           (0),                   Restart, Whole                     ) \
    X(SaniTrue,           (0),                   Restart, Whole                     ) \
    X(AcoTrue,            (0),                   Restart, Whole                     ) \
    X(JcoupTrue,          (0),                   Keep,    Whole                     ) \
    X(ShiftTrue,          (0),                   Keep,    Whole                     ) \
    X(ExpectedTrue,       (0),                   Keep,    Whole                     ) \
    X(HaveSequence,       (0),                   Restart, Whole                     ) \
    X(NEFseqrecords,      (0),                   Restart, Whole                     ) \
    X(seqnef,             (1),                   Restart, Whole                     ) \
    X(seqstar,            (1),                   Restart, Whole                     ) \
    X(Spct,               (1),                   Restart, Appended                  ) \
    X(PK,                 (1),                   Restart, Appended                  ) \
    X(spectract,          (0),                   Restart, Whole                     ) \
    X(PeakLinks,          {},                    Restart, Appended                  ) \
    X(RDCmatched,         (1),                   Keep,    Whole                     ) \
    X(NOEmatched,         (1),                   Keep,    Whole                     ) \
    X(CodeCons,           (0),                   Keep,    Whole                     ) \
    X(HomolConstraints,   (0),                   Keep,    Whole                     ) \
    /* residue ranges and selections */                            \
    X(RNG,                {},                    Restart, Whole                     ) \
    X(SCRNG,              {},                    Restart, Whole                     ) \
    X(ResRanges,          (0),                   Restart, Whole                     ) \
    X(ScResRanges,        (0),                   Restart, Whole                     ) \
    X(SELECTED,           (0),                   Keep,    Whole                     ) \
    X(BestSupRes,         (""),                  Keep,    Whole                     ) \
    X(CoreRes,            (""),                  Keep,    Whole                     ) \
    X(SelcAtoms,          (""),                  Keep,    Whole                     ) \
    X(SelectionMadeBy,    (""),                  Keep,    Whole                     ) \
    X(Ndomains,           (0),                   Keep,    Whole                     ) \
    X(Multidomain,        (0),                   Keep,    Whole                     ) \
    X(CoreWellDefined,    (0),                   Restart, Whole                     ) \
    X(CoreExpanded,       (0),                   Restart, Whole                     ) \
    X(FirsD,              {},                    Keep,    Whole                     ) \
    X(LastD,              {},                    Keep,    Whole                     ) \
    X(ChD,                {},                    Keep,    Whole                     ) \
    X(MODELRANGES,        {},                    Keep,    Whole                     ) \
    /* header disulfides */                                        \
    X(infodisu,           {},                    Restart, Whole                     ) \
    X(disulfide_bonds,    (0),                   Restart, Whole                     ) \
    /* reader and writer scratch */                                \
    X(normal_atoms,       (0),                   Restart, Whole                     ) \
    X(q_atoms,            (0),                   Restart, Whole                     ) \
    X(lone_pairs,         (0),                   Keep,    Whole                     ) \
    X(cristal,            (0),                   Restart, Whole                     ) \
    X(option,             (0),                   Restart, Whole                     ) \
    X(Leer,               (0),                   Restart, Whole                     ) \
    X(Escribir,           (0),                   Restart, Whole                     ) \
    X(allowed_d,          (0.0f),                Restart, Whole                     ) \
    X(allowed_j,          (0.0f),                Restart, Whole                     ) \
    X(tmpRet,             (0),                   Keep,    Whole                     ) \
    X(flagall,            (0),                   Keep,    Whole                     ) \
    X(BACKBONE,           (0),                   Keep,    Whole                     ) \
    X(HEAVY,              (0),                   Keep,    Whole                     ) \
    X(SeqRes,             {},                    Keep,    Whole                     ) /* the full reset clears the entries of slot 0's residues */ \
    X(SeqResOne,          {},                    Keep,    Whole                     ) \
    X(GLY_HA12,           (0),                   Keep,    Whole                     ) \
    /* file names */                                               \
    X(NoF_crd,            (""),                  Restart, Whole                     ) \
    X(NoF_shf,            (""),                  Restart, Whole                     ) \
    X(NoF_seq,            (""),                  Restart, Whole                     ) \
    X(NoF_rdc,            (""),                  Restart, Whole                     ) \
    X(NoF_rst,            (""),                  Restart, Whole                     ) \
    X(NoF_aco,            (""),                  Keep,    Whole                     ) \
    X(output_name,        (""),                  Restart, Whole                     ) \
    X(nf_time,            (""),                  Keep,    Whole                     ) \
    X(nf_uuid,            (""),                  Keep,    Whole                     ) \
    /* settings */                                                 \
    X(WriteHeader,        (1),                   Keep,    Whole                     ) \
    X(WriteModelHeader,   (1),                   Keep,    Whole                     ) \
    X(WriteSequence,      (1),                   Keep,    Whole                     ) \
    X(WriteSSinfo,        (0),                   Keep,    Whole                     ) /* a file's disulfides set it */ \
    X(CyanaOffset,        (200),                 Keep,    Whole                     ) /* a CYANA dimer's linker sets it */ \
    X(IsMonomer,          (1),                   Restart, Whole                     ) \
    X(NEFstyle,           (0),                   Keep,    Whole                     ) \
    X(TitleExpl,          (1),                   Keep,    Whole                     ) \
    X(WantGrid,           (0),                   Keep,    Whole                     ) \
    X(ProCheck,           (0),                   Keep,    Whole                     ) \
    X(FullInfo,           (1),                   Keep,    Whole                     ) \
    X(OntoModel,          (1),                   Keep,    Whole                     ) \
    X(vdw,                (1.8f),                Keep,    Whole                     ) \
    X(sscutoff,           (3.0),                 Keep,    Whole                     ) \
    X(gapw,               (3),                   Keep,    Whole                     ) \
    X(ENERGY_CUTOFF,      (9999.0f),             Keep,    Whole                     ) \
    X(RMSD_MODEL_CUTOFF,  (9999.0f),             Keep,    Whole                     ) \
    X(CutUpl,             (0.3f),                Keep,    Whole                     ) \
    X(CutAco,             (5.0f),                Keep,    Whole                     ) \
    X(flag_chiral,        (0),                   Keep,    Whole                     ) \
    X(Nelts,              (0),                   Keep,    Whole                     )
// clang-format on
