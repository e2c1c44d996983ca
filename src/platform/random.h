#pragma once

#include <cstdint>

// The program's 15-bit pseudo-random generator: seed <- seed * 22695477 + 1 (mod 2^32), each
// result is bits 16 to 30 of the new seed. One generator serves the whole program: the random
// mosaic pick seeds it with the clock, the board never reseeds it.
class Random15 {
public:
    void Seed(std::uint32_t seed) { seed_ = seed; }
    // 0 .. 32767.
    int Next() {
        seed_ = seed_ * 22695477u + 1u;
        return static_cast<int>((seed_ >> 16) & 0x7FFFu);
    }
    std::uint32_t State() const { return seed_; }

    static Random15& Program();

private:
    std::uint32_t seed_ = 0;
};

// The shuffle's own generator: seed <- seed * 134775813 + 1 (mod 2^32); a draw in [0, n) is
// (seed * n) div 2^32.
class ShuffleRandom {
public:
    void Seed(std::uint32_t seed) { seed_ = seed; }
    // Seeds from the low 32 bits of a monotonic high-resolution clock.
    void Reseed();
    std::uint32_t Draw(std::uint32_t n) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
    }
    std::uint32_t State() const { return seed_; }

private:
    std::uint32_t seed_ = 0;
};
