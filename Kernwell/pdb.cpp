/*
 * Implements the Pdb model container, turns an in-memory model into parsed atoms, and turns a Pdb
 * back into record text. GetLineKernwell renders each atom of a MODELS entry with kernwellLine and
 * parses the resulting line back into an atom, splitting the surrounding lines into header and
 * trailer. PdbText writes the header, each atom's record and the trailer. A Pdb either owns its
 * atoms or, when made by SharingAtoms, only points at another Pdb's atoms; Clear deletes them only
 * when it owns them. SuperimposeOntoThis and FittedSquaredDeviation fit matched points with the
 * rotation from OptimalRotation. SetBFactorsFromCoordErrors writes the models' spread into the
 * last model's B factors.
 */
#include "Kernwell/pdb.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/failure.h"
#include "core/pdb_columns.h"
#include "model/pdb_records.h"
#include "model/state.h"
#include "core/text.h"

namespace quillon {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The line of atom i of model m (86 columns): the atom's record as the
// core's files write it (model/pdb_records.h), numbered i, with its residue
// order in columns 23-26 in place of its number, which follows in 80-84
// (hybrid-36 past 99999), its insertion code in 85 and its selection mark
// in 86. False, the atom and the field said, when a field of its record has
// no form in its columns: the core's files could not hold the atom.
bool kernwellLine(std::size_t m, const ModelRecord& model, int i, std::string& line) {
    const PDBRecord& a = model.PDB[i];
    char text[86];
    // The name in the five columns it is held in (" HE21"): the core reads its
    // element from column 14 where column 78 gives none of its own.
    PrintedLabels labels = LabelsHeld(a);
    labels.name = a.atomName;
    if (const PdbField f = PutAtomRecord(text, labels, i, a); f != PdbField::None) {
        SayUnfitField("Kernwell():", static_cast<int>(m), i, f, labels, i, a);
        return false;
    }
    // The residue order goes into columns 23 to 26, and column 27 is blanked because the insertion
    // code moves to column 85.
    PutHybrid36(text + 22, 4, a.resIndex);  // at most MAXRES
    text[26] = ' ';
    PutHybrid36(text + 79, 5, a.resNum);  // fits: it fits four columns
    // A non-printing insertion code becomes a blank.
    text[84] = std::isgraph(static_cast<unsigned char>(a.insertion)) ? a.insertion : ' ';
    text[85] = a.selected == 1 ? 's' : ' ';
    // All 86 bytes are copied by size, so the buffer needs no terminator.
    line.assign(text, sizeof text);
    return true;
}

std::string modelHeader(std::size_t m) {
    // Numbers below 10 get one more space, so that "MODEL        5" and "MODEL       12" both come
    // to 14 characters.
    return (m < 10 ? "MODEL        " : "MODEL       ") + std::to_string(m) + "\n";
}

// The pairs of core atoms found in both models, in core order.
struct CorePairs {
    std::vector<atom*> fixed, moved;
    std::vector<CoordinatePair> coordinates() const {
        std::vector<CoordinatePair> pairs;
        pairs.reserve(fixed.size());
        // The pairs point at the atoms' own coordinates, so a later move of the atoms changes what
        // they read.
        for (size_t i = 0; i < fixed.size(); ++i) pairs.push_back({fixed[i]->xyz, moved[i]->xyz});
        return pairs;
    }
};

Vec3 centreOf(const std::vector<atom*>& atoms) {
    Vec3 sum;
    for (const atom* a : atoms) sum = sum + PointOf(a->xyz);
    // An empty list returns the sum undivided, avoiding a division by zero.
    return atoms.empty() ? sum : sum / static_cast<double>(atoms.size());
}

// Squared deviation summed per pair in single precision, over the pairs in double.
double squaredDeviations(const std::vector<CoordinatePair>& pairs) {
    double sum = 0;
    for (const CoordinatePair& p : pairs) {
        const float dx = p.reference[0] - p.moved[0], dy = p.reference[1] - p.moved[1],
                    dz = p.reference[2] - p.moved[2];
        sum += dx * dx + dy * dy + dz * dz;
    }
    return sum;
}

}  // namespace

