#include "star/mmcif_reader.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "coords/foreign_coords.h"
#include "coords/labels.h"
#include "coords/model_builder.h"
#include "structure/model_info.h"
#include "coords/pdb_reader.h"
#include "core/failure.h"
#include "core/file_kinds.h"
#include "core/fileio.h"
#include "model/chain_codes.h"
#include "model/file_bonds.h"
#include "model/library.h"
#include "model/residues.h"
#include "model/models_held.h"
#include "model/state.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "star/nmrstar_reader.h"
#include "star/nmrstar_rows.h"

namespace quillon {

AtomSiteLoop::AtomSiteLoop(const std::vector<StarToken>& tags) {
    for (const StarToken& t : tags) tags_.emplace_back(t.text);
}

void AtomSiteLoop::addRow(const std::vector<StarToken>& row) {
    for (size_t c = 0; c < tags_.size(); ++c) {
        if (c < row.size() && !row[c].IsNull()) text_ += row[c].text;
        ends_.push_back(static_cast<uint32_t>(text_.size()));
    }
}

void AtomSiteLoop::addRow(const TagBlock& row) {
    for (size_t c = 0; c < tags_.size(); ++c) {
        const std::string_view v = static_cast<int>(c) < row.ntags ? row.valueView(static_cast<int>(c)) : "";
        if (v != "." && v != "?") text_ += v;
        ends_.push_back(static_cast<uint32_t>(text_.size()));
    }
}

void AtomSiteLoop::addRowOf(const AtomSiteLoop& other, size_t row) {
    for (size_t c = 0; c < tags_.size(); ++c) {
        text_ += other.value(row, static_cast<int>(c));
        ends_.push_back(static_cast<uint32_t>(text_.size()));
    }
}

void AtomSiteLoop::keepLastRow() {
    const size_t width = tags_.size();
    if (rows() < 2) return;
    const size_t first = ends_.size() - width;  // the last row's first value
    const uint32_t begin = ends_[first - 1];
    text_.erase(0, begin);
    ends_.erase(ends_.begin(), ends_.begin() + static_cast<long>(first));
    for (uint32_t& e : ends_) e -= begin;
}

namespace {

bool IsItem(const std::string& tag, const char* item) {
    const size_t dot = tag.find('.');
    return dot != std::string::npos && strcasecmp(tag.c_str() + dot + 1, item) == 0;
}

}  // namespace

bool AtomSiteLoop::givesCoordinates() const {
    int xyz[3] = {-1, -1, -1};
    const char* axes[3] = {"Cartn_x", "Cartn_y", "Cartn_z"};
    for (size_t c = 0; c < tags_.size(); ++c)
        for (int k = 0; k < 3; ++k)
            if (xyz[k] < 0 && IsItem(tags_[c], axes[k])) xyz[k] = static_cast<int>(c);
    if (xyz[0] < 0 || xyz[1] < 0 || xyz[2] < 0) return false;
    for (size_t r = 0; r < rows(); ++r)
        if (!value(r, xyz[0]).empty() && !value(r, xyz[1]).empty() && !value(r, xyz[2]).empty()) return true;
    return false;
}

namespace {

// ------------------------------------------------------------- columns ---

// The columns of the fields an atom-site row gives, each a list of columns
// tried in turn (the first whose value is given wins). A residue is named
// by one numbering, whole: the author's (chain, number and insertion code)
// where the loop gives author numbers, else the labels' (chain and number,
// which know no insertion code); its number and chain are never taken from
// the other numbering's column row by row. An NMR-STAR table without
// author or PDB chains names its chains by entity assembly number
// (`entityChain`), as the shift and restraint rows of the entry do.
struct AtomSiteColumns {
    std::vector<int> model, group, atom, residue, number, chain, entityChain, alt, insertion, occupancy, b, element;
    int xyz[3] = {-1, -1, -1};
    bool byAuthor = false;
};

// The columns named by the items, in the order of the items.
std::vector<int> ColumnsOf(const std::vector<std::string>& tags, std::initializer_list<const char*> items) {
    std::vector<int> columns;
    for (const char* item : items)
        for (size_t c = 0; c < tags.size(); ++c)
            if (IsItem(tags[c], item)) columns.push_back(static_cast<int>(c));
    return columns;
}

// The column of the first item the loop names, alone.
std::vector<int> FirstColumnOf(const std::vector<std::string>& tags, std::initializer_list<const char*> items) {
    std::vector<int> columns = ColumnsOf(tags, items);
    columns.resize(std::min<size_t>(columns.size(), 1));
    return columns;
}

enum class Dialect { Mmcif, NmrStar };

AtomSiteColumns ColumnsFor(const std::vector<std::string>& tags, Dialect d) {
    AtomSiteColumns c;
    c.model = ColumnsOf(tags, {"pdbx_PDB_model_num", "Model_ID", "ndb_model"});
    c.group = ColumnsOf(tags, {"group_PDB"});
    c.alt = ColumnsOf(tags, {"label_alt_id"});
    c.occupancy = ColumnsOf(tags, {"occupancy"});
    c.b = ColumnsOf(tags, {"B_iso_or_equiv", "Uncertainty"});
    c.element = ColumnsOf(tags, {"type_symbol"});
    const char* axes[3] = {"Cartn_x", "Cartn_y", "Cartn_z"};
    for (int k = 0; k < 3; ++k) {
        const std::vector<int> col = ColumnsOf(tags, {axes[k]});
        c.xyz[k] = col.empty() ? -1 : col[0];
    }
    switch (d) {
        case Dialect::Mmcif:
            // The author's names where given (the label's are the same
            // where a writer leaves the author's out).
            c.atom = ColumnsOf(tags, {"auth_atom_id", "label_atom_id"});
            c.residue = ColumnsOf(tags, {"auth_comp_id", "label_comp_id"});
            c.byAuthor = !ColumnsOf(tags, {"auth_seq_id"}).empty();
            if (c.byAuthor) {
                c.number = FirstColumnOf(tags, {"auth_seq_id"});
                c.chain = FirstColumnOf(tags, {"auth_asym_id", "label_asym_id"});
                c.insertion = FirstColumnOf(tags, {"pdbx_PDB_ins_code"});
            } else {
                c.number = FirstColumnOf(tags, {"label_seq_id"});
                c.chain = FirstColumnOf(tags, {"label_asym_id"});
            }
            break;
        case Dialect::NmrStar:
            // The author's names where given, else the entity's (the label
            // columns of a table written without the author's).
            c.atom = ColumnsOf(tags, {"PDB_atom_name", "Auth_atom_ID", "Atom_ID", "Label_atom_ID"});
            c.residue = ColumnsOf(tags, {"PDB_residue_name", "Auth_comp_ID", "Comp_ID", "Label_comp_ID"});
            c.byAuthor = !ColumnsOf(tags, {"PDB_residue_no", "Auth_seq_ID"}).empty();
            if (c.byAuthor) {
                c.number = FirstColumnOf(tags, {"PDB_residue_no", "Auth_seq_ID"});
                c.chain = FirstColumnOf(tags, {"PDB_strand_ID", "Auth_asym_ID"});
                c.insertion = FirstColumnOf(tags, {"PDB_ins_code"});
            } else {
                c.number = FirstColumnOf(tags, {"Comp_index_ID", "Seq_ID", "Label_comp_index_ID", "Label_seq_ID"});
                c.chain = FirstColumnOf(tags, {"Label_asym_ID"});
            }
            c.entityChain = ColumnsOf(tags, {"Auth_entity_assembly_ID", "Label_entity_assembly_ID"});
            break;
    }
    return c;
}

// What the residues of a loop are numbered by, said once its models are
// read: the numbering and the items of its columns.
std::string NumberingOf(const std::vector<std::string>& tags, const AtomSiteColumns& c) {
    std::string items;
    for (const std::vector<int>* columns : {&c.chain, &c.number, &c.insertion})
        if (!columns->empty()) {
            const std::string& tag = tags[columns->front()];
            items += (items.empty() ? "" : ", ") + tag.substr(tag.find('.') + 1);
        }
    if (c.byAuthor) return "residues numbered as their author numbers them: " + items;
    return "residues numbered by their labels, without insertion codes (the file gives no author numbers): " +
           (items.empty() ? std::string("in the order of the rows") : items);
}

std::string_view First(const AtomSiteLoop& loop, size_t row, const std::vector<int>& columns) {
    for (int c : columns)
        if (!loop.value(row, c).empty()) return loop.value(row, c);
    return {};
}

// The chain id of a row: its chain column's, else the letter of its entity
// assembly (1 A, 2 B ...); empty when neither is given.
std::string ChainIdOf(const AtomSiteLoop& loop, size_t row, const AtomSiteColumns& cols) {
    const std::string_view id = First(loop, row, cols.chain);
    if (!id.empty()) return std::string(id);
    const char letter = ChainOfEntity(First(loop, row, cols.entityChain));
    return letter == ' ' ? std::string() : std::string(1, letter);
}

// A number a float holds (occupancies, B factors, residue and model
// numbers); false for any other value.
bool NumberIn(std::string_view v, double& out) {
    if (v.empty()) return false;
    const std::string text(v);
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !(std::fabs(d) <= 1e9)) return false;
    out = d;
    return true;
}

// ------------------------------------------------------------- building ---

// The models of one loop, appended after those held, each built once its
// rows are given.
class ModelsOfLoop {
public:
    ModelsOfLoop(const std::vector<std::string>& tags, Dialect dialect, const char* caller)
        : cols_(ColumnsFor(tags, dialect)), numbering_(NumberingOf(tags, cols_)), caller_(caller), rows_(tags) {}

