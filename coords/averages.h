// The mean structure of an ensemble, built in the average slot
// (MODELS[AverageModel]): the models are superposed onto a reference and
// every atom of a class takes the mean of its counterparts' coordinates.
#pragma once

namespace quillon {

// Average over an atom class named by the word's first letter: "a" all,
// "h" heavy, "t" trace (CA), anything else backbone. Every model is centred
// on its backbone in the residue ranges and superposed onto model
// OntoModel, which the average slot starts as a copy of; atoms outside the
// class keep the reference's coordinates. Returns 1, or 0 (nothing built)
// when OntoModel names no model.
int do_average_coords(const char* classWord);

// Average over the selected atoms of the selected models, superposed onto
// the first selected model over the selection (over the selected CA atoms,
// paired in list order, when the word holds "tra"). False, with nothing
// built, when no model is selected.
bool do_average_selected(const char* mode);

}  // namespace quillon
