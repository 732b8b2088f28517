#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deckrun {

// The random functions of parameter expressions, as outside model libraries use them for corners
// and mismatch. Each draw is a function of the seed, a key of the place it is made and its count
// there (nerith/devices/randomdraws.h), so a deck draws the same values on every run.
//
//   agauss(nom, avar, sigma)  nom + avar / sigma * a standard normal draw
//   gauss(nom, rvar, sigma)   nom + nom * rvar / sigma * a standard normal draw
//   aunif(nom, avar)          nom + avar * a draw uniform over (-1, 1)
//   unif(nom, rvar)           nom + nom * rvar * a draw uniform over (-1, 1)
//   limit(nom, avar)          nom + avar or nom - avar, each half the time
//
// The limit of three arguments is the behavioural sources' clamp, not one of these.

// How many arguments the random function `name` takes; 0 when it is none.
int randomarguments(std::string_view name);

// Whether the call of `name` with that many arguments is a random function's.
bool israndomcall(std::string_view name, std::size_t arguments);

// The value of the random function `name`, drawn as draw `count` of the place `key`; none, with
// *problem, when a sigma is 0.
std::optional<double> drawrandom(std::string_view name, const std::vector<double>& arguments, uint64_t seed,
    uint64_t key, uint64_t count, std::string* problem);

// A key of a text, the same on every run and build.
uint64_t textkey(std::string_view text);

} // namespace deckrun