    // The models of rows [first, end) of `loop`, the rows of whole models.
    // False when a capacity was exceeded or an atom's coordinates were
    // refused: the models held before are then given back.
    bool build(const AtomSiteLoop& loop, size_t first, size_t end);
    // Whether row `row` begins a model after the row before it.
    bool beginsModel(const AtomSiteLoop& loop, size_t row) const {
        return row > 0 && First(loop, row, cols_.model) != First(loop, row - 1, cols_.model);
    }
    // Whether the model row `row` belongs to was built already: the rows of
    // the loop do not come model after model.
    bool builtAlready(const AtomSiteLoop& loop, size_t row) const {
        return built_.count(std::string(First(loop, row, cols_.model))) > 0;
    }
    // The rows of the models built, made again from the models, after those
    // `loop` holds.
    void rowsBuiltInto(AtomSiteLoop& loop) const;
    const std::vector<int>& modelColumns() const { return cols_.model; }
    // Ends the read: false (models as they were) when it made no model.
    bool finish();
    // The models held before the read given back; or the read taken. A
    // read that ends otherwise (out of memory) is given back when this goes.
    void giveBack() { before_.restore(); }
    void keep() { before_.keep(); }
    int models() const { return models_; }
    int records() const { return records_; }
    // Whether residues are named by the author's numbering, not the labels.
    bool byAuthor() const { return cols_.byAuthor; }

private:
    bool atom(const AtomSiteLoop& loop, size_t row);
    bool refuse();
    bool startModel(std::string_view number, size_t rows);
    void endModel();

