#include "interpreter/command_table.h"

#include <cstdio>
#include <iterator>

#include "model/state.h"
#include "core/tokens.h"
#include "interpreter/cmd_align.h"
#include "interpreter/cmd_analysis.h"
#include "interpreter/cmd_check_delete.h"
#include "interpreter/cmd_contacts.h"
#include "interpreter/cmd_evaluate.h"
#include "interpreter/cmd_expect.h"
#include "interpreter/cmd_fit.h"
#include "interpreter/cmd_fix.h"
#include "interpreter/cmd_help.h"
#include "interpreter/cmd_homology.h"
#include "interpreter/cmd_lists.h"
#include "interpreter/cmd_missing.h"
#include "interpreter/cmd_models.h"
#include "interpreter/cmd_names.h"
#include "interpreter/cmd_nef_star.h"
#include "interpreter/cmd_noes.h"
#include "interpreter/cmd_quit.h"
#include "interpreter/cmd_read_write.h"
#include "interpreter/cmd_restore.h"
#include "interpreter/cmd_see.h"
#include "interpreter/cmd_select.h"
#include "interpreter/cmd_set.h"
#include "interpreter/format_switch.h"
#include "interpreter/options.h"

namespace quillon {

namespace {

// One line per command token; synonyms share the line of their token.
const CommandEntry kCommands[] = {
    // session
    {TOKEN_QUIT, ExitCommand, "quit"},
    // model and coordinate commands
    {TOKEN_VERSION, VersionCommand, "version"},
    {TOKEN_CENTER, CenterCommand, "center"},
    {TOKEN_DEBUG, DebugCommand, "debug"},
    {TOKEN_ALIGN, AlignCommand, "align"},
    {TOKEN_COPY, CopyCommand, "copy"},
    {TOKEN_TRANSLATE, TranslateCommand, "translate"},
    {TOKEN_DETRANSLATE, DetranslateCommand, "detranslate"},
    {TOKEN_CHAIN, ChainCommand, "chain"},
    {TOKEN_ENERGY, EnergyCommand, "energy"},
    {TOKEN_CLASS, ClassCommand, "class"},
    {TOKEN_AVERAGE, AverageCommand, "average"},
    {TOKEN_WHICH, WhichCommand, "which"},
    {TOKEN_WHAT, WhichCommand, "what"},
    {TOKEN_MISSING, MissingCommand, "missing"},
    {TOKEN_FITT, FitCommand, "fitt"},
    {TOKEN_DELETE, DeleteCommand, "delete"},
    {TOKEN_RMSD, RmsdCommand, "rmsd"},
    {TOKEN_HISTORY, HistoryCommand, "history"},
    {TOKEN_INFO, InfoCommand, "info"},
    {TOKEN_CHOOSE, ChooseCommand, "choose"},
    {TOKEN_CHECK, CheckCommand, "check"},
    {TOKEN_INITIAL, InitialCommand, "initial"},
    {TOKEN_MOVE, MoveCommand, "move"},
    {TOKEN_AUTHOR, AuthorCommand, "author"},
    {TOKEN_RANDOM, RandomCommand, "random"},
    {TOKEN_ROTATE, RotateCommand, "rotate"},
    // analysis commands
    {TOKEN_CONGEN, CongenCommand, "congen"},
    {TOKEN_ANALYSIS, AnalysisCommand, "analysis"},
    {TOKEN_KABSCH, KabschCommand, "kabsch"},
    {TOKEN_ORDER, OrderCommand, "order"},
    {TOKEN_RAMACHANDRAN, RamachandranCommand, "ramachandran"},
    {TOKEN_HBOND, HbondCommand, "hbond"},
    {TOKEN_CONTACTS, ContactsCommand, "contacts"},
    {TOKEN_CLOSE, CloseCommand, "close"},
    {TOKEN_RELAX, RelaxCommand, "relax"},
    {TOKEN_HYPER, HyperCommand, "hyper"},
    {TOKEN_DIHEDRAL, DihedralCommand, "dihedral"},
    {TOKEN_SCALE, ScaleCommand, "scale"},
    {TOKEN_PHI, DihedralCommand, "phi"},
    // restraint-list commands
    {TOKEN_RESET, ResetCommand, "reset"},
    {TOKEN_RESTORE, RestoreCommand, "restore"},
    {TOKEN_CLEAR, ClearCommand, "clear"},
    {TOKEN_DISTANCES, NoesCommand, "distances"},
    {TOKEN_NOES, NoesCommand, "noes"},
    {TOKEN_CONSTRAINTS, NoesCommand, "constraints"},
    // listings
    {TOKEN_SHOW, SeeCommand, "show"},
    {TOKEN_SEE, SeeCommand, "see"},
    {TOKEN_LIST, SeeCommand, "list"},
    // evaluate and expected NOEs
    {TOKEN_EVALUATE, EvaluateCommand, "evaluate"},
    {TOKEN_EXPECT, ExpectCommand, "expect"},
    // settings and help
    {TOKEN_SET, SetCommand, "set"},
    {TOKEN_HELP, HelpCommand, "help"},
    {TOKEN_MENU, MenuCommand, "menu"},
    // read and write
    {TOKEN_READ, ReadCommand, "read"},
    {TOKEN_LOAD, ReadCommand, "load"},
    {TOKEN_COORDINATES, CoordinatesCommand, "coordinates"},
    {TOKEN_WRITE, WriteCommand, "write"},
    {TOKEN_SIMULATE, WriteCommand, "simulate"},
    {TOKEN_SAVE, WriteCommand, "save"},
    {TOKEN_DUMP, WriteCommand, "dump"},
    {TOKEN_PARSE, ParseCommand, "parse"},
    // restraint lists, shifts and names
    {TOKEN_RDC, RdcCommand, "rdc"},
    {TOKEN_SHIFTS, ShiftsCommand, "shifts"},
    {TOKEN_HOMA, HomaCommand, "homa"},
    {TOKEN_GET, GetCommand, "get"},
    {TOKEN_CAMBIA, CambiaCommand, "cambia"},
    {TOKEN_ACO, AcoCommand, "aco"},
    {TOKEN_TO, ToCommand, "to"},
    {TOKEN_FIX, FixCommand, "fix"},
    {TOKEN_RENUMBER, RenumberCommand, "renumber"},
    {TOKEN_REPRESENT, RepresentCommand, "represent"},
    {TOKEN_ROTAMER, RotamerCommand, "rotamer"},
    {TOKEN_SWAP, SwapCommand, "swap"},
    {TOKEN_SPLIT, SplitCommand, "split"},
    // selection, core and domains
    {TOKEN_SELECT, SelectCommand, "select"},
    {TOKEN_CORE, CoreCommand, "core"},
    {TOKEN_VERBOSEYN, VerboseCommand, "verboseyn"},
    {TOKEN_EXPAND, ExpandCommand, "expand"},
};

}  // namespace

const CommandEntry* CommandTableBegin() { return std::begin(kCommands); }
const CommandEntry* CommandTableEnd() { return std::end(kCommands); }

const CommandEntry* FindCommand(int token) {
    for (const CommandEntry& entry : kCommands)
        if (entry.token == token) return &entry;
    return nullptr;
}

}  // namespace quillon
