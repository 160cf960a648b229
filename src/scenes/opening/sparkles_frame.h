#pragma once
#include <cstdint>

namespace scenes::opening {

struct SparklePlace {
    uint16_t column; // top-left of the 13 x 13 image, inside the title picture
    uint16_t line;
};

inline constexpr SparklePlace SparklePlaces[22] = {
    {90, 0},   {16, 20},  {50, 36},  {2, 70},   {48, 78},  {88, 32},  {90, 60},  {100, 28},
    {124, 48}, {142, 44}, {152, 22}, {162, 48}, {180, 22}, {190, 46}, {210, 39}, {210, 57},
    {216, 77}, {247, 74}, {277, 35}, {244, 55}, {296, 2},  {244, 23},
};

inline constexpr uint16_t kSparklePlaceCount = 22;
inline constexpr uint16_t kSparkleSlotCount = 8;

struct SparkleSlot {
    uint16_t delay; // frames to wait before the sparkle (re)starts
    uint16_t step;  // animation step 0..55; 56 = run out
    uint16_t place; // index into SparklePlaces
};

// The generator behind the sparkles' places: fixed start, same sequence every run.
struct RandomState {
    uint16_t a = 0x348B;
    uint16_t b = 0x7F34;
    uint16_t c = 0x32BF;
};

uint16_t nextRandom(RandomState& state);

struct SparklesState {
    // Slot k starts after 20k frames at place k.
    SparkleSlot slots[kSparkleSlotCount] = {{0, 0, 0},  {20, 0, 1},  {40, 0, 2},  {60, 0, 3},
                                            {80, 0, 4}, {100, 0, 5}, {120, 0, 6}, {140, 0, 7}};
    uint8_t placeTaken[kSparklePlaceCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    RandomState random;
};

} // namespace scenes::opening
