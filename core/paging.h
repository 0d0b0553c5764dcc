// The pause of paged listings on the screen: after each page the listing
// asks a question, read and judged as every answer is (core/prompts.h); an
// answer beginning with q or e ends the listing, anything else shows the
// next page. No answer (the end of input, Ctrl-C or Ctrl-D) ends the
// listing and the command, failed, and so does a command line, which runs
// next. Only an interactive session pauses: in batch mode the next lines of
// a script are commands, never answers to a page. A command that writes a
// file and lists on the screen writes the file whole and closes it first:
// the pause stops the listing only, never the file, and no listing pauses
// while a file is open for writing (OutputFileOpen()).
#pragma once
#include <cstdio>

namespace quillon {

extern const char* const kPagePrompt;  // "\n   -- Type <return> or 'q' or 'e' <return> to quit -- "

// Page length of a screen listing: Rows less `reserved` lines when the
// program runs interactively and knows the terminal height; `fallback`
// otherwise, and also when the terminal is too small to leave one line.
int ScreenPageLength(int reserved, int fallback);

// Prints the prompt and reads the answer; true when the listing should stop.
// In batch mode, and while a file is open for writing, it does nothing and
// returns false.
bool PauseListing(const char* prompt = kPagePrompt);

// Counts the lines a listing prints and pauses after each full page. Only
// listings on standard output pause.
class Pager {
public:
    Pager(std::FILE* out, int pageLength, const char* prompt = kPagePrompt);
    // Call after each printed line (or record); false when the user asked to stop.
    bool LinePrinted();
    bool Stopped() const { return stopped_; }

private:
    bool pauses_;
    int pageLength_;
    int count_ = 0;
    bool stopped_ = false;
    const char* prompt_;
};

}  // namespace quillon
