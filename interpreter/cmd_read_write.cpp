#include "interpreter/cmd_read_write.h"

#include <cstdio>
#include <strings.h>

#include "coords/pdb_reader.h"
#include "core/fileio.h"
#include "core/residues.h"
#include "core/state.h"
#include "core/words.h"
#include "interpreter/format_switch.h"
#include "interpreter/options.h"
#include "interpreter/read_driver.h"
#include "restraints/nef_blocks.h"

namespace quillon {

namespace {

enum : int {
    T_ALIGN = 7,
    T_PDB = 57,
    T_RDC = 69,
    T_SHIFTS = 79,
    T_COORDINATES = 101,
    T_SEQUENCE = 102,
    T_NOES = 103,
    T_UPL = 104,
    T_LOL = 105,
    T_JCOUP = 106,
    T_ACO = 307,
    T_BURIED = 644,
    T_CONSTRAINTS = 1031,
    T_NEF = 2016,
    T_MMCIF = 2018,
    T_STAR = 2019,
};

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void buildSequenceRows(const char* message) {
    std::printf("%s", message);
    BuildNEFseqrecords();
}

// Every model of a PDB file, appended to those held.
void readPdbFile() {
    std::string name = LineWord(Cmnd, 3);
    std::FILE* f = efopen(name, "r");
    if (!f) return;
    NoF_crd = NamFile = baseName(name);
    read_coords_pdb(f, "all");
    std::fclose(f);
    AllocateModels(0, AverageModel + 2);
    SetAminoCodes();
    do_copy_model(1, 0);
    if (HaveSequence && !NEFseqrecords) buildSequenceRows("Quillon> QuillonMenu(): building NEF sequence records");
}

// The kinds that the read driver reads, and what follows a coordinate read.
void readThroughDriver() {
    Option2 = LineWord(Cmnd, 3);
    Option3 = LineWord(Cmnd, 4);
    do_lower_case(Option2);
    if (strncasecmp(LineWord(Cmnd, 5).c_str(), "hom", 3) == 0) HomolConstraints = 1;
    reading(Option1, Option2, Option3);
    const bool coordinates = Option1.find("coo") != std::string::npos;
    if (HaveSequence && coordinates) {
        if (!NEFseqrecords) buildSequenceRows("Quillon>  QuillonMenu(): building NEF sequence records");
        else std::printf("Quillon>  QuillonMenu(): NEF sequence records already built");
    }
}

}  // namespace

void ReadCommand(int /*token*/) {
    InitializeOptions();
    Option1 = LineWord(Cmnd, 2);
    do_lower_case(Option1);
    NoteInHistory(" Read ");
    switch (GetToken(Option1)) {
        case T_COORDINATES:
        case T_NOES:
        case T_UPL:
        case T_LOL:
        case T_CONSTRAINTS: readThroughDriver(); break;
        case T_PDB: readPdbFile(); break;
        case T_SEQUENCE:
            Option3 = LineWord(Cmnd, 3);
            if (Option3.find("nef") != std::string::npos) FormatNotAvailableYet("reading NEF files");
            else reading(Option1, Option2, Option3);
            break;
        case T_RDC:
        case T_ACO:
            Option2 = LineWord(Cmnd, 3);
            Option3 = LineWord(Cmnd, 4);
            do_lower_case(Option2);
            reading(Option1, Option2, Option3);
            break;
        case T_JCOUP:
            Option2 = LineWord(Cmnd, 3);
            Option3 = LineWord(Cmnd, 4);
            reading(Option1, Option2, Option3);
            break;
        case T_SHIFTS: FormatNotAvailableYet("reading chemical-shift lists"); break;
        case T_STAR: FormatNotAvailableYet("reading NMR-STAR files"); break;
        case T_MMCIF: FormatNotAvailableYet("reading mmCIF files"); break;
        case T_NEF: FormatNotAvailableYet("reading NEF files"); break;
        case T_ALIGN: FormatNotAvailableYet("reading PIR alignments"); break;
        case T_BURIED: FormatNotAvailableYet("reading buried-residue lists"); break;
        default:
            InitializeOptions();
            reading(Option1, Option2, Option3);
            break;
    }
    if (DEBUG > 0) std::printf("\nQuillon> We are back at MAIN ... \n");
    std::fflush(stderr);
    std::fflush(stdout);
    std::printf("\n");
}

}  // namespace quillon
