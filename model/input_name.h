// The name a session's outputs and titles take after the file read.
#pragma once
#include <string>

namespace quillon {

// The last file a read opened (NamFile), else the coordinate file's name
// without its folder (read mmcif and read star set only that); empty
// before any read.
std::string NameOfInput();

}  // namespace quillon
