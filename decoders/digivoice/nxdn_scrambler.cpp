/*
 * Builds the voice mask on first use by stepping the PN9 register, then hands out that same
 * constant array.
 */
#include "decoders/digivoice/nxdn_scrambler.h"

#include "decoders/digivoice/fsk_pn9.h"

namespace {

NxdnVoiceMask BuildMask() {
    NxdnVoiceMask mask{};
    unsigned s = kNxdnVoiceMaskStart;
    for (std::uint8_t& bit : mask) bit = static_cast<std::uint8_t>(fsk_pn9_next(s));
    return mask;
}

}  // namespace

const NxdnVoiceMask& nxdn_voice_mask() {
    static const NxdnVoiceMask mask = BuildMask();
    return mask;
}
