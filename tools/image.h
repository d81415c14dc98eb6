// An image in memory: 8 bits a channel, rows from the top.
#pragma once

#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 for RGB, 4 for RGBA
    std::vector<unsigned char> pixels;
};

struct Rgb {
    double r;
    double g;
    double b;
};
