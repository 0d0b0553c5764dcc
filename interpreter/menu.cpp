#include "interpreter/menu.h"

namespace quillon {

int menu() { return 0; }

}  // namespace quillon
