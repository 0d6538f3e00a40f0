// Byte assembly and the block check: SYN SYN SOH, up to 240 text bytes ending in ETX or ETB, two
// CRC bytes; every text byte carries odd parity in bit 7. A block with up to three bytes of even
// parity is repaired by trying each bit of each such byte against the CRC syndrome; a block of
// good parity with a bad CRC is repaired when two bits of one byte explain the syndrome.

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "decoders/acars/acars_channel.h"

namespace {

bool EvenParity(std::uint8_t byte) { return (std::popcount(byte) & 1) == 0; }

// The syndrome of a lone error inside one of the two CRC bytes: the text is good.
bool IsCrcByteSyndrome(std::uint16_t syndrome) {
    for (int b = 0; b < 8; ++b)
        if (syndrome == acars_bit_syndrome(0, b) || syndrome == acars_bit_syndrome(1, b)) return true;
    return false;
}

// How many checked bytes follow text byte p of a block of n bytes (the rest of the text and the
// two CRC bytes).
int BytesAfter(int n, int p) { return n - p + 1; }

std::uint16_t Syndrome(const AcarsBlock& b) {
    std::uint16_t crc = 0;
    for (int i = 0; i < b.length; ++i) crc = acars_crc_update(crc, b.text[i]);
    crc = acars_crc_update(crc, b.crc[0]);
    return acars_crc_update(crc, b.crc[1]);
}

int LevelDb(float average) {
    if (!(average > 0.0f)) return kAcarsSilentLevelDb;
    return static_cast<int>(10.0 * std::log10(static_cast<double>(average)));
}

void StartBlock(AcarsChannel& ch) {
    ch.block = AcarsBlock{};
    ch.block.channel = ch.channel;
}

// The block is complete: it is checked at once and the machine waits for the byte after it.
void CompleteBlock(AcarsChannel& ch) {
    ch.block.level = LevelDb(ch.levelAverage);
    ch.queue.push_back(ch.block);
    if (ch.table) ch.table->SetSyncText(kAcarsTextSyncData);
    ch.failures = 0;
    acars_check_blocks(ch);
    StartBlock(ch);
    ch.state = kAcarsAfterBlock;
}

// Depth first over the remaining positions: each bit of the first, then the rest. chosen[] gets
// the bit that worked for each position.
bool TryParityBits(const AcarsBlock& b, std::uint16_t syndrome, const int* positions, int count, int* chosen) {
    if (count == 0) return syndrome == 0 || IsCrcByteSyndrome(syndrome);
    const int m = BytesAfter(b.length, positions[0]);
    for (int bit = 0; bit < 8; ++bit) {
        const std::uint16_t s = static_cast<std::uint16_t>(syndrome ^ acars_bit_syndrome(m, bit));
        if (TryParityBits(b, s, positions + 1, count - 1, chosen + 1)) {
            chosen[0] = bit;
            return true;
        }
    }
    return false;
}

}  // namespace

void acars_init_channel(AcarsChannel& ch, AcarsMessageTable* table) {
    acars_init_demodulator(ch);
    acars_init_output(ch, table);
    ch.shiftByte = 0;
    ch.wantedBits = 8;
    ch.state = kAcarsHunting;
    ch.queue.clear();
    // One block is checked as soon as it completes, so the queue never holds more than one.
    ch.queue.reserve(1);
    StartBlock(ch);
}

void acars_reset_sync(AcarsChannel& ch) {
    ch.state = kAcarsHunting;
    ch.wantedBits = 1;
    ch.pllCorrection = 0.0;
    if (ch.failures > kAcarsFailuresNoSync) {
        if (ch.table) ch.table->SetSyncText(kAcarsTextNoSync);
        ch.failures = 1;
    } else {
        ++ch.failures;
    }
}

