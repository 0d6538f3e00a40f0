#include "modesdemod/frame_decoder.h"

#include <cstring>

#include "modesdemod/crc_table.h"

namespace plovenix {
namespace {

constexpr int kShortBytes = 7;              // 56-bit replies: DF 0 to 15
constexpr int kLongBytes = kMessageBytes;   // 112-bit replies: DF 16 to 31
constexpr int kFirstLongFormat = 16;

// Bit k is 1 when its first chip holds more energy than its second (pulse position modulation).
void SliceBytes(const std::int64_t* dataChips, std::uint8_t* message, int firstByte, int endByte) {
    for (int byte = firstByte; byte < endByte; ++byte) {
        std::uint8_t value = 0;
        const std::int64_t* chip = dataChips + byte * 16;
        for (int bit = 0; bit < 8; ++bit) {
            value = static_cast<std::uint8_t>((value << 1) | (chip[2 * bit] > chip[2 * bit + 1] ? 1 : 0));
        }
        message[byte] = value;
    }
}

// Formats whose last 24 bits are plain parity (the address sits in bytes 1 to 3); every other
// format overlays the parity with the address.
bool HasAddressField(int format) {
    return format == 11 || format == 17 || format == 18 || format == 19;
}

}  // namespace

void DecodeFrame(plovenix_state* state, std::int64_t sampleIndex) {
    std::uint8_t* message = state->message;
    std::memset(message, 0, kMessageBytes);
    const std::int64_t* dataChips = state->chips + kPreambleChips;
    SliceBytes(dataChips, message, 0, 1);
    const int format = message[0] >> 3;
    const int length = format < kFirstLongFormat ? kShortBytes : kLongBytes;
    SliceBytes(dataChips, message, 1, length);

    if (std::memcmp(message, state->previous, static_cast<std::size_t>(length)) == 0) return;
    std::memcpy(state->previous, message, static_cast<std::size_t>(length));

    const std::uint32_t residue = CrcResidue(message, length);
    std::uint32_t address;
    int status;
    if (HasAddressField(format)) {
        address = (static_cast<std::uint32_t>(message[1]) << 16) | (static_cast<std::uint32_t>(message[2]) << 8) |
                  message[3];
        status = residue == 0 ? PLOVENIX_CRC_GOOD : PLOVENIX_CRC_BAD;
    } else {
        address = residue;
        status = PLOVENIX_ADDRESS_PARITY;
    }
    if (state->callback != nullptr) {
        state->callback(message, length, address, status, sampleIndex, state->user);
    }
}

}  // namespace plovenix
