/*
 * Prepares the process once, then runs each fuzz input as a fresh session. StartOnce sets the
 * environment, moves into a new scratch directory and loads the libraries. It must run first,
 * because InputFile and the answers file are written relative to that directory. Both session
 * runners reset all state and take standard input from a file holding the given text.
 */
#include "fuzz_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/fileio.h"
#include "model/library.h"
#include "model/state.h"
#include "interpreter/menu.h"

namespace quillon_fuzz {

namespace {
std::string scratch;
void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
}  // namespace

const std::vector<std::string> kNextSteps = {
    "write upl cyana out.upl",
    "see violation noe viol.txt",
    "write coordinates pdb all out.pdb",
};

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    ::setenv("OrvelPATH", QUILLON_FUZZ_LIB_DIR, 1);
    // A read refused that leaves the session changed ends the target.
    ::setenv("QUILLON_CHECK_READS", "1", 1);
    char dir[] = "/tmp/quillon-fuzz-XXXXXX";
    // mkdtemp fills in the X's. Either failure aborts, since every later relative file name
    // depends on this directory.
    if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
    scratch = dir;
    std::atexit(removeScratch);
    // Only descriptor 1 is redirected, so messages on stderr still show.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
    quillon::Interactive = 0;
    quillon::LoadLibraries();
}

std::string InputFile(const uint8_t* data, size_t size, const char* name) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    // An empty input still leaves an empty file under the name.
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return name;
}

namespace {
// A fresh session whose standard input is the text.
void startSession(const std::string& input) {
    quillon::ResetAllStateForTests();
    quillon::Interactive = 0;
    // The temporary stream closes at the end of the statement, so the text is flushed before
    // freopen reads it.
    std::ofstream(".answers") << input;
    if (!std::freopen(".answers", "r", stdin)) std::abort();
}
}  // namespace

void RunScript(const std::string& script) {
    startSession(script);
    quillon::menu();
    std::fflush(stdout);
}

void RunSession(const std::vector<std::string>& commands, const std::string& answers) {
    startSession(answers);
    for (const std::string& line : commands) {
        quillon::Cmnd = line;
        quillon::DispatchCommand();
    }
    std::fflush(stdout);
}

}  // namespace quillon_fuzz
