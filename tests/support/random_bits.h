// A small deterministic source of random 64-bit words (xorshift), for the
// tests that hold a fast conversion to a reference over many values.
#pragma once

#include <cstdint>

namespace photred::test {

class RandomBits {
 public:
  explicit RandomBits(std::uint64_t seed) : state_(seed != 0 ? seed : 1) {}
  std::uint64_t operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_;
};

}  // namespace photred::test
