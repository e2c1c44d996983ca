/*
 * Holds the single program-wide Random15 and seeds the shuffle generator from the steady clock.
 */
#include "platform/random.h"

#include <chrono>

Random15& Random15::Program() {
    static Random15 generator;
    return generator;
}

void ShuffleRandom::Reseed() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    seed_ = static_cast<std::uint32_t>(ticks);
}