void acars_decode_byte(AcarsChannel& ch, std::uint8_t r) {
    // Every byte but one that leaves the machine hunting is followed by a whole byte.
    ch.wantedBits = 8;
    switch (ch.state) {
        case kAcarsHunting:
            if (r == kAcarsSynByte) {
                ch.state = kAcarsSecondSyn;
            } else if (r == kAcarsInvertedSynByte) {
                ch.bitPhase ^= 2;  // every later bit is read the other way up
                ch.state = kAcarsSecondSyn;
            } else {
                ch.wantedBits = 1;  // slide the byte window by one bit
            }
            return;
        case kAcarsSecondSyn:
            if (r == kAcarsSynByte) {
                ch.state = kAcarsStart;
            } else if (r == kAcarsInvertedSynByte) {
                ch.bitPhase ^= 2;
            } else {
                acars_reset_sync(ch);
            }
            return;
        case kAcarsStart:
            if (r != kAcarsSoh) {
                acars_reset_sync(ch);
                return;
            }
            ch.block.length = 0;
            ch.block.parityErrors = 0;
            ch.levelAverage = 0.0f;
            ch.state = kAcarsText;
            return;
        case kAcarsText: {
            AcarsBlock& b = ch.block;
            // A byte that does not fit ends the attempt before it is stored.
            if (b.length >= kAcarsBlockMaxBytes) {
                acars_reset_sync(ch);
                return;
            }
            b.text[b.length++] = r;
            if (EvenParity(r) && ++b.parityErrors >= kAcarsParityErrorsGiveUp) {
                acars_reset_sync(ch);
                return;
            }
            if (r == kAcarsEtxByte || r == kAcarsEtbByte) {
                ch.state = kAcarsFirstCrc;
            } else if (b.length > kAcarsDelMinBytes && r == kAcarsDelByte) {
                // The end character was lost: the DEL follows the two CRC bytes, and the byte
                // before them is the block's last.
                b.length -= 3;
                b.crc[0] = b.text[b.length];
                b.crc[1] = b.text[b.length + 1];
                // The CRC bytes carry no parity bit: what they were counted as is taken back.
                for (std::uint8_t crc : b.crc)
                    if (EvenParity(crc)) --b.parityErrors;
                CompleteBlock(ch);
            }
            return;
        }
        case kAcarsFirstCrc:
            ch.block.crc[0] = r;
            ch.state = kAcarsSecondCrc;
            return;
        case kAcarsSecondCrc:
            ch.block.crc[1] = r;
            CompleteBlock(ch);
            return;
        default:
            acars_reset_sync(ch);
            return;
    }
}

bool acars_fix_parity_errors(AcarsBlock& b, std::uint16_t syndrome, const int* positions, int count) {
    if (count < 1 || count > kAcarsMaxRepairedBytes) return false;
    for (int i = 0; i < count; ++i)
        if (positions[i] < 0 || positions[i] >= b.length) return false;
    int chosen[kAcarsMaxRepairedBytes] = {};
    if (!TryParityBits(b, syndrome, positions, count, chosen)) return false;
    for (int i = 0; i < count; ++i) b.text[positions[i]] ^= static_cast<std::uint8_t>(1u << chosen[i]);
    return true;
}

bool acars_fix_crc_errors(AcarsBlock& b, std::uint16_t syndrome) {
    if (IsCrcByteSyndrome(syndrome)) return true;
    for (int p = 0; p < b.length; ++p) {
        const int m = BytesAfter(b.length, p);
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 8; ++k) {
                if (j == k) continue;
                if ((syndrome ^ acars_bit_syndrome(m, k)) == acars_bit_syndrome(m, j)) {
                    b.text[p] ^= static_cast<std::uint8_t>((1u << j) | (1u << k));
                    return true;
                }
            }
        }
    }
    return false;
}

void acars_check_blocks(AcarsChannel& ch) {
    for (AcarsBlock& b : ch.queue) {
        if (b.length < kAcarsMinBlockBytes) continue;
        // Byte 12 can only be STX or ETX (with its parity bit): keep the bits that tell them apart.
        b.text[kAcarsHeaderBytes] = static_cast<std::uint8_t>((b.text[kAcarsHeaderBytes] & kAcarsEtxByte) | kAcarsStx);
        int positions[kAcarsMaxRepairedBytes] = {};
        int errors = 0;
        for (int i = 0; i < b.length; ++i) {
            if (!EvenParity(b.text[i])) continue;
            if (errors < kAcarsMaxRepairedBytes) positions[errors] = i;
            ++errors;
        }
        if (errors > kAcarsMaxRepairedBytes) continue;
        const std::uint16_t syndrome = Syndrome(b);
        if (errors > 0) {
            if (!acars_fix_parity_errors(b, syndrome, positions, errors)) continue;
        } else if (syndrome != 0) {
            if (!acars_fix_crc_errors(b, syndrome)) continue;
        }
        bool parityLeft = false;
        for (int i = 0; i < b.length; ++i) {
            if (EvenParity(b.text[i])) parityLeft = true;
            b.text[i] &= 0x7F;
        }
        if (parityLeft) {
            std::fprintf(stderr, "#%d parity check problem\n", b.channel + 1);
            continue;
        }
        acars_output_message(ch, b);
    }
    ch.queue.clear();
}
