// help (also ?), menu and author: topics of the help file Orvel_QUILLON.hlp,
// looked for in the current directory and then in the OrvelPATH directory.
#pragma once
#include <string>

namespace quillon {

void HelpCommand(int token);
void MenuCommand(int token);
void AuthorCommand(int token);

// Prints the help topic named by up to a few words (empty: the text before
// the first topic). False when there is no help file or no such topic.
bool PrintHelpTopic(const std::string& topic);
// Forgets the help file and its index (tests only).
void ForgetHelpFileForTests();

}  // namespace quillon
