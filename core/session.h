// The session: whether it runs at a terminal or from a script, its debug and
// verbose levels, the command line being run with its words and the command
// history; and the hooks by which state that a module keeps for itself is
// forgotten on a reset. The utilities of this folder read no more of the
// program's state than this.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

extern unsigned char Interactive;
extern int DEBUG, VERBOSE;
extern int Rows, Cols;  // the terminal's size, 0 where unknown

// ---- the file locate_file opened last: the name given, its base name, the stream
extern std::string entrada, NamFile;
extern std::FILE* fpi;

// ---- interpreter buffers (the command line, its words, the command log)
extern std::string Cmnd, Option1, Option2, Option3, Option4, Option5, palabra;
extern std::vector<std::string> history;  // a line per command, made as written, up to MAXHISTORY
extern int count_history;

// Gives a global back the value it had when the scope began, however the
// scope ends (an early return included).
template <typename T>
class ScopedValue {
public:
    explicit ScopedValue(T& target) : target_(target), kept_(target) {}
    ScopedValue(T& target, T value) : target_(target), kept_(target) { target_ = value; }
    ~ScopedValue() { target_ = kept_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T kept_;
};

// State that a module keeps for itself registers, once while the program
// loads, how to forget it. FullReset: warnings already given and a reader's
// memory between files, forgotten by the full reset of the `initial`
// command as well; StartUpOnly: forgotten by the reset to start-up alone.
enum class ResetScope { FullReset, StartUpOnly };
struct ResetHook {
    ResetHook(ResetScope scope, void (*forget)());
};

// Runs the registered hooks: those of FullReset for the full reset, every
// one for the reset to start-up.
void RunResetHooks(bool fullReset);

}  // namespace quillon
