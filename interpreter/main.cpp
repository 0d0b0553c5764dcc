#include "core/startup.h"
#include "interpreter/menu.h"

int main(int argc, char** argv) {
    quillon::StartUp(argc, argv);
    return quillon::menu();
}
