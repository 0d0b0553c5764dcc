// The command table: for each command token, the handler that runs it and
// the help topic that describes it.
//
// Wiring a command: write `void SomethingCommand(int token)` in the module of
// its family (interpreter/cmd_<family>.cpp with its header), and put its name
// on the command's line in command_table.cpp.
// A handler reads the line from Cmnd; ReadOptions() (options.h) splits words
// 2 to 6 into Option1..Option5, prompts.h asks for missing words, and
// NoteInHistory() writes the command's log line.
#pragma once
#include <cstddef>

namespace quillon {

using CommandHandler = void (*)(int token);

// The words a command takes after its own: at most `most` (kFormsCheck:
// its forms take different numbers of words, and the handler refuses a
// word past its form's), as `shown` tells them in a refusal. A word past
// the most is refused before the handler runs.
inline constexpr int kFormsCheck = -1;
struct CommandWords {
    int most;
    const char* shown;
};

struct CommandEntry {
    int token;
    CommandHandler handler;
    const char* topic;  // help topic, also the command's name in messages
    CommandWords words;
};

// The entry of a command token; null when the token is no command.
const CommandEntry* FindCommand(int token);
// Every entry, for walking the table.
const CommandEntry* CommandTableBegin();
const CommandEntry* CommandTableEnd();

}  // namespace quillon
