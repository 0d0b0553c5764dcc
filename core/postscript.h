// PostScript pages: text made safe inside PostScript strings, the user a
// page is made for, and the prologue of procedures that a page copies from
// the library directory.
#pragma once
#include <cstdio>
#include <string>

#include "core/owned_file.h"

namespace quillon {

// The text with '\', '(' and ')' escaped, so that it can stand between the
// parentheses of a PostScript string whatever it holds.
std::string PostScriptText(const std::string& text);

// The user named in a page's header: the login name, else the value of USER,
// else "unknown" (batch runs have no login name).
std::string PostScriptUser();

// Copies a prologue's bytes to the page unchanged. A command opens its
// prologue (OpenLibraryFile) before it writes anything, so that a missing
// one ends the command with nothing written.
void CopyPrologue(OwnedFile& prologue, std::FILE* page);

}  // namespace quillon
