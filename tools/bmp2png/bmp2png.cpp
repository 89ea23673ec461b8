// Turns a BMP of the game's layout (top row first, premultiplied BGRA) into a standard PNG for viewing.
#include "base/files.h"
#include "graphics/bmp_file.h"
#include "graphics/png_file.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: bmp2png INPUT.bmp OUTPUT.png\n";
        return 2;
    }
    std::string bytes, problem;
    if (!ReadNamedFile(argv[1], bytes, problem)) {
        std::cerr << "bmp2png: " << problem << "\n";
        return 1;
    }
    std::unique_ptr<Surface> surface = DecodeBmp(bytes);
    if (!surface) {
        std::cerr << "bmp2png: " << argv[1] << ": not a 32-bit BMP of the game's layout\n";
        return 1;
    }
    if (!WriteNamedFile(argv[2], EncodePng(*surface), problem)) {
        std::cerr << "bmp2png: " << problem << "\n";
        return 1;
    }
    return 0;
}
