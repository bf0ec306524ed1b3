// Draws the program's icon at one size into a PNG file for installing:
//   lumetra-icon SIZE FILE
#include "window_icon.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fputs("usage: lumetra-icon SIZE FILE (SIZE 16 to 1024)\n", stderr);
        return 2;
    }
    if (!lumetra::DrawWindowIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "lumetra-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
