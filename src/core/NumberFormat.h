#pragma once

#include <string>

namespace herd {

// A number with a fixed count of decimals ("0.0" is FormatFixed(v, 1)), rounded
// half away from zero on the number as it reads (1.25 gives "1.3", 2.25 gives
// "2.3", 1.05f gives "1.1"), where printf would round such halves to even or by the
// float's binary value. A result of zero has no sign; inf and nan read as such.
// Used wherever the game shows a number to the player: the run's signs, the win screen.
std::string FormatFixed(float value, int decimals);
std::string FormatFixed(double value, int decimals);

}  // namespace herd
