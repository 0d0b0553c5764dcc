#include <csignal>

#include "model/startup.h"
#include "interpreter/menu.h"

int main(int argc, char** argv) {
    // A write past the file-size limit fails (and is reported as lost)
    // instead of ending the session.
    std::signal(SIGXFSZ, SIG_IGN);
    quillon::StartUp(argc, argv);
    quillon::EndProcess(quillon::menu());
}
