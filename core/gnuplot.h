// Running gnuplot on a script the program wrote. User file names enter a
// script only as quoted gnuplot strings, and gnuplot is started without a
// shell, with the script name as its one argument.
#pragma once
#include <string>

namespace quillon {

// The name as a gnuplot string expression that gives it back exactly: its
// runs between quotes single-quoted, each quote as "'", joined by ".". False, and
// nothing in `quoted`, when the name holds control characters: such a name
// could end the string's line and is refused.
bool GnuplotQuoted(const std::string& name, std::string& quoted);

struct GnuplotRun {
    bool started = false;  // false: gnuplot could not be run (not installed)
    int status = -1;       // exit status when it ran to its end, -1 otherwise
    bool succeeded() const { return started && status == 0; }
};

// Runs `gnuplot script` with standard input from /dev/null, so that gnuplot
// never reads the program's own input, and waits for it.
GnuplotRun RunGnuplot(const std::string& script);

}  // namespace quillon
