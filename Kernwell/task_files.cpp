#include "Kernwell/task_files.h"

#include <cstdio>

#include "core/failure.h"

namespace quillon {

std::string DomainFileName(const std::string& base, unsigned domain) {
    return base + "_domain_" + std::to_string(domain) + ".pdb";
}

OwnedFile OpenTaskOutput(const std::string& name) {
    OwnedFile out = OpenOutput(name, OnExisting::Replace);
    if (!out) MarkCommandFailed();
    return out;
}

bool WriteModels(OwnedFile& out, const PdbList& models, const char* endLine) {
    std::string text;
    for (const Pdb* p : models) {
        if (!PdbText(*p, text)) return false;
        std::fputs(text.c_str(), out.get());
    }
    std::fputs(endLine, out.get());
    return true;
}

void FinishTaskOutput(OwnedFile& out) {
    // Each file is whole on its own: one that cannot be written takes no
    // other away.
    if (!CloseWritten(out, Keep::Now)) MarkCommandFailed();
}

}  // namespace quillon
