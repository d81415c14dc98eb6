/*
 * Holds one 64-bit Mersenne Twister that SeedRandom reseeds and PickRandom draws from, evenly over
 * 0 to max inclusive.
 */
#include "random.h"

#include <cstdint>
#include <random>

#include "gamelib.h"

namespace {

std::mt19937_64 generator;

}  // namespace

void SeedRandom() {
    std::random_device entropy;
    const std::uint64_t high = entropy();
    generator.seed((high << 32) ^ entropy());
}

int PickRandom(int max) {
    if (max < 0) {
        return -1;
    }
    return std::uniform_int_distribution<int>(0, max)(generator);
}
