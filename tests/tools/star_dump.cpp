// Prints every event of the STAR scanner over a file, one line each, in the
// form of tests/support/star_events.h, for the cross-checks of tests/py.
//
//   star_dump FILE
#include <cstdio>
#include <string>

#include "star/star_scanner.h"
#include "support/star_events.h"

int main(int argc, char** argv) {
    using namespace quillon;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    std::string text;
    const bool read = in && ReadStarText(in, text);
    if (in) std::fclose(in);
    if (!read) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    StarScanner scan(text);
    for (StarEvent e; (e = scan.Next()) != StarEvent::End;)
        std::printf("%s\n", quillon_test::DescribeEvent(scan, e).c_str());
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
