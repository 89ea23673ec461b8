// Turns a BMP of the game's layout (top row first, premultiplied BGRA) into a standard PNG for viewing.
#include "base/files.h"
#include "graphics/bmp_file.h"
#include "graphics/png_file.h"

#include <fstream>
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
    std::string png = EncodePng(*surface);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(png.data(), std::streamsize(png.size()));
    out.close();
    if (!out) {
        std::cerr << "bmp2png: " << argv[2] << ": cannot write the file\n";
        return 1;
    }
    return 0;
}
