#include "interpreter/command_table.h"

#include <cstdio>
#include <iterator>

#include "core/state.h"
#include "interpreter/cmd_analysis.h"
#include "interpreter/cmd_check_delete.h"
#include "interpreter/cmd_fit.h"
#include "interpreter/cmd_fix.h"
#include "interpreter/cmd_help.h"
#include "interpreter/cmd_missing.h"
#include "interpreter/cmd_noes.h"
#include "interpreter/cmd_quit.h"
#include "interpreter/cmd_read_write.h"
#include "interpreter/cmd_restore.h"
#include "interpreter/cmd_see.h"
#include "interpreter/cmd_set.h"
#include "interpreter/options.h"

namespace quillon {

namespace {

// One line per command token; synonyms share the line of their token.
const CommandEntry kCommands[] = {
    // session
    {0, ExitCommand, "quit"},
    // model and coordinate commands
    {1, CommandNotAvailable, "version"},
    {2, CommandNotAvailable, "center"},
    {3, CommandNotAvailable, "debug"},
    {7, CommandNotAvailable, "align"},
    {8, CommandNotAvailable, "copy"},
    {15, CommandNotAvailable, "translate"},
    {16, CommandNotAvailable, "detranslate"},
    {17, CommandNotAvailable, "chain"},
    {19, CommandNotAvailable, "energy"},
    {20, CommandNotAvailable, "class"},
    {22, CommandNotAvailable, "average"},
    {25, CommandNotAvailable, "which"},
    {26, CommandNotAvailable, "what"},
    {27, MissingCommand, "missing"},
    {28, FitCommand, "fitt"},
    {29, DeleteCommand, "delete"},
    {30, CommandNotAvailable, "rmsd"},
    {34, CommandNotAvailable, "history"},
    {36, CommandNotAvailable, "info"},
    {42, CommandNotAvailable, "choose"},
    {44, CheckCommand, "check"},
    {45, CommandNotAvailable, "initial"},
    {46, CommandNotAvailable, "move"},
    {74, AuthorCommand, "author"},
    {76, CommandNotAvailable, "random"},
    {78, CommandNotAvailable, "rotate"},
    // analysis commands
    {4, CommandNotAvailable, "congen"},
    {31, AnalysisCommand, "analysis"},
    {32, CommandNotAvailable, "kabsch"},
    {33, OrderCommand, "order"},
    {35, CommandNotAvailable, "ramachandran"},
    {37, CommandNotAvailable, "hbond"},
    {39, CommandNotAvailable, "contacts"},
    {40, CommandNotAvailable, "close"},
    {41, CommandNotAvailable, "relax"},
    {43, CommandNotAvailable, "hyper"},
    {67, DihedralCommand, "dihedral"},
    {93, CommandNotAvailable, "scale"},
    {671, DihedralCommand, "phi"},
    // restraint-list commands
    {5, ResetCommand, "reset"},
    {6, RestoreCommand, "restore"},
    {10, ClearCommand, "clear"},
    {73, NoesCommand, "distances"},
    {103, NoesCommand, "noes"},
    {1031, NoesCommand, "constraints"},
    // listings
    {9, SeeCommand, "show"},
    {18, SeeCommand, "see"},
    {1002, SeeCommand, "list"},
    // evaluate and expected NOEs
    {11, CommandNotAvailable, "evaluate"},
    {993, CommandNotAvailable, "expect"},
    // settings and help
    {12, SetCommand, "set"},
    {21, HelpCommand, "help"},
    {62, MenuCommand, "menu"},
    // read and write
    {100, ReadCommand, "read"},
    {1001, ReadCommand, "load"},
    {101, CoordinatesCommand, "coordinates"},
    {200, WriteCommand, "write"},
    {201, WriteCommand, "simulate"},
    {2001, WriteCommand, "save"},
    {2002, WriteCommand, "dump"},
    {693, CommandNotAvailable, "parse"},
    // restraint lists, shifts and names
    {69, CommandNotAvailable, "rdc"},
    {79, CommandNotAvailable, "shifts"},
    {107, CommandNotAvailable, "homa"},
    {300, CommandNotAvailable, "get"},
    {301, CommandNotAvailable, "cambia"},
    {307, CommandNotAvailable, "aco"},
    {309, CommandNotAvailable, "to"},
    {311, FixCommand, "fix"},
    {500, CommandNotAvailable, "renumber"},
    {501, CommandNotAvailable, "represent"},
    {643, CommandNotAvailable, "rotamer"},
    {897, CommandNotAvailable, "swap"},
    {1003, CommandNotAvailable, "split"},
    // selection, core and domains
    {303, CommandNotAvailable, "select"},
    {997, CommandNotAvailable, "core"},
    {998, CommandNotAvailable, "verboseyn"},
    {9971, CommandNotAvailable, "expand"},
};

}  // namespace

const CommandEntry* CommandTableBegin() { return std::begin(kCommands); }
const CommandEntry* CommandTableEnd() { return std::end(kCommands); }

const CommandEntry* FindCommand(int token) {
    for (const CommandEntry& entry : kCommands)
        if (entry.token == token) return &entry;
    return nullptr;
}

void CommandNotAvailable(int token) {
    const CommandEntry* entry = FindCommand(token);
    NoteInHistory(" %s (not available)", entry ? entry->topic : "");
    std::printf("Quillon> the `%s' command is not available yet in this version\n", entry ? entry->topic : Cmnd.c_str());
}

}  // namespace quillon
