// Times `see violation noe ave` on a deposited ensemble and its restraints
// (NEF files, and NMR-STAR files read with `read star FILE noe`), read
// before the clock starts: every distance restraint held resolved into the
// atoms of every model, measured there (r^-6 average), its violations
// tallied and the report written. numpy measuring the same restraints over
// the same atom pairs, resolved beforehand (violations_peer.py, given the
// coordinates, the pairs and the bounds), gives the ratio; both count the
// violations at or above 0.3 A. With --peer-input the peer's input stays in
// DIR (with a file `shape`: models and atoms) for as_user.py.
//
//   nef_violations_bench [RUNS=5 [MODELS.cif|MODELS.pdb FILE.nef|FILE.str... [--peer-input DIR]]]
// Without files it uses 2L9R (20 models) and its NEF file of the shared data.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/violations.h"
#include "model/resolve.h"
#include "model/state.h"
#include "core/tokens.h"
#include "ensemble_bench.h"
#include "interpreter/cmd_read_write.h"
#include "interpreter/cmd_see.h"
#include "peer.h"
#include "restraints/classify.h"

using namespace quillon;

namespace {

template <typename T>
bool writeArray(const std::string& path, const std::vector<T>& values) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(values.data(), sizeof(T), values.size(), f) == values.size();
    return std::fclose(f) == 0 && written;
}

// What the peer measures, as files of the scratch folder: the coordinates
// of every model (float32, models x atoms x 3), the atom pairs of every
// active restraint resolved in model 1 (int32 row, atom, atom; 0-based) and
// the bounds of the rows (float32 lower, upper), and in `shape` the model
// and atom counts.
bool writePeerInput(const std::string& folder, int& models, int& atoms) {
    models = total_models;
    atoms = MODELS[1].natoms;
    std::vector<float> xyz, bounds;
    for (int m = 1; m <= models; ++m)
        for (int i = 1; i <= atoms; ++i)
            for (float c : MODELS[m].PDB[i].xyz) xyz.push_back(c);
    std::vector<int32_t> pairs;
    int32_t row = 0;
    for (size_t k = 1; k < NOE.size() && NOE[k].present; ++k) {
        NoeRecord& r = NOE[k];
        if (!r.active) continue;
        iatNoe(r, 1);
        for (const auto& p : RestraintPairs(r)) {
            const AtomDesc& g1 = r.atom1[p.first];
            const AtomDesc& g2 = r.atom2[p.second];
            for (int a = 1; a <= g1.iat[0]; ++a)
                for (int b = 1; b <= g2.iat[0]; ++b) pairs.insert(pairs.end(), {row, g1.iat[a] - 1, g2.iat[b] - 1});
        }
        bounds.insert(bounds.end(), {r.lower, r.upper});
        ++row;
    }
    const std::string shape = std::to_string(models) + " " + std::to_string(atoms) + "\n";
    return writeArray(folder + "/xyz.f32", xyz) && writeArray(folder + "/pairs.i32", pairs) &&
           writeArray(folder + "/bounds.f32", bounds) &&
           writeArray(folder + "/shape", std::vector<char>(shape.begin(), shape.end()));
}

// The read command of a restraint file: NMR-STAR files give their distance
// restraints, any other is read as NEF.
std::string restraintRead(const std::string& file) {
    const bool star = file.size() > 4 && file.compare(file.size() - 4, 4, ".str") == 0;
    return star ? "read star " + file + " noe" : "read nef " + file;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string peerInput;
    for (size_t k = 0; k + 1 < args.size(); ++k)
        if (args[k] == "--peer-input") {
            peerInput = std::filesystem::absolute(args[k + 1]);
            args.erase(args.begin() + static_cast<long>(k), args.begin() + static_cast<long>(k) + 2);
            break;
        }
    const int runs = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 5;
    std::vector<std::string> files(args.begin() + std::min<size_t>(args.size(), 1), args.end());
    if (files.size() < 2)
        files = {QUILLON_SHARED_DATA "/2l9r_casd/2l9r.cif", QUILLON_SHARED_DATA "/2l9r_casd/2l9r_docr.nef"};
    for (std::string& f : files) f = std::filesystem::absolute(f);
    const std::string& models = files[0];
    setenv("OrvelPATH", QUILLON_LIB_DIR, 0);
    ScratchFolder scratch;
    if (!scratch.ok()) return 1;
    StartQuietly();
    {
        Quiet q;
        const bool cif = models.size() > 4 && models.compare(models.size() - 4, 4, ".cif") == 0;
        Cmnd = (cif ? "read cif " : "read pdb ") + models;
        ReadCommand(100);
        for (size_t k = 1; k < files.size(); ++k) {
            Cmnd = restraintRead(files[k]);
            ReadCommand(100);
        }
    }
    if (total_models < 1 || noecount < 1) {
        std::fprintf(stderr, "nothing read from %s and its restraint files\n", models.c_str());
        return 1;
    }
    const std::vector<double> seconds = CpuSecondsOfRuns(runs, [] {
        Cmnd = "see violation noe ave";
        SeeCommand(TOKEN_SEE);
    });
    int above = 0;
    {
        Quiet q;
        const ViolationResults run = ComputeViolations(NOE, DistMethod::Average, 0.3f);
        for (int m = 1; m <= run.models; ++m) above += run.perModel[m].nAboveCutoff;
    }
    std::printf("%d models (%d atoms each), %d distance restraints; %d violations of 0.3 A or more\n", total_models,
                MODELS[1].natoms, noecount, above);
    PrintCpuTimes("see violation noe ave", seconds);
    int peerModels = 0, atoms = 0;
    const std::string folder = peerInput.empty() ? "." : peerInput;
    if (!writePeerInput(folder, peerModels, atoms)) return 1;
    if (!peerInput.empty()) return 0;
    const std::string peer = RunPeer("violations_peer.py",
                                     {std::to_string(peerModels), std::to_string(atoms), "0.3", std::to_string(runs)});
    int peerAbove = 0;
    double peerSeconds = 0;
    if (std::sscanf(peer.c_str(), "%lf %d", &peerSeconds, &peerAbove) == 2)
        PrintPeerRatio("numpy over the resolved pairs (" + std::to_string(peerAbove) + " violations of 0.3 A or more)",
                       peer, seconds);
    return 0;
}
