/*
 * Computes the dihedral angles of every model that holds atoms, then prints one model's header,
 * sequence and a residue-by-residue angle table. SetModelProperties makes the model key_model and
 * runs phi_psi_chi into a scratch file, returning 0 if that fails. Only after that does it fill
 * each model's DIH records through storeDihedrals. The table then reads those stored angles and
 * pauses at page ends.
 */
#include "structure/model_properties.h"

#include <cstdio>
#include <string>

#include "core/fileio.h"
#include "core/owned_file.h"
#include "core/paging.h"
#include "model/residues.h"
#include "model/models_held.h"
#include "model/state.h"
#include "structure/dihedrals.h"

namespace quillon {

namespace {

void storeDihedrals(int m) {
    ModelRecord& model = MODELS[m];
    // The loop stops at the first residue not marked present rather than skipping it, so later
    // residues keep their old angles.
    for (int r = 1; r <= model.nres && static_cast<size_t>(r) < model.DIH.size() && model.DIH[r].present; ++r) {
        DihedralRecord& res = model.DIH[r];
        const char* name = res.resName.c_str();
        res.omega = DihedralResModel(m, res.resOrder, "OMEGA", name);
        res.phi = DihedralResModel(m, res.resOrder, "PHI", name);
        res.psi = DihedralResModel(m, res.resOrder, "PSI", name);
        res.chi1 = DihedralResModel(m, res.resOrder, "CHI1", name);
        res.chi2 = DihedralResModel(m, res.resOrder, "CHI2", name);
        res.chi3 = DihedralResModel(m, res.resOrder, "CHI3", name);
        res.chi4 = DihedralResModel(m, res.resOrder, "CHI4", name);
        res.chi5 = DihedralResModel(m, res.resOrder, "CHI5", name);
    }
}

void printSequence(const std::string& sequence) {
    std::printf("   SetModelProperties(): Sequence ");
    // Position 0 of the sequence is not printed, and at most MAXSEQCODES letters are shown. There
    // is a blank after every 10 letters and a new prefixed line after every 50.
    for (size_t i = 1; i < sequence.size() && i <= static_cast<size_t>(MAXSEQCODES); ++i) {
        std::printf("%c", sequence[i]);
        if (i % 10 == 0) std::printf(" ");
        if (i % 50 == 0) std::printf("\n   SetModelProperties(): Sequence ");
    }
    std::printf("\n");
}

// phi, psi and omega ("  ---   " when undefined), then chi1 to chi5 (blank).
std::string anglesText(const DihedralRecord& r) {
    std::string text;
    auto add = [&text](float v, const char* undefined) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%8.2f", v);
        // Values of 999 or more mark an undefined angle. For example, a phi of 999.0 prints as "
        // ---   ", while an undefined chi prints as eight blanks, so the columns stay aligned.
        text += v >= 999.0f ? undefined : buf;
    };
    for (float v : {r.phi, r.psi, r.omega}) add(v, "  ---   ");
    for (float v : {r.chi1, r.chi2, r.chi3, r.chi4, r.chi5}) add(v, "        ");
    return text;
}

// Whether the listing stops after residue r: terminals page by their
// height, everything else (batch mode too) every 23 lines.
bool pageEndsAfter(int r) { return r % ScreenPageLength(r <= Rows ? 10 : 2, 23) == 0; }

}  // namespace

int SetModelProperties(int m) {
    // Model 0 through total_models is accepted, provided MODELS holds that slot.
    if (m < 0 || m > total_models || static_cast<size_t>(m) >= MODELS.size()) return 0;
    key_model = m;
    OwnedFile scratch = OpenOutput("DELETE.ME", OnExisting::Scratch);
    // Nothing has been printed yet if this returns 0.
    if (!scratch || !phi_psi_chi(scratch.get(), 0)) return 0;
    scratch.Close();
    // This covers every model with atoms, not only m.
    for (int k : ModelsWithAtoms()) storeDihedrals(k);

    const ModelRecord& model = MODELS[m];
    std::printf("   SetModelProperties(): MODEL number: %d, Family: %s \n", m, model.family.c_str());
    std::printf("   SetModelProperties(): MODEL Serial Number: %3d [orig: %3d], Model No.: %3d\n", model.serial,
                model.serialRead, NumberReadAs(m));
    std::printf("   SetModelProperties(): MODEL rmsd: %.2f \n", model.modelRmsd);
    std::printf("   SetModelProperties(): Number of residues: %4d, Number of atoms: %6d \n", model.nres, model.natoms);
    printSequence(model.sequence);
    std::printf("  > SetModelProperties: MDL CHA RES  SERNUM RESNUM #atoms   PHI     PSI     OMEGA\n");
    for (int r = 1; r <= model.nres && static_cast<size_t>(r) < model.DIH.size(); ++r) {
        const DihedralRecord& res = model.DIH[r];
        std::printf("  > SetModelProperties: %2d  %2s  %-4s %5d %6d %7d %s\n", m, res.chain.c_str(),
                    res.resName.c_str(), res.resOrder, res.resNum, res.natoms, anglesText(res).c_str());
        // A quit answer stops the listing, but the function still returns 1.
        if (pageEndsAfter(r) &&
            PauseListing("  --  SetModelProperties: press <return>, or 'q' (or 'e') <return> to quit -- "))
            break;
    }
    return 1;
}

}  // namespace quillon
