#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quatro {

// 16-bit mono PCM.
void writeWav(const std::string& file, std::span<const std::int16_t> samples, int sampleRate);

}  // namespace quatro
