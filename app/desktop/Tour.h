#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What the headless run plays when it is given no script: every screen the game has, with a picture of each. The
// flavour basket and the decorations it taps are chosen by the run's seed.
std::string tourScript(std::uint64_t seed);

// The drags that bring basket `index` of the flavour strip into view, then the tap on it (part of tourScript).
std::string tourFlavourPick(std::size_t index);
