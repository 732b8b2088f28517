#include "host/deckrun/randomfunctions.h"

#include "engines/nerith/devices/randomdraws.h"

namespace deckrun {

int randomarguments(std::string_view name)
{
    if (name == "agauss" || name == "gauss")
        return 3;
    if (name == "aunif" || name == "unif" || name == "limit")
        return 2;
    return 0;
}

bool israndomcall(std::string_view name, std::size_t arguments)
{
    // Any other count of a random function's arguments is an error the caller reports; limit's
    // three are the clamp's.
    const int count = randomarguments(name);
    return count > 0 && !(name == "limit" && arguments == 3);
}

std::optional<double> drawrandom(std::string_view name, const std::vector<double>& arguments, uint64_t seed,
    uint64_t key, uint64_t count, std::string* problem)
{
    const double nominal = arguments[0], variation = arguments[1];
    // A Gaussian draw takes the uniform indices 2 count and 2 count + 1, a uniform one 2 count: the
    // draws of a place never share a number.
    if (name == "agauss" || name == "gauss") {
        const double sigma = arguments[2];
        if (sigma == 0) {
            *problem = std::string(name) + ": sigma is 0";
            return std::nullopt;
        }
        const double deviation = (name == "gauss" ? nominal * variation : variation) / sigma;
        return nominal + deviation * nerith::gaussdraw(seed, key, count);
    }
    const double uniform = 2 * nerith::uniformdraw(seed, key, 2 * count) - 1;
    if (name == "limit")
        return nominal + (uniform > 0 ? variation : -variation);
    return nominal + (name == "unif" ? nominal * variation : variation) * uniform;
}

uint64_t textkey(std::string_view text)
{
    // FNV-1a, then mixed: std::hash may differ between builds.
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return nerith::mixbits(hash);
}

} // namespace deckrun
