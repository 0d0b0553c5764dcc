// The start value of every program-wide global of model/state.h, written
// once. The definitions take these values, the reset to start-up gives every
// one of them back, and the full reset of the `initial` command gives back
// those marked Restart (Keep: it leaves the global as it is). What the models
// read gave (their chains, residue range and header, the cyclic and dimer
// flags) goes with them: Restart.
//
//   X(global, its start value as constructor arguments, Restart | Keep)
//
// The definitions read "decltype(global) global (arguments);" and the resets
// "global = decltype(global) (arguments);", so every global declared in
// model/state.h must have its row here (or the program does not link).
#pragma once

#include "core/session_start_values.h"
#include "model/state.h"

// clang-format off
#define QUILLON_START_VALUES(X)                                   \
    /* models */                                                   \
    X(total_models,       (0),                   Restart)          \
    X(AverageModel,       (1),                   Restart)          \
    X(key_model,          (0),                   Restart)          \
    X(modelo,             (0),                   Keep)  /* 1 after the full reset */ \
    X(numero_de_residuos, (0),                   Restart)          \
    X(Nchains,            (1),                   Restart)          \
    X(CurrChain,          (1),                   Restart)          \
    X(TOPMODELS,          (TOPMODELS_DEFAULT),   Keep)             \
    X(temporalcount,      (0),                   Restart)          \
    X(FirstResidue,       (0),                   Restart)          \
    X(LastResidue,        (0),                   Restart)          \
    X(Cyclic,             (0),                   Restart)          \
    X(Xmer,               (0),                   Restart)          \
    X(CyanaDimer,         (0),                   Restart)          \
    X(Supramol,           (0),                   Keep)             \
    X(CyanaFmt,           (0),                   Restart)          \
    X(XplorFmt,           (0),                   Restart)          \
    X(StoredChains,       (" "),                 Restart)          \
    X(HeaderPdb,          (1, "STOP"),           Restart)          \
    /* restraints, shifts, couplings */                            \
    X(NoeAt,              {},                    Keep)             \
    X(noecount,           (0),                   Restart)          \
    X(countnoexpected,    (0),                   Restart)          \
    X(closecount,         (0),                   Restart)          \
    X(matrixcount,        (0),                   Restart)          \
    X(acocount,           (0),                   Restart)          \
    X(sanicount,          (0),                   Restart)          \
    X(Nmedia,             (0),                   Restart)          \
    X(lista,              (0),                   Restart)          \
    X(cshiftcount,        (0),                   Keep)             \
    X(jcoupcount,         (0),                   Keep)             \
    X(kount_jcoup,        (0),                   Restart)          \
    X(kount_dist,         (0),                   Restart)          \
    X(shiftcount,         (0),                   Keep)             \
    X(ConsTrue,           (0),                   Restart)          \
    X(SaniTrue,           (0),                   Restart)          \
    X(AcoTrue,            (0),                   Restart)          \
    X(JcoupTrue,          (0),                   Keep)             \
    X(ShiftTrue,          (0),                   Keep)             \
    X(ExpectedTrue,       (0),                   Keep)             \
    X(HaveSequence,       (0),                   Restart)          \
    X(NEFseqrecords,      (0),                   Restart)          \
    X(seqnef,             (1),                   Restart)          \
    X(seqstar,            (1),                   Restart)          \
    X(Spct,               (1),                   Restart)          \
    X(PK,                 (1),                   Restart)          \
    X(spectract,          (0),                   Restart)          \
    X(PeakLinks,          {},                    Restart)          \
    X(RDCmatched,         (1),                   Keep)             \
    X(NOEmatched,         (1),                   Keep)             \
    X(CodeCons,           (0),                   Keep)             \
    X(HomolConstraints,   (0),                   Keep)             \
    /* residue ranges and selections */                            \
    X(RNG,                {},                    Restart)          \
    X(SCRNG,              {},                    Restart)          \
    X(ResRanges,          (0),                   Restart)          \
    X(ScResRanges,        (0),                   Restart)          \
    X(SELECTED,           (0),                   Keep)             \
    X(BestSupRes,         (""),                  Keep)             \
    X(CoreRes,            (""),                  Keep)             \
    X(SelcAtoms,          (""),                  Keep)             \
    X(SelectionMadeBy,    (""),                  Keep)             \
    X(Ndomains,           (0),                   Keep)             \
    X(Multidomain,        (0),                   Keep)             \
    X(CoreWellDefined,    (0),                   Restart)          \
    X(CoreExpanded,       (0),                   Restart)          \
    X(FirsD,              {},                    Keep)             \
    X(LastD,              {},                    Keep)             \
    X(ChD,                {},                    Keep)             \
    X(MODELRANGES,        {},                    Keep)             \
    /* header disulfides */                                        \
    X(infodisu,           {},                    Restart)          \
    X(disulfide_bonds,    (0),                   Restart)          \
    /* reader and writer scratch */                                \
    X(normal_atoms,       (0),                   Restart)          \
    X(q_atoms,            (0),                   Restart)          \
    X(lone_pairs,         (0),                   Keep)             \
    X(cristal,            (0),                   Restart)          \
    X(option,             (0),                   Restart)          \
    X(Leer,               (0),                   Restart)          \
    X(Escribir,           (0),                   Restart)          \
    X(allowed_d,          (0.0f),                Restart)          \
    X(allowed_j,          (0.0f),                Restart)          \
    X(tmpRet,             (0),                   Keep)             \
    X(flagall,            (0),                   Keep)             \
    X(BACKBONE,           (0),                   Keep)             \
    X(HEAVY,              (0),                   Keep)             \
    X(SeqRes,             {},                    Keep)  /* the full reset clears the entries of slot 0's residues */ \
    X(SeqResOne,          {},                    Keep)             \
    X(GLY_HA12,           (0),                   Keep)             \
    /* file names */                                               \
    X(NoF_crd,            (""),                  Restart)          \
    X(NoF_shf,            (""),                  Restart)          \
    X(NoF_seq,            (""),                  Restart)          \
    X(NoF_rdc,            (""),                  Restart)          \
    X(NoF_rst,            (""),                  Restart)          \
    X(NoF_aco,            (""),                  Keep)             \
    X(output_name,        (""),                  Restart)          \
    X(nf_time,            (""),                  Keep)             \
    X(nf_uuid,            (""),                  Keep)             \
    /* settings */                                                 \
    X(WriteHeader,        (1),                   Keep)             \
    X(WriteModelHeader,   (1),                   Keep)             \
    X(WriteSequence,      (1),                   Keep)             \
    X(WriteSSinfo,        (0),                   Keep)             \
    X(CyanaOffset,        (200),                 Keep)             \
    X(IsMonomer,          (1),                   Restart)          \
    X(NEFstyle,           (0),                   Keep)             \
    X(TitleExpl,          (1),                   Keep)             \
    X(WantGrid,           (0),                   Keep)             \
    X(ProCheck,           (0),                   Keep)             \
    X(FullInfo,           (1),                   Keep)             \
    X(OntoModel,          (1),                   Keep)             \
    X(vdw,                (1.8f),                Keep)             \
    X(sscutoff,           (3.0),                 Keep)             \
    X(gapw,               (3),                   Keep)             \
    X(ENERGY_CUTOFF,      (9999.0f),             Keep)             \
    X(RMSD_MODEL_CUTOFF,  (9999.0f),             Keep)             \
    X(CutUpl,             (0.3f),                Keep)             \
    X(CutAco,             (5.0f),                Keep)             \
    X(flag_chiral,        (0),                   Keep)             \
    X(Nelts,              (0),                   Keep)
// clang-format on
