/*
 * Defines the game's enums with fixed 32-bit values and declares the lookup of their spellings.
 * The argument of EnumNames only selects a table by its type; its value is ignored.
 */
#pragma once

#include <cstdint>
#include <span>

#include "platform/scene/Fields.h"

namespace herd {

// Explicit values must stay equal to those in the name tables.
enum class ECrowdType : std::int32_t { None = 0, Player = 1, Enemy = 2 };
enum class EGateType : std::int32_t { None = 0, Add = 1, Multiply = 2, Subtract = 3, Divide = 4 };
enum class EPoolObjectTypes : std::int32_t { None = 0, Wall = 1, Person = 2, HitParticle = 3, GateParticle = 4 };
enum class SceneTypes : std::int32_t { None = 0, Logo = 1, Loading = 2, Game = 3 };

// Spellings in scene files.
std::span<const EnumName> EnumNames(ECrowdType);
std::span<const EnumName> EnumNames(EGateType);
std::span<const EnumName> EnumNames(EPoolObjectTypes);
std::span<const EnumName> EnumNames(SceneTypes);

}  // namespace herd