    ModelsBeforeRead before_;
    AtomSiteColumns cols_;
    std::string numbering_;
    const char* caller_;
    ModelBuilder builder_;
    AtomSiteRowsBuilder rows_;
    AtomSiteRows lastRows_;                 // of the model before, which a model may share
    std::vector<std::string_view> values_;  // of the row being read
    bool open_ = false;
    int models_ = 0, records_ = 0, slot_ = 0;
    std::unordered_set<std::string> built_;  // the numbers of the models built
    // The residue of the row before: its key and the atoms given with an
    // alternate location.
    std::string residueKey_;
    std::set<std::string> alternates_;
    // The residues of the model being read, by key; its residues that came
    // again after others, and the first of them.
    std::unordered_set<std::string> residuesOfModel_;
    int residuesAgain_ = 0;
    std::string firstAgain_;
    // The models that held a residue twice: how many, the first and its count.
    int modelsRepeating_ = 0, firstRepeatingModel_ = 0, residuesAgainInFirst_ = 0;
    std::string firstAgainInFirst_;
    void sayRepeatedResidues() const;
    int lastNumber_ = 0;
    std::string lastResidue_, lastChain_;
};

bool ModelsOfLoop::startModel(std::string_view number, size_t rows) {
    if (total_models + 1 > TOPMODELS) {
        std::printf("\n\n   ** Trying to read more models than allocated, currently %d\n", MAXMODELS);
        return false;
    }
    slot_ = total_models + 1;
    total_models = key_model = slot_;
    AverageModel = total_models + 1;
    builder_.begin(slot_, static_cast<int>(std::min<size_t>(rows, MAXATOMS)));
    ModelRecord& m = builder_.model();
    m.family = NoF_crd;
    double read = slot_;
    NumberIn(number, read);
    m.modelNumber = static_cast<int>(read);
    m.labelMode = LABELS_READ;
    rows_.beginModel(number);
    built_.insert(std::string(number));
    open_ = true;
    ++models_;
    residueKey_.clear();
    alternates_.clear();
    residuesOfModel_.clear();
    residuesAgain_ = 0;
    lastChain_ = "\x01";
    return true;
}

void ModelsOfLoop::endModel() {
    builder_.end();
    ModelRecord& m = builder_.model();
    m.cif = rows_.endModel(lastRows_);
    lastRows_ = m.cif;
    check_label_pdb(LABELS_READ);
    SetAtomProperties(key_model);
    MolWeight(0);
    open_ = false;
    if (residuesAgain_ > 0 && modelsRepeating_++ == 0) {
        firstRepeatingModel_ = m.modelNumber;
        residuesAgainInFirst_ = residuesAgain_;
        firstAgainInFirst_ = firstAgain_;
    }
}

void ModelsOfLoop::rowsBuiltInto(AtomSiteLoop& loop) const {
    for (int slot : EveryModelSlot(before_.totalModels() + 1)) {
        const ModelRecord& m = MODELS[slot];
        for (int i = 1; i <= AtomsHeld(m); ++i) loop.addRow(m.cif.row(static_cast<size_t>(i), m.PDB[i]));
    }
}

// Rows of several models that name no model (a file that numbers them in a
// column not read here) make one model whose residue numbers come again.
void ModelsOfLoop::sayRepeatedResidues() const {
    if (modelsRepeating_ == 0) return;
    std::printf("\n Quillon>  ** Warning: %d of the %d models read hold residue numbers twice, apart (model %d: %d "
                "residues come again after others, the first %s), as rows of several models do that the file does "
                "not number\n",
                modelsRepeating_, models_, firstRepeatingModel_, residuesAgainInFirst_, firstAgainInFirst_.c_str());
}

bool ModelsOfLoop::atom(const AtomSiteLoop& loop, size_t row) {
    const std::string atomName(First(loop, row, cols_.atom));
    const std::string residue(First(loop, row, cols_.residue).substr(0, 4));
    const std::string chainId = ChainIdOf(loop, row, cols_);
    const std::string insertion(First(loop, row, cols_.insertion));
    const std::string_view numberText = First(loop, row, cols_.number);
    int number = lastNumber_;
    double n = 0;
    if (NumberIn(numberText, n)) {
        number = static_cast<int>(n);
    } else if (residue != lastResidue_ || chainId != lastChain_) {
        number = lastNumber_ + 1;  // no number given: a residue of its own
    }
    const std::string key = chainId + "|" + std::to_string(number) + "|" + insertion;
    const bool newResidue = key != residueKey_;
    if (newResidue) {
        alternates_.clear();
        if (!residuesOfModel_.insert(key).second && residuesAgain_++ == 0)
            firstAgain_ = (chainId.empty() ? std::string() : chainId + " ") + residue + " " + std::to_string(number) +
                          insertion;
    }
    // Of an atom given at several alternate locations the first is kept.
    if (!First(loop, row, cols_.alt).empty() && !alternates_.insert(atomName).second) {
        std::printf(" mmCIF parser(): record with alternate data '%s %s %d'  discarding it \n", atomName.c_str(),
                    residue.c_str(), number);
        return true;
    }
    // Coordinates unknown ('?', '.') or absent would put the atom at the origin: the file is refused.
    AtomCoordinates xyz;
    for (int k = 0; k < 3; ++k) xyz.read(k, cols_.xyz[k] >= 0 ? loop.value(row, cols_.xyz[k]) : std::string_view());
    if (!xyz.acceptedFor(builder_.atomIndex())) return false;
    if (builder_.newAtom() != ModelBuilder::FITS) {
        std::printf(" ** %s More atoms %6d than allowed %6d\n", caller_, builder_.atomIndex(), MAXATOMS);
        return false;
    }
    PDBRecord& a = builder_.atom();
    const std::string_view group = First(loop, row, cols_.group);
    a.recordName = group.empty() ? std::string("ATOM  ") : (std::string(group) + "      ").substr(0, 6);
    // The PDB column form: a blank, then the name (a longer name is cut).
    const std::string name = (" " + atomName + "     ").substr(0, 5);
    a.atomName = name;
    a.atomNameRead = name;
    a.resName = residue;
    a.chain = std::string(1, chainId.empty() ? 'A' : ChainOfCode(chainId));
    a.segId = "    ";  // no segment: as a PDB file without one is read
    a.elementRead = ElementSymbol(First(loop, row, cols_.element));
    a.resNum = a.resNumRead = number;
    a.insertion = InsertionCodeIn(insertion);
    SetAtomCoordinates(a, xyz.held(0), xyz.held(1), xyz.held(2));
    double occupancy = 1.0, b = 0.0;
    NumberIn(First(loop, row, cols_.occupancy), occupancy);
    NumberIn(First(loop, row, cols_.b), b);
    a.occRead = a.occupancy = a.occKept = static_cast<float>(occupancy);
    a.bRead = a.bFactor = a.bKept = static_cast<float>(b);
    if (builder_.placeAtom() != ModelBuilder::FITS) {
        std::printf(" ** %s More residues %4d than allowed %4d\n", caller_, builder_.residues(), MAXRES);
        return false;
    }
    values_.clear();
    for (size_t c = 0; c < loop.tags().size(); ++c) values_.push_back(loop.value(row, static_cast<int>(c)));
    rows_.addRow(values_, a);
    builder_.keepAtom();
    ++records_;
    residueKey_ = key;
    lastNumber_ = number;
    lastResidue_ = residue;
    lastChain_ = chainId;
    return true;
}

bool ModelsOfLoop::build(const AtomSiteLoop& loop, size_t first, size_t end) {
    // The chains of one character first: a longer code takes none of them.
    for (size_t r = first; r < end; ++r)
        if (const std::string id = ChainIdOf(loop, r, cols_); id.size() == 1) ChainOfCode(id);
    for (size_t r = first; r < end; ++r) {
        if (r == first || beginsModel(loop, r)) {
            if (open_) endModel();
            size_t rows = 1;
            while (r + rows < end && !beginsModel(loop, r + rows)) ++rows;
            if (!startModel(First(loop, r, cols_.model), rows)) return refuse();
        }
        if (!atom(loop, r)) return refuse();
    }
    if (open_) endModel();
    return true;
}

bool ModelsOfLoop::refuse() {
    giveBack();
    MarkCommandFailed();
    return false;
}

bool ModelsOfLoop::finish() {
    if (models_ == 0) {
        std::printf("\n Quillon>  ** The atom-site loop of the mmCIF file holds no atom, nothing read");
        MarkCommandFailed();
        return false;
    }
    std::printf("\n     %s %s\n", caller_, numbering_.c_str());
    SayChainCodesHeld((std::string("     ") + caller_).c_str());
    sayRepeatedResidues();
    return true;
}

// The rows of a loop grouped by model number, the models in the order they
// first come, each model's rows in the loop's order.
AtomSiteLoop GroupedByModel(const AtomSiteLoop& loop, const std::vector<int>& modelColumns) {
    std::unordered_map<std::string_view, size_t> groupOf;
    std::vector<size_t> group(loop.rows()), starts;
    std::string_view number;
    size_t g = 0;
    for (size_t r = 0; r < loop.rows(); ++r) {
        const std::string_view n = First(loop, r, modelColumns);
        if (r == 0 || n != number) {
            g = groupOf.emplace(n, groupOf.size()).first->second;
            if (g == starts.size()) starts.push_back(0);
            number = n;
        }
        group[r] = g;
        ++starts[g];
    }
    size_t at = 0;
    for (size_t& s : starts) at += std::exchange(s, at);
    std::vector<size_t> order(loop.rows());
    for (size_t r = 0; r < loop.rows(); ++r) order[starts[group[r]]++] = r;
    AtomSiteLoop grouped(loop.tags());
    for (size_t r : order) grouped.addRowOf(loop, r);
    return grouped;
}

// Whether the rows come model after model (a model's rows together).
bool InModelOrder(const AtomSiteLoop& loop, const std::vector<int>& modelColumns) {
    std::unordered_set<std::string_view> models;
    for (size_t r = 0; r < loop.rows(); ++r)
        if ((r == 0 || First(loop, r, modelColumns) != First(loop, r - 1, modelColumns)) &&
            !models.insert(First(loop, r, modelColumns)).second)
            return false;
    return true;
}

void SayRowsGrouped(const char* caller) {
    std::printf("\n      %s the rows of the atom-site loop do not come model after model: they are grouped by model "
                "number\n",
                caller);
}

// The end of every read: the working slot, the sequence and the chain flags.
void EndCoordinateRead(const char* caller, int models, int records, const char* lead) {
    AfterCoordinateRead();
    HaveSequence = 1;
    const ModelRecord& last = MODELS[total_models];
    std::printf("%s   %4d models, each has %2d chains, %4d residues, %7d atoms, %7d total atom records \n", lead,
                models, last.nchains, last.nres, last.natoms, records);
    Nchains = last.nchains;
    numero_de_residuos = last.nres;
    if (last.nchains == 1 || IsTrueDimer(1) < 0) {
        Xmer = 0;
        IsMonomer = 1;
    } else {
        Xmer = 1;
        IsMonomer = 0;
    }
    Cyclic = IsCyclic(MODELS[key_model]) ? 1 : 0;  // the models', so a linear chain clears it
    if (Cyclic) std::printf("     %s ** Cyclic peptide detected ** ", caller);
    const std::string building = std::string("     ") + caller + " building NEF sequence records";
    const std::string built = std::string("     ") + caller + " sequence records already built";
    SequenceRowsAfterRead(building.c_str(), built.c_str());
}

// The bonds an mmCIF file names in its _struct_conn rows, given as a loop
// or as the items of one row: covalent bonds, disulfides and a metal's
// ligands; hydrogen bonds, salt bridges and mismatched base pairs are no
// covalent bonds, and a bond to an atom of a symmetry mate is no bond of
// the model.
class StructConnRows {
public:
    // Takes the event when it is of _struct_conn.
    void take(const StarScanner& scan, StarEvent e) {
        if (e == StarEvent::LoopBegin) {
            inLoop_ = ofStructConn(scan.Tags()[0].text);
            if (inLoop_)
                for (const StarToken& t : scan.Tags()) tags_.emplace_back(itemOf(t.text));
        } else if (e == StarEvent::LoopRow && inLoop_) {
            rows_.emplace_back();
            for (const StarToken& v : scan.Row()) rows_.back().emplace_back(v.IsNull() ? "" : std::string(v.text));
        } else if (e == StarEvent::LoopEnd) {
            inLoop_ = false;
        } else if (e == StarEvent::Item && ofStructConn(scan.Tag().text)) {
            if (rows_.empty()) rows_.emplace_back();
            tags_.emplace_back(itemOf(scan.Tag().text));
            rows_[0].emplace_back(scan.Value().IsNull() ? "" : std::string(scan.Value().text));
        }
    }
    // The bonds, their atoms named in the numbering the models were read by.
    std::vector<NamedBond> bonds(bool byAuthor) const {
        std::vector<NamedBond> found;
        for (const std::vector<std::string>& row : rows_) {
            const std::string type = Lowered(value(row, "conn_type_id"));
            const bool covalent = type.rfind("covale", 0) == 0 || type == "disulf" || type == "metalc" ||
                                  type == "modres";
            const std::string sym1 = value(row, "ptnr1_symmetry"), sym2 = value(row, "ptnr2_symmetry");
            if (!covalent || (!sym1.empty() && !sym2.empty() && sym1 != sym2)) continue;
            NamedBond bond;
            if (end(row, "1", byAuthor, bond.ends[0]) && end(row, "2", byAuthor, bond.ends[1]))
                found.push_back(std::move(bond));
        }
        return found;
    }

private:
    static bool ofStructConn(std::string_view tag) {
        return strcasecmp(std::string(StarCategory(tag)).c_str(), "_struct_conn") == 0;
    }
    static std::string itemOf(std::string_view tag) { return Lowered(tag.substr(tag.find('.') + 1)); }
    static std::string Lowered(std::string_view text) {
        std::string s(text);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    std::string value(const std::vector<std::string>& row, const std::string& item) const {
        for (size_t c = 0; c < tags_.size() && c < row.size(); ++c)
            if (tags_[c] == Lowered(item)) return row[c];
        return {};
    }
    // Partner p's atom; false when the row does not name it whole.
    bool end(const std::vector<std::string>& row, const std::string& p, bool byAuthor, NamedBondEnd& e) const {
        const std::string chain = value(row, byAuthor ? "ptnr" + p + "_auth_asym_id" : "ptnr" + p + "_label_asym_id");
        const std::string number = value(row, byAuthor ? "ptnr" + p + "_auth_seq_id" : "ptnr" + p + "_label_seq_id");
        char* stop = nullptr;
        const long n = std::strtol(number.c_str(), &stop, 10);
        if (number.empty() || *stop != '\0') return false;
        const char letter = chain.empty() ? 'A' : ChainHeldFor(chain);  // a row without a chain is read into A
        static_cast<ResidueKey&>(
            e) = MakeResidueKey(static_cast<int>(n), letter,
                                byAuthor ? InsertionCodeIn(value(row, "pdbx_ptnr" + p + "_PDB_ins_code")) : ' ');
        e.atom = value(row, "ptnr" + p + "_label_atom_id").substr(0, 4);  // as the atom-site reader keeps names
        return e.chainLetter() != ' ' && !e.atom.empty();
    }

    std::vector<std::string> tags_;
    std::vector<std::vector<std::string>> rows_;
    bool inLoop_ = false;
};

// Reads the rows of an atom-site loop from the scanner into `rows`, each
// model built once the next model's first row comes, so that the rows of
// one model are held at a time. Rows that come back to a model built are
// held whole from then on (`grouping`), with those of the models built
// made again from them, to be grouped by model number once the loop ends.
// `e` the event that ended the rows; false when a model was refused.
bool StreamRows(StarScanner& scan, AtomSiteLoop& rows, ModelsOfLoop& models, bool& grouping, StarEvent& e) {
    while ((e = scan.Next()) == StarEvent::LoopRow) {
        rows.addRow(scan.Row());
        const size_t last = rows.rows() - 1;
        if (grouping || !models.beginsModel(rows, last)) continue;
        if (models.builtAlready(rows, last)) {
            AtomSiteLoop held(rows.tags());
            models.rowsBuiltInto(held);
            for (size_t r = 0; r < rows.rows(); ++r) held.addRowOf(rows, r);
            models.giveBack();
            rows = std::move(held);
            grouping = true;
            continue;
        }
        if (!models.build(rows, 0, last)) return false;
        rows.keepLastRow();
    }
    return true;
}

// A read undone whole, as a PDB file cut short is: the models held before
// given back, the command failed.
void Undo(ModelsOfLoop& models, const std::string& why) {
    models.giveBack();
    std::printf("\n Quillon>  ** %s: nothing read, the models held stay as they were", why.c_str());
    MarkCommandFailed();
}

// Whether one of the first 101 lines marks the text as mmCIF.
bool LooksLikeMmcif(std::string_view text) {
    size_t at = 0;
    std::string_view read;
    for (int line = 0; line < 101 && NextTextLine(text, at, read);) {
        // Empty lines do not count: those of a file of several passed over.
        if (read.empty()) continue;
        ++line;
        std::string l(read);
        if (l.find("data_") != std::string::npos) return true;
        for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (l.find("_entry.id") != std::string::npos || l.find("_database_") != std::string::npos) return true;
    }
    return false;
}

// A file cut inside its last model (a copy that stopped short) leaves that
// model with fewer atoms than the first; the models are kept as read.
void WarnIfLastModelCut(int firstModel) {
    const ModelRecord& first = MODELS[firstModel];
    const ModelRecord& last = MODELS[total_models];
    if (total_models <= firstModel || last.natoms >= first.natoms) return;
    std::printf("\n Quillon>  ** Warning: the last model of the mmCIF file, %s, is incomplete: %d atoms against %d in "
                "the first model, and the file ends inside it\n",
                ModelName(total_models).c_str(), last.natoms, first.natoms);
}

// Ends an mmCIF read whose models are built: the summary, the working slot,
// the sequence and the chain flags; false when it made no model.
bool parseCIF(ModelsOfLoop& models, const std::vector<NamedBond>& bonds) {
    if (!models.finish()) return false;
    HoldFileBonds(bonds, total_models - models.models() + 1, total_models);
    models.keep();
    EndCoordinateRead("parseCIF(),", models.models(), models.records(), "\n");
    return true;
}

}  // namespace

bool parse_starCRD(const AtomSiteLoop& loop) {
    const ChainCodesOfRead read;
    ModelsOfLoop models(loop.tags(), Dialect::NmrStar, "parse_starCRD(),");
    std::optional<AtomSiteLoop> grouped;
    if (!InModelOrder(loop, models.modelColumns())) {
        SayRowsGrouped("parse_starCRD(),");
        grouped = GroupedByModel(loop, models.modelColumns());
    }
    const AtomSiteLoop& rows = grouped ? *grouped : loop;
    if (!models.build(rows, 0, rows.rows()) || !models.finish()) return false;
    models.keep();
    EndCoordinateRead("parse_starCRD(),", models.models(), models.records(), "");
    return true;
}

int ciflin(char* buffer, int size, std::FILE* stream) { return starlin(buffer, size, stream); }

void scanCIF(std::FILE* stream, const char* /*what*/, const char* /*mode*/) {
    const ChainCodesOfRead read;
    const FileStamp opened = StampOf(fileno(stream));
    std::string head, text;
    bool whole = ReadStarHead(stream, head);
    // Deposited files come in UTF-16 too (with its byte-order mark): such a
    // text is decoded whole first, so that its line ends are found.
    if (head.compare(0, 2, "\xFF\xFE") == 0 || head.compare(0, 2, "\xFE\xFF") == 0) {
        text = std::move(head);
        whole = AppendStarText(stream, text) && whole;
        DecodeUtf16(text);
    }
    // Of a file of several joined only the mmCIF files are read, and the
    // models take the name of the one read.
    JoinedText taken;
    std::function<void(std::string&)> readRest;
    if (text.empty()) readRest = [stream, &whole](std::string& all) { whole = AppendStarText(stream, all) && whole; };
    switch (ShareOfJoinedHead(text.empty() ? head : text, readRest,
                              {{FileKind::Mmcif}, "mmCIF data", "\n Quillon> ", false}, NoF_crd, taken)) {
        case JoinedShare::Refused: return;
        case JoinedShare::All:
        case JoinedShare::Some:
            text = std::move(taken.text);
            NoF_crd = NameOfRead(taken, NoF_crd);
            break;
        case JoinedShare::NotJoined: break;
    }
    const std::string_view start = text.empty() ? std::string_view(head) : std::string_view(text);
    if (RefusedAsOtherKind(KindOfFileHead(start), {FileKind::Mmcif}, "\n Quillon> ", NoF_crd)) return;
    if (!LooksLikeMmcif(start)) {
        std::printf("\n Quillon>  ** File looks like no mmCIF file, returning");
        MarkCommandFailed();
        return;
    }
    const std::unique_ptr<StarScanner> scan = text.empty() ? std::make_unique<StarScanner>(stream, std::move(head))
                                                           : std::make_unique<StarScanner>(text);
    // Its text would be pieces of two files.
    auto changed = [&]() {
        if (!ChangedSince(fileno(stream), opened)) return false;
        std::printf("\n Quillon>  ** The mmCIF file changed while it was read: nothing read, the models held stay "
                    "as they were");
        MarkCommandFailed();
        return true;
    };
    auto sayIfCut = [&]() {
        if (!whole || !scan->ReadWhole())
            std::printf("      mmCIF scanner: the file could not be read to its end; what was read is taken\n");
    };
    StructConnRows connections;
    for (StarEvent e; (e = scan->Next()) != StarEvent::End;) {
        connections.take(*scan, e);
        if (e != StarEvent::LoopBegin ||
            strcasecmp(std::string(StarCategory(scan->Tags()[0].text)).c_str(), "_atom_site") != 0)
            continue;
        std::printf("\n ---- Coordinates data extraction mmCIF ---- ");
        for (const StarToken& tag : scan->Tags()) {
            const std::string word(tag.text);
            if (!IsBMRBkeyword(word.c_str()))
                std::printf("      mmCIF scanner: '%s'  word not recognized for ATOM rec line %6d \n", word.c_str(),
                            tag.line);
        }
        AtomSiteLoop rows(scan->Tags());
        auto models = std::make_unique<ModelsOfLoop>(rows.tags(), Dialect::Mmcif, "parseCIF(),");
        const int firstModel = total_models + 1;
        bool grouping = false;
        if (!StreamRows(*scan, rows, *models, grouping, e)) return;
        // A row left short (the file ends inside it, or a value is missing
        // and every row after it is shifted) or a value broken (the file ends
        // inside its quotes): nothing is read, as of a PDB file cut inside a
        // line.
        if (e == StarEvent::Problem)
            return Undo(*models,
                        Formatted(scan->ShortLoopEnd() > 0
                                      ? "The atom-site loop of the mmCIF file is cut inside a row (line %d: %s)"
                                      : "The atom-site loop of the mmCIF file is broken (line %d: %s)",
                                  scan->Line(), scan->Message().c_str()));
        // Nothing after the loop: the file ends inside it.
        StarEvent after = scan->Next();
        const bool endsInLoop = after == StarEvent::End;
        // The bonds a file names after its atoms.
        for (; after != StarEvent::End; after = scan->Next()) connections.take(*scan, after);
        if (!whole || !scan->ReadWhole()) return Undo(*models, "The mmCIF file could not be read to its end");
        if (grouping) {
            SayRowsGrouped("parseCIF(),");
            rows = GroupedByModel(rows, models->modelColumns());
            models = std::make_unique<ModelsOfLoop>(rows.tags(), Dialect::Mmcif, "parseCIF(),");
        }
        if (!models->build(rows, 0, rows.rows())) return;
        if (changed()) {
            models->giveBack();
            return;
        }
        if (parseCIF(*models, connections.bonds(models->byAuthor())) && endsInLoop) WarnIfLastModelCut(firstModel);
        return;
    }
    sayIfCut();
    if (changed()) return;
    std::printf("\n Quillon>  ** No atom-site loop in the mmCIF file, nothing read");
    MarkCommandFailed();
}

}  // namespace quillon
