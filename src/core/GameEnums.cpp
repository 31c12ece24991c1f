/*
 * Pairs the spellings of the game's enums with their numbers and hands each table out through an
 * EnumNames overload.
 */
#include "core/GameEnums.h"

namespace herd {

namespace {
// The numbers repeat the enumerators by hand, so a new enumerator needs a row here as well.
constexpr EnumName kCrowdTypes[] = {{"None", 0}, {"Player", 1}, {"Enemy", 2}};
constexpr EnumName kGateTypes[] = {{"None", 0}, {"Add", 1}, {"Multiply", 2}, {"Subtract", 3}, {"Divide", 4}};
constexpr EnumName kPoolObjectTypes[] = {
    {"None", 0}, {"Wall", 1}, {"Person", 2}, {"HitParticle", 3}, {"GateParticle", 4}};
constexpr EnumName kSceneTypes[] = {{"None", 0}, {"Logo", 1}, {"Loading", 2}, {"Game", 3}};
}  // namespace

// The span views a static array, so it stays valid for the whole process.
std::span<const EnumName> EnumNames(ECrowdType) { return kCrowdTypes; }
std::span<const EnumName> EnumNames(EGateType) { return kGateTypes; }
std::span<const EnumName> EnumNames(EPoolObjectTypes) { return kPoolObjectTypes; }
std::span<const EnumName> EnumNames(SceneTypes) { return kSceneTypes; }

}  // namespace herd
