/*
 * Maps each command token to the handler that runs it, the help topic that also names it in
 * messages, and the words it may take after its own. Several tokens share one handler: which and
 * what both run WhichCommand, distances, noes and constraints all run NoesCommand, and show, see
 * and list all run SeeCommand. The handler type takes the token, so a shared handler can be told
 * which word chose it. Rows with kFormsCheck leave the count of words to the handler. Other rows
 * give the most words and the text shown when a word past them is refused. The rows live in one
 * static array, so pointers into it stay valid for the whole run.
 */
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
    {TOKEN_QUIT, ExitCommand, "quit", {0, "none"}},
    // model and coordinate commands
    {TOKEN_VERSION, VersionCommand, "version", {0, "none"}},
    {TOKEN_CENTER, CenterCommand, "center", {0, "none"}},
    {TOKEN_DEBUG, DebugCommand, "debug", {1, "LEVEL"}},
    {TOKEN_ALIGN, AlignCommand, "align", {3, "A B [GAP]"}},
    {TOKEN_COPY, CopyCommand, "copy", {2, "A B"}},
    {TOKEN_TRANSLATE, TranslateCommand, "translate", {3, "[X Y Z]"}},
    {TOKEN_DETRANSLATE, DetranslateCommand, "detranslate", {0, "none"}},
    {TOKEN_CHAIN, ChainCommand, "chain", {1, "ID or blank"}},
    {TOKEN_ENERGY, EnergyCommand, "energy", {0, "none"}},
    {TOKEN_CLASS, ClassCommand, "class", {1, "energy or rmsd"}},
    {TOKEN_AVERAGE, AverageCommand, "average", {1, "backbone, heavy or all"}},
    {TOKEN_WHICH, WhichCommand, "which", {0, "none"}},
    {TOKEN_WHAT, WhichCommand, "what", {0, "none"}},
    {TOKEN_MISSING, MissingCommand, "missing", {1, "a model number or all"}},
    {TOKEN_FITT, FitCommand, "fitt", {kFormsCheck, ""}},
    {TOKEN_DELETE, DeleteCommand, "delete", {2, "N [M], or bad|good [WHAT]"}},
    {TOKEN_RMSD, RmsdCommand, "rmsd", {kFormsCheck, ""}},
    {TOKEN_HISTORY, HistoryCommand, "history", {0, "none"}},
    {TOKEN_INFO, InfoCommand, "info", {1, "a model number or average"}},
    {TOKEN_CHOOSE, ChooseCommand, "choose", {1, "a model number or average"}},
    {TOKEN_CHECK, CheckCommand, "check", {0, "none"}},
    {TOKEN_INITIAL, InitialCommand, "initial", {1, "all or a model number"}},
    {TOKEN_MOVE, MoveCommand, "move", {2, "A B"}},
    {TOKEN_AUTHOR, AuthorCommand, "author", {0, "none"}},
    {TOKEN_RANDOM, RandomCommand, "random", {2, "mode [SEED]"}},
    {TOKEN_ROTATE, RotateCommand, "rotate", {kFormsCheck, ""}},
    // analysis commands
    {TOKEN_CONGEN, CongenCommand, "congen", {0, "none"}},
    {TOKEN_ANALYSIS, AnalysisCommand, "analysis", {0, "none"}},
    {TOKEN_KABSCH, KabschCommand, "kabsch", {1, "a model number, all or average"}},
    {TOKEN_ORDER, OrderCommand, "order", {1, "CUT"}},
    {TOKEN_RAMACHANDRAN, RamachandranCommand, "ramachandran", {0, "none"}},
    {TOKEN_HBOND, HbondCommand, "hbond", {kFormsCheck, ""}},
    {TOKEN_CONTACTS, ContactsCommand, "contacts", {1, "coordinates, constraints or expect"}},
    {TOKEN_CLOSE, CloseCommand, "close", {1, "a model number, all or average"}},
    {TOKEN_RELAX, RelaxCommand, "relax", {1, "a model number, all or average"}},
    {TOKEN_HYPER, HyperCommand, "hyper", {1, "a model number or average"}},
    {TOKEN_DIHEDRAL, DihedralCommand, "dihedral", {1, "a model number, all or average"}},
    {TOKEN_SCALE, ScaleCommand, "scale", {1, "rdc or sani"}},
    {TOKEN_PHI, DihedralCommand, "phi", {1, "a model number, all or average"}},
    // restraint-list commands
    {TOKEN_RESET, ResetCommand, "reset", {kFormsCheck, ""}},
    {TOKEN_RESTORE, RestoreCommand, "restore", {kFormsCheck, ""}},
    {TOKEN_CLEAR, ClearCommand, "clear", {kFormsCheck, ""}},
    {TOKEN_DISTANCES, NoesCommand, "distances", {kFormsCheck, ""}},
    {TOKEN_NOES, NoesCommand, "noes", {kFormsCheck, ""}},
    {TOKEN_CONSTRAINTS, NoesCommand, "constraints", {kFormsCheck, ""}},
    // listings
    {TOKEN_SHOW, SeeCommand, "show", {kFormsCheck, ""}},
    {TOKEN_SEE, SeeCommand, "see", {kFormsCheck, ""}},
    {TOKEN_LIST, SeeCommand, "list", {kFormsCheck, ""}},
    // evaluate and expected NOEs
    {TOKEN_EVALUATE, EvaluateCommand, "evaluate", {kFormsCheck, ""}},
    {TOKEN_EXPECT, ExpectCommand, "expect", {kFormsCheck, ""}},
    // settings and help
    {TOKEN_SET, SetCommand, "set", {kFormsCheck, ""}},
    {TOKEN_HELP, HelpCommand, "help", {kFormsCheck, ""}},
    {TOKEN_MENU, MenuCommand, "menu", {0, "none"}},
    // read and write
    {TOKEN_READ, ReadCommand, "read", {kFormsCheck, ""}},
    {TOKEN_LOAD, ReadCommand, "load", {kFormsCheck, ""}},
    {TOKEN_COORDINATES, CoordinatesCommand, "coordinates", {2, "to WORD"}},
    {TOKEN_WRITE, WriteCommand, "write", {kFormsCheck, ""}},
    {TOKEN_SIMULATE, WriteCommand, "simulate", {kFormsCheck, ""}},
    {TOKEN_SAVE, WriteCommand, "save", {kFormsCheck, ""}},
    {TOKEN_DUMP, WriteCommand, "dump", {kFormsCheck, ""}},
    {TOKEN_PARSE, ParseCommand, "parse", {4, "FORMAT FILE [WHAT] [NAMES]"}},
    // restraint lists, shifts and names
    {TOKEN_RDC, RdcCommand, "rdc", {kFormsCheck, ""}},
    {TOKEN_SHIFTS, ShiftsCommand, "shifts", {kFormsCheck, ""}},
    {TOKEN_HOMA, HomaCommand, "homa", {kFormsCheck, ""}},
    {TOKEN_GET, GetCommand, "get", {kFormsCheck, ""}},
    {TOKEN_CAMBIA, CambiaCommand, "cambia", {0, "none"}},
    {TOKEN_ACO, AcoCommand, "aco", {kFormsCheck, ""}},
    {TOKEN_TO, ToCommand, "to", {2, "WORD [OFFSET]"}},
    {TOKEN_FIX, FixCommand, "fix", {kFormsCheck, ""}},
    {TOKEN_RENUMBER, RenumberCommand, "renumber", {3, "WHAT [FIRST] [CHAIN]"}},
    {TOKEN_REPRESENT, RepresentCommand, "represent", {2, "[RESIDUES] [ATOMS]"}},
    {TOKEN_ROTAMER, RotamerCommand, "rotamer", {2, "[MODEL] [FILE]"}},
    {TOKEN_SWAP, SwapCommand, "swap", {1, "aro"}},
    {TOKEN_SPLIT, SplitCommand, "split", {1, "PREFIX"}},
    // selection, core and domains
    {TOKEN_SELECT, SelectCommand, "select", {kFormsCheck, ""}},
    {TOKEN_CORE, CoreCommand, "core", {kFormsCheck, ""}},
    {TOKEN_VERBOSEYN, VerboseCommand, "verboseyn", {1, "any one word (off)"}},
    {TOKEN_EXPAND, ExpandCommand, "expand", {kFormsCheck, ""}},
};

}  // namespace

// Together with CommandTableEnd this bounds the whole array; end points one past the last row. A
// walk between them meets the rows in the order written here, family by family, not sorted by
// token or by name.
const CommandEntry* CommandTableBegin() { return std::begin(kCommands); }
const CommandEntry* CommandTableEnd() { return std::end(kCommands); }

// A linear scan in table order that returns the first row whose token matches. For example,
// FindCommand(TOKEN_WHAT) yields the "what" row, whose handler is WhichCommand and whose word rule
// is {0, "none"}. If a token were listed twice, only its first row could ever be found.
const CommandEntry* FindCommand(int token) {
    // The loop binds each row by reference, so the pointer returned is into the static array
    // itself, not to a copy.
    for (const CommandEntry& entry : kCommands)
        if (entry.token == token) return &entry;
    // Reached for any token that has no row in the table; a caller must check for null before it
    // reads the handler, topic or word rule.
    return nullptr;
}

}  // namespace quillon