Pdb::Pdb(const PdbList& models) {
    if (models.empty()) return;
    std::vector<const atom*> counterparts;
    counterparts.reserve(models.size());
    for (const atom* reference : models.front()->atoms()) {
        const std::string key = reference->GetAtomDescription();
        counterparts.clear();
        // A model lacking the key adds nothing, so each mean atom is built only from the models
        // that hold it.
        for (const Pdb* model : models)
            if (const atom* same = model->Find(key)) counterparts.push_back(same);
        Add(std::make_unique<atom>(*reference, counterparts));
    }
}

Pdb::~Pdb() { Clear(); }

Pdb::Pdb(Pdb&& other) noexcept { *this = std::move(other); }

Pdb& Pdb::operator=(Pdb&& other) noexcept {
    if (this == &other) return *this;
    Clear();
    header = std::move(other.header);
    trailer = std::move(other.trailer);
    slot = other.slot;
    owns_ = other.owns_;
    atoms_ = std::move(other.atoms_);
    byName_ = std::move(other.byName_);
    // The source is left empty and owning, so its destructor's Clear has nothing to delete twice.
    other.atoms_.clear();
    other.byName_.clear();
    other.owns_ = true;
    return *this;
}

Pdb Pdb::SharingAtoms() const {
    Pdb view;
    view.header = header;
    view.trailer = trailer;
    view.slot = slot;
    // The view does not own its atoms, so destroying it deletes none of them. Its pointers dangle
    // once the original is cleared or destroyed.
    view.owns_ = false;
    view.atoms_ = atoms_;
    view.byName_ = byName_;
    return view;
}

void Pdb::Add(std::unique_ptr<atom> a) {
    atom* held = a.release();
    atoms_.push_back(held);
    // The same pointer enters both the order list and the key index; only Clear on an owning Pdb
    // deletes it.
    byName_.emplace(held->GetAtomDescription(), held);
}

void Pdb::Clear() {
    if (owns_)
        for (atom* a : atoms_) delete a;
    atoms_.clear();
    byName_.clear();
    header.clear();
    trailer.clear();
    slot = 0;
    // owns_ returns to true so that a cleared view can take atoms through Add and later delete
    // them.
    owns_ = true;
}

atom* Pdb::Find(const std::string& key) const {
    // lower_bound yields the first of several equal keys, which is the earliest one inserted.
    const auto it = byName_.lower_bound(key);
    return it != byName_.end() && it->first == key ? it->second : nullptr;
}

