// Draws the icon sheet and the streak sheet into the folder given on the
// command line, as icon_sheet.png and streak_sheet.png.
#include "png_writer.h"
#include "sheets.h"

#include <cstdio>
#include <string>

namespace {

bool Save(const Image& image, const std::string& path) {
    std::vector<unsigned char> bytes = EncodePng(image.width, image.height, image.channels, image.pixels);
    if (bytes.empty() || !WriteFileBytes(path, bytes)) {
        std::fprintf(stderr, "draw_sheets: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_sheets OUTPUT_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    bool saved = Save(DrawIconSheet(), folder + "/icon_sheet.png");
    saved = Save(DrawStreakSheet(), folder + "/streak_sheet.png") && saved;
    return saved ? 0 : 1;
}
