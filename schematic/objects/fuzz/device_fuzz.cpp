// Feeds arbitrary bytes to the unpacking of a library device, in both buffer forms (32-bit length
// words: the current header; 16-bit: the older one), each from a buffer exactly as long as the
// input. Pin and named symbols find a symbol of every name, so that reading goes on as far as the
// bytes let it.
// Run: build-fuzz/bin/device_fuzz on a copy of schematic/objects/tests/damaged (with
// schematic/objects/tests/fixtures beside it as a starting corpus).
#include <cstdint>
#include <cstring>

#include "core/containers/dpkb.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/device.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/modelservices.h"

namespace {

SYMBOL* anysymbol(const char*)
{
    static SYMBOL symbol("ANY");
    return &symbol;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setsymbolfinder(anysymbol);
    static const MODELSERVICESCOPE quiet(MODELSERVICES { .faulthandler = [](const MODELFAULT&) {} });
    for (DPKB_MODE mode : { DPKB_WORD32, DPKB_WORD16 }) {
        DPKB buffer(static_cast<unsigned>(size), mode);
        if (size)
            std::memcpy(buffer.alloc(static_cast<unsigned>(size)), data, size);
        buffer.getptr = buffer.base;
        DEVICE device("FUZZ");
        if (device.unpack(buffer)) {
            DPKB again(0u, DPKB_WORD32);
            device.pack(again);
        }
    }
    return 0;
}