float Pdb::GetDistanceInThisPDB(const atom* a, const atom* b) const {
    const atom* here = Find(a->GetAtomDescription());
    const atom* there = Find(b->GetAtomDescription());
    if (!here || !there) return -1000.0f;
    const float dx = here->xyz[0] - there->xyz[0], dy = here->xyz[1] - there->xyz[1], dz = here->xyz[2] - there->xyz[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Pdb::SuperimposeOntoThis(Pdb& other, const std::vector<atom*>& core) {
    CorePairs pairs;
    for (const atom* c : core) {
        const std::string key = c->GetAtomDescription();
        atom* fixed = Find(key);
        atom* moved = other.Find(key);
        if (!fixed || !moved) {
            std::fprintf(stderr, "something wrong in IDing core atoms from at least one of the structures\n");
            continue;
        }
        pairs.fixed.push_back(fixed);
        pairs.moved.push_back(moved);
    }
    // Each model is shifted by the centre of its own matched core atoms only, but every atom of
    // the model moves.
    const Vec3 fixedCentre = centreOf(pairs.fixed), movedCentre = centreOf(pairs.moved);
    for (atom* a : atoms_) a->Shift(fixedCentre);
    for (atom* a : other.atoms_) a->Shift(movedCentre);

    const std::vector<CoordinatePair> coordinates = pairs.coordinates();
    const LeastSquaresRotation fit = OptimalRotation(CorrelationMatrix(coordinates));
    if (fit.turns()) {
        for (atom* a : other.atoms_) RotateInPlace(fit.rotation, a->xyz);
    } else {
        std::fprintf(stderr, "Problem - rotation not valid\n");
    }
    // Because the pairs point into the atoms, this sum measures the positions after the rotation.
    return static_cast<float>(squaredDeviations(coordinates));
}

void Pdb::SetBFactorsFromCoordErrors(const PdbList& models) {
    if (models.empty()) return;
    const Pdb& last = *models.back();
    for (const atom* a : atoms_) {
        const std::string key = a->GetAtomDescription();
        double sum = 0;
        for (const Pdb* model : models)
            if (const atom* same = model->Find(key)) {
                const double dx = same->xyz[0] - a->xyz[0], dy = same->xyz[1] - a->xyz[1],
                             dz = same->xyz[2] - a->xyz[2];
                sum += dx * dx + dy * dy + dz * dz;
            }
        if (atom* target = last.Find(key)) {
            target->setBFactor(-1.0f);
            // The mean divides by every model, including those lacking the key. Example: a sum of
            // 0.5 over 2 models gives 4π × 0.25 ≈ 3.14.
            target->setBFactor(static_cast<float>(4.0 * kPi * sum / static_cast<double>(models.size())));
        }
    }
}

void Pdb::SetBFactorsFromModel(const Pdb& source) {
    for (atom* a : atoms_)
        if (const atom* same = source.Find(a->GetAtomDescription())) a->setBFactor(same->bFactor);
}

float FittedSquaredDeviation(const std::vector<float>& fixed, const std::vector<float>& moved) {
    // Only the copy is turned, leaving the caller's points as they were. The pairs point into
    // fixed and turned, so the sum reads the turned positions.
    std::vector<float> turned(moved);
    std::vector<CoordinatePair> pairs;
    // Pairing stops at the shorter vector; a trailing one or two values that do not make a full
    // point are ignored.
    for (size_t i = 0; i + 2 < fixed.size() && i + 2 < turned.size(); i += 3) pairs.push_back({&fixed[i], &turned[i]});
    const LeastSquaresRotation fit = OptimalRotation(CorrelationMatrix(pairs));
    if (fit.turns())
        for (size_t i = 0; i < 3 * pairs.size(); i += 3) RotateInPlace(fit.rotation, &turned[i]);
    return static_cast<float>(squaredDeviations(pairs));
}

bool GetLineKernwell(std::size_t m, Pdb& p) {
    p.Clear();
    p.slot = m;
    p.header = modelHeader(m);
    const ModelRecord& model = MODELS[m];
    bool atomsBegun = false;
    std::string line;
    // Atoms are numbered from 1, and the loop is bounded by both natoms and the stored record
    // count.
    for (int i = 1; i <= model.natoms && static_cast<size_t>(i) < model.PDB.size(); ++i) {
        // On failure p keeps the atoms read so far and gets no ENDMDL trailer.
        if (!kernwellLine(m, model, i, line)) return false;
        if (m == 1 && DEBUG == -12) std::printf("%s\n", line.c_str());
        // Lines before the first atom join the header, and TER lines after the atoms join the
        // trailer. END stops the reading, and any other line after the atoms is dropped.
        if (StartsWith(line, "ATOM") || StartsWith(line, "HETATM")) {
            p.Add(std::make_unique<atom>(line));
            atomsBegun = true;
        } else if (!atomsBegun) {
            p.header += line + "\n";
        } else if (StartsWith(line, "TER")) {
            p.trailer += line + "\n";
        } else if (StartsWith(line, "END")) {
            break;
        }
    }
    p.trailer += "ENDMDL \n";
    return true;
}

void SayRecordUnwritable(const atom& a) {
    std::printf("  --Kernwell(): ** atom %s: its coordinates (%g, %g, %g), domain or B column have no form in the "
                "columns of a PDB record: the file is not written\n",
                a.GetAtomDescription().c_str(), static_cast<double>(a.xyz[0]), static_cast<double>(a.xyz[1]),
                static_cast<double>(a.xyz[2]));
    MarkCommandFailed();
}

bool PdbText(const Pdb& p, std::string& text) {
    std::string record;
    text = p.header;
    // The reserve assumes about 81 characters per atom, an 80-column record plus its newline;
    // longer records only cause regrowth.
    text.reserve(text.size() + 81 * p.atoms().size() + p.trailer.size());
    for (const atom* a : p.atoms()) {
        if (!a->WriteAtomRecord(record)) {
            SayRecordUnwritable(*a);
            // On failure text holds the header and the records written before the failing atom.
            return false;
        }
        text += record;
        text += '\n';
    }
    text += p.trailer;
    return true;
}

}  // namespace quillon
