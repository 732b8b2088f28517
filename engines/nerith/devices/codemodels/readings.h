#pragma once

// What the code models of a circuit read of their files (a table's grid), once for every instance
// whose model names the same text: a deck's subcircuits copy a model card for each instance, and
// each copy shares the deck reader's text.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace nerith::codemodels {

class Readings {
public:
    // The reading of `text` as `kind` (the reader's own number): what make() gives at the first call
    // for them, kept with the text, so that its address, the key, is not reused while it is kept.
    template <class Reading, class Make>
    std::shared_ptr<const Reading> reading(
        const std::shared_ptr<const std::string>& text, int32_t kind, Make make)
    {
        const std::pair<const std::string*, int32_t> key { text.get(), kind };
        if (const auto found = kept_.find(key); found != kept_.end())
            return std::static_pointer_cast<const Reading>(found->second.reading);
        std::shared_ptr<const Reading> made = make();
        kept_[key] = { text, made };
        return made;
    }

private:
    struct Kept {
        std::shared_ptr<const std::string> text;
        std::shared_ptr<const void> reading;
    };
    std::map<std::pair<const std::string*, int32_t>, Kept> kept_;
};

} // namespace nerith::codemodels
