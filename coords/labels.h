// Atom-label normalisation: brings the atom names of the model key_model
// into the program's column convention ("1HD2", "2HB ", " CD1", " H  ").
#pragma once

namespace quillon {

// Modes of check_label_pdb.
constexpr int LABELS_READ = 0;    // PDB, CONGEN/CHARMM and INSIGHT readers
constexpr int LABELS_DISMAN = 1;  // DISMAN reader: ring and methyl numbering
constexpr int LABELS_WRITE = 2;   // before writing models
constexpr int LABELS_COUNT = 10;  // "fix label": numbers repeated hydrogen names

// Renames the atoms of key_model in place, refreshes SeqRes and the residue
// names. When the residues it counts disagree with the model's residue count
// it asks whether to go on (a line from standard input; "e..." or end of
// input leaves the names alone). The modes of a read (0 and DISMAN's) also
// run clean_pdb on every atom.
// A model whose residues do not fit the residue table is left as it was,
// after the table's message, and the command is marked as failed.
void check_label_pdb(int mode);

// The label check of a model already read, whose current names may be in
// another convention (before a name switch, after a restore): the names as
// read stay as they are, so that they can still be restored and stand in for
// names a convention lacks, and DISMAN's ring numbering, which only the names
// of a DISMAN file carry, is not applied again (its CD2 is another atom's
// name once read).
void RecheckCurrentLabels(int mode);
// RecheckCurrentLabels on models 1 to total_models, each with its own mode.
void RecheckLabelsOfEveryModel();

// Renames the terminal atoms and a few residue-specific forms of one atom of
// key_model (ring hydrogens, ILE CD, SER HG, THR HG1/HG2, TRP, OT1/OT2 and
// O'/O'' to O/OXT, HT1-3).
void clean_pdb(int atom);

}  // namespace quillon
