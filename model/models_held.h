// The walks over the models. A model without atoms (one that `initial N`
// emptied) takes part in no figure and no file of the ensemble: the
// commands that measure the models or write them go over the models
// ModelsMeasured() gives, which says which it leaves out; what every slot
// gets alike (labels, names, marks, numbers) goes over EveryModelSlot().
// No other code walks the model numbers itself (layer_model_walks,
// tests/layers/check_model_walks.py, fails when it does).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

// The models 1..total_models that hold atoms, in order.
std::vector<int> ModelsWithAtoms();
// The line under `tag`, on `out`, that names the models 1..total_models
// without atoms, which the command leaves out; nothing when every model
// holds atoms.
void SayModelsWithoutAtomsLeftOut(const char* tag, std::FILE* out = stdout);

// The models a command measures or writes: those of 1..total_models (of
// first..last, which may name the average slot) that hold atoms, in order,
// after the line under `tag` that names those it leaves out.
std::vector<int> ModelsMeasured(const char* tag, std::FILE* out = stdout);
std::vector<int> ModelsMeasuredIn(int first, int last, const char* tag, std::FILE* out = stdout);

// A model is named by one rule in every message and file: by its place
// among the models held, the number every command takes, `see all` lists
// and a coordinate file's MODEL record gives. ModelName() is "model 2", and
// where the model was read under another number (a file that numbers its
// models from 5, a model that class or delete moved) "model 2 (read as model
// 48)"; a table's column of models gives the place alone. NumberReadAs() is
// the number a model was read under (its model number of the file; 9999 for
// a slot never read; a slot `initial N' emptied keeps its model's), shown
// only beside the place, as such.
std::string ModelName(int slot);
// What follows the place in ModelName(): " (read as model 48)", or nothing.
std::string ReadAsNote(int slot);
int NumberReadAs(int slot);

// The model slots first..total_models (slot 0 the working copy), atoms or
// none, as numbers: for what each slot gets alike, never a figure or a file.
class ModelSlots {
public:
    class Iterator {
    public:
        explicit Iterator(int slot) : slot_(slot) {}
        int operator*() const { return slot_; }
        Iterator& operator++() {
            ++slot_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return slot_ != other.slot_; }

    private:
        int slot_;
    };
    ModelSlots(int first, int end) : first_(first), end_(end < first ? first : end) {}
    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return Iterator(end_); }

private:
    int first_, end_;
};
ModelSlots EveryModelSlot(int first = 1);
// The same up to the average slot (AverageModel), when it exists.
ModelSlots EveryModelSlotAndAverage(int first = 1);

}  // namespace quillon
