#include "decoders/adsb/adsb_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text_file.h"

namespace {

constexpr int kIqCentre = 127;
constexpr int kMaxMagnitude = 65535;
// A flight character: six bits each, through the ICAO 6-bit character set.
constexpr char kFlightCharset[] = "?ABCDEFGHIJKLMNOPQRSTUVWXYZ????? ???????????????0123456789??????";
constexpr double kPi = 3.14159265358979323846;

std::uint8_t SampleByte(double v) {
    // The raw byte values arrive as doubles; anything out of range (another source's floats)
    // still becomes a byte without undefined conversions.
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(v) & 0xFF);
}

int LongOrShort(int df) {
    switch (df) {
        case 16: case 17: case 19: case 20: case 21: return CAdsbDecoder::kLongBits;
        default: return CAdsbDecoder::kShortBits;
    }
}

std::uint32_t Last24(const std::uint8_t* bytes, int bits) {
    const int n = bits / 8;
    return (std::uint32_t{bytes[n - 3]} << 16) | (std::uint32_t{bytes[n - 2]} << 8) | std::uint32_t{bytes[n - 1]};
}

// The Mode A code of an identity reply: the Annex 10 bit order C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2
// B4 D4 in bytes 2 and 3, as four octal digits read as a decimal number.
int Squawk(std::uint8_t b2, std::uint8_t b3) {
    const int a = ((b3 & 0x80) >> 5) | (b2 & 0x02) | ((b2 & 0x08) >> 3);
    const int b = ((b3 & 0x02) << 1) | ((b3 & 0x08) >> 2) | ((b3 & 0x20) >> 5);
    const int c = ((b2 & 0x01) << 2) | ((b2 & 0x04) >> 1) | ((b2 & 0x10) >> 4);
    const int d = ((b3 & 0x01) << 2) | ((b3 & 0x04) >> 1) | ((b3 & 0x10) >> 4);
    return a * 1000 + b * 100 + c * 10 + d;
}

}  // namespace

CAdsbDecoder::CAdsbDecoder(AdsbAircraftTable& table, const IAdsbClock* clock, IAdsbConsole* console)
    : table_(table),
      ownClock_(clock ? nullptr : std::make_unique<CAdsbSystemClock>()),
      ownConsole_(console ? nullptr : std::make_unique<CBufferedStdout>()),
      clock_(clock ? clock : ownClock_.get()),
      console_(console ? console : ownConsole_.get()) {
    // Entry k (data bit k of a 112-bit message) is x^(24 + 87 - k) mod G(x): entry 87 is x^24 mod
    // G, and each entry below is the one above times x. The 24 parity bits have entries 0.
    std::uint32_t r = kCrcGenerator & 0xFFFFFFu;
    for (int k = 87; k >= 0; --k) {
        crcTable_[static_cast<std::size_t>(k)] = r;
        r <<= 1;
        if (r & 0x1000000u) r ^= kCrcGenerator;
    }
}

CAdsbDecoder::~CAdsbDecoder() = default;

int CAdsbDecoder::Setup() {
    if (std::FILE* f = std::fopen(kInteractiveFile, "rb")) {
        std::fclose(f);
    } else {
        platform::AppendText(kInteractiveFile, kInteractiveHeader);
    }
    SetPrint(true);
    AllocTables();
    return 1;
}

void CAdsbDecoder::AllocTables() {
    table_.Restart();
    addressCache_.assign(kAddressCacheEntries, CacheEntry{});
    samples_.assign(kBufferBytes, static_cast<std::uint8_t>(kIqCentre));
    magnitudes_.assign(kMagnitudes, 0);
    magnitudeTable_.resize(kMagnitudeSide * kMagnitudeSide);
    for (int i = 0; i < kMagnitudeSide; ++i)
        for (int q = 0; q < kMagnitudeSide; ++q)
            magnitudeTable_[static_cast<std::size_t>(i * kMagnitudeSide + q)] = static_cast<std::uint16_t>(
                std::lround(std::sqrt(static_cast<double>(i * i + q * q)) * kMagnitudeScale));
}

void CAdsbDecoder::Release() {
    std::vector<std::uint8_t>().swap(samples_);
    std::vector<std::uint16_t>().swap(magnitudes_);
    std::vector<std::uint16_t>().swap(magnitudeTable_);
    std::vector<CacheEntry>().swap(addressCache_);
}

std::string CAdsbDecoder::ProcessBlock(const double* i, const double* q, int count) {
    if (!IsSetUp() || !i || !q || count <= 0) return {};
    count = std::min(count, kBlockValues / 2);
    std::uint8_t* s = samples_.data();
    for (int k = 0; k < count; ++k) {
        s[kTailBytes + 2 * k] = SampleByte(i[k]);
        s[kTailBytes + 2 * k + 1] = SampleByte(q[k]);
    }
    const int bytes = kTailBytes + 2 * count;
    const int n = bytes / 2;
    const std::uint16_t* table = magnitudeTable_.data();
    for (int k = 0; k < n; ++k) {
        const int di = std::abs(static_cast<int>(s[2 * k]) - kIqCentre);
        const int dq = std::abs(static_cast<int>(s[2 * k + 1]) - kIqCentre);
        magnitudes_[static_cast<std::size_t>(k)] = table[di * kMagnitudeSide + dq];
    }
    // The positions this block could not test start the next one.
    std::memmove(s, s + bytes - kTailBytes, kTailBytes);
    std::string text = DetectMessages(magnitudes_.data(), n);
    if (!text.empty()) console_->Flush();
    return text;
}

int CAdsbDecoder::CheckPhase(const std::uint16_t* m) {
    if (m[3] > m[2] / 3) return 1;
    if (m[10] > m[9] / 3) return 1;
    if (m[6] > m[7] / 3) return -1;
    if (m[-1] > m[1] / 3) return -1;
    return 0;
}

std::string CAdsbDecoder::DetectMessages(std::uint16_t* m, int count) {
    std::string text;
    std::uint8_t bits[kLongBits];
    std::uint8_t msg[kLongBits / 8];
    bool retry = false;
    for (int j = 0; j < count - kScanSpan; ++j) {
        std::uint16_t* p = m + j;
        if (!retry) {
            if (!(p[0] > p[1] && p[1] < p[2] && p[2] > p[3] && p[3] < p[0] && p[4] < p[0] && p[5] < p[0] &&
                  p[6] < p[0] && p[7] > p[8] && p[8] < p[9] && p[9] > p[6]))
                continue;
            const int high = (p[0] + p[2] + p[7] + p[9]) / 6;
            if (p[4] >= high || p[5] >= high) continue;
            if (p[11] >= high || p[12] >= high || p[13] >= high || p[14] >= high) continue;
        }
        std::uint16_t* data = p + kPreambleSamples;
        if (retry) {
            std::copy(data, data + 2 * kLongBits, savedMagnitudes_.begin());
            if (j > 0 && CheckPhase(p) != 0) {
                // The reply sits between two samples: each pulse spills into the next half bit.
                for (int k = 0; k < kLongBits - 1; ++k) {
                    std::uint16_t* next = data + 2 * k + 2;
                    const int v = data[2 * k] > data[2 * k + 1] ? (*next * 5) / 4 : (*next * 4) / 5;
                    *next = static_cast<std::uint16_t>(std::min(v, kMaxMagnitude));
                }
            }
        }
        int errors = 0;
        for (int k = 0; k < kLongBits; ++k) {
            const int a = data[2 * k];
            const int b = data[2 * k + 1];
            const int delta = std::abs(a - b);
            if (k > 0 && delta < kRepeatDelta) {
                bits[k] = bits[k - 1];
            } else if (a == b) {
                bits[k] = 2;
                if (k < kShortBits) ++errors;
            } else {
                bits[k] = a > b ? 1 : 0;
            }
        }
        // The signal test below reads the magnitudes as they were received.
        if (retry) std::copy(savedMagnitudes_.begin(), savedMagnitudes_.end(), data);
        for (int k = 0; k < kLongBits; k += 8) {
            unsigned v = 0;
            for (int b = 0; b < 8; ++b) v = (v << 1) | bits[k + b];  // a 2 spills into the bit above
            msg[k / 8] = static_cast<std::uint8_t>(v);
        }
        const int df = msg[0] >> 3;
        const int length = LongOrShort(df);
        int deltaSum = 0;
        for (int k = 0; k < 2 * length; k += 2) deltaSum += std::abs(static_cast<int>(data[k]) - static_cast<int>(data[k + 1]));
        if (deltaSum / (length / 2) < kSignalThreshold) {
            retry = false;
            continue;
        }
        if (errors == 0) {
            AdsbMessage decoded = DecodeMessage(msg);
            text += HandleMessage(decoded);
            if (decoded.crcOk) {
                retry = false;
                // The next reply may begin right after this one's last bit.
                j += kPreambleSamples + 2 * decoded.bits - 1;
                continue;
            }
        }
        if (!retry) {
            retry = true;
            --j;  // the same start again, phase-corrected
        } else {
            retry = false;
        }
    }
    return text;
}

std::uint32_t CAdsbDecoder::Checksum(const std::uint8_t* bytes, int bits) const {
    const int offset = bits == kLongBits ? 0 : kLongBits - kShortBits;
    std::uint32_t crc = 0;
    for (int i = 0; i < bits; ++i) {
        if (bytes[i / 8] & (0x80 >> (i % 8))) crc ^= crcTable_[static_cast<std::size_t>(i + offset)];
    }
    return crc;
}

int CAdsbDecoder::FixSingleBit(std::uint8_t* bytes, int bits) const {
    // The check is linear: flipping a data bit changes the checksum by that bit's table entry,
    // flipping a parity bit changes the parity field by that bit alone. The first bit whose change
    // equals the syndrome is the one that makes the parity good.
    const int offset = bits == kLongBits ? 0 : kLongBits - kShortBits;
    const int parityStart = bits - 24;
    const std::uint32_t syndrome = Checksum(bytes, bits) ^ Last24(bytes, bits);
    for (int bit = 0; bit < bits; ++bit) {
        const std::uint32_t change = bit < parityStart ? crcTable_[static_cast<std::size_t>(bit + offset)]
                                                       : 1u << (bits - 1 - bit);
        if (change == syndrome) {
            bytes[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
            return bit;
        }
    }
    return -1;
}

std::uint32_t CAdsbDecoder::AddressHash(std::uint32_t a) {
    a = ((a >> 16) ^ a) * 0x45D9F3Bu;
    a = ((a >> 16) ^ a) * 0x45D9F3Bu;
    a = (a >> 16) ^ a;
    return a;
}

void CAdsbDecoder::RememberAddress(std::uint32_t address) {
    if (addressCache_.empty()) return;
    CacheEntry& e = addressCache_[AddressHash(address) & (kAddressCacheEntries - 1)];
    e.address = address;
    e.seconds = clock_->NowSeconds();
}

bool CAdsbDecoder::RecoverAddress(AdsbMessage& msg) const {
    switch (msg.df) {
        case 0: case 4: case 5: case 16: case 20: case 21: case 24: break;
        default: return false;
    }
    if (addressCache_.empty()) return false;
    // The message's own bytes stay as received: altitude, squawk and the raw text come from them.
    const std::uint32_t candidate = (Checksum(msg.bytes, msg.bits) ^ Last24(msg.bytes, msg.bits)) & 0xFFFFFFu;
    const CacheEntry& e = addressCache_[AddressHash(candidate) & (kAddressCacheEntries - 1)];
    if (e.address == 0 || e.address != candidate) return false;
    if (clock_->NowSeconds() - e.seconds > kAddressCacheSeconds) return false;
    msg.address[0] = static_cast<std::uint8_t>(candidate >> 16);
    msg.address[1] = static_cast<std::uint8_t>(candidate >> 8);
    msg.address[2] = static_cast<std::uint8_t>(candidate);
    return true;
}

bool CAdsbDecoder::RecoverAddressOfCopy(const AdsbMessage& msg) const {
    AdsbMessage copy = msg;
    return RecoverAddress(copy);
}

AdsbMessage CAdsbDecoder::DecodeMessage(const std::uint8_t* bytes) {
    AdsbMessage mm;
    std::memcpy(mm.bytes, bytes, sizeof mm.bytes);
    const std::uint8_t* b = mm.bytes;
    mm.df = b[0] >> 3;
    mm.bits = LongOrShort(mm.df);
    mm.parity = Last24(b, mm.bits);
    mm.crcOk = Checksum(b, mm.bits) == mm.parity;
    if (!mm.crcOk && (mm.df == 11 || mm.df == 17)) {
        mm.repairedBit = FixSingleBit(mm.bytes, mm.bits);
        if (mm.repairedBit >= 0) {
            mm.parity = Checksum(b, mm.bits);
            mm.crcOk = true;
        }
    } else if (!mm.crcOk && !RecoverAddressOfCopy(mm)) {
        // A wrong bit in the format field itself turns a DF 11 or 17 into another format, whose
        // length may differ: try the format one bit away with its own length. A reply whose
        // address parity names an aircraft heard lately is that reply, not a damaged squitter:
        // for a few addresses a DF 16 or 21 would otherwise pass as a DF 17 of no real aircraft.
        for (int target : {11, 17}) {
            const int diff = mm.df ^ target;
            if (diff == 0 || (diff & (diff - 1)) != 0) continue;
            std::uint8_t copy[kLongBits / 8];
            std::memcpy(copy, b, sizeof copy);
            copy[0] ^= static_cast<std::uint8_t>(diff << 3);
            const int bits = LongOrShort(target);
            if (Checksum(copy, bits) != Last24(copy, bits)) continue;
            std::memcpy(mm.bytes, copy, sizeof copy);
            int bit = 0;
            while (((0x10 >> bit) & diff) == 0) ++bit;
            mm.repairedBit = bit;
            mm.df = target;
            mm.bits = bits;
            mm.parity = Last24(b, bits);
            mm.crcOk = true;
        }
    }
    mm.ca = mm.fs = b[0] & 7;
    mm.address[0] = b[1];
    mm.address[1] = b[2];
    mm.address[2] = b[3];
    mm.meType = b[4] >> 3;
    mm.meSubtype = b[4] & 7;
    mm.dr = (b[1] >> 3) & 31;
    mm.um = ((b[1] & 7) << 3) | (b[2] >> 5);
    mm.squawk = Squawk(b[2], b[3]);

    if (mm.df != 11 && mm.df != 17) {
        mm.crcOk = RecoverAddress(mm);
    } else if (mm.crcOk && mm.repairedBit < 0) {
        RememberAddress((std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3]);
    }

    if (mm.df == 0 || mm.df == 4 || mm.df == 16 || mm.df == 20) {
        if (b[3] & 0x40) {
            mm.altitudeMeters = true;
            mm.altitude = 0;
        } else if (b[3] & 0x10) {
            const int n = ((b[2] & 31) << 6) | ((b[3] & 0x80) >> 2) | ((b[3] & 0x20) >> 1) | (b[3] & 15);
            mm.altitude = n * 25 - 1000;
        }
    }

    if (mm.df == 17) {
        const int type = mm.meType;
        if (type >= 1 && type <= 4) {
            mm.aircraftType = type - 1;
            const int c[8] = {b[5] >> 2,
                              ((b[5] & 3) << 4) | (b[6] >> 4),
                              ((b[6] & 15) << 2) | (b[7] >> 6),
                              b[7] & 63,
                              b[8] >> 2,
                              ((b[8] & 3) << 4) | (b[9] >> 4),
                              ((b[9] & 15) << 2) | (b[10] >> 6),
                              b[10] & 63};
            for (int k = 0; k < 8; ++k) mm.flight[k] = kFlightCharset[c[k]];
            mm.flight[8] = '\0';
        } else if (type >= 9 && type <= 18) {
            mm.odd = (b[6] & 4) != 0;
            mm.utc = (b[6] & 8) != 0;
            mm.altitude = (b[5] & 1) ? ((b[5] >> 1) * 16 + (b[6] >> 4)) * 25 - 1000 : 0;
            mm.rawLatitude = ((b[6] & 3) << 15) | (b[7] << 7) | (b[8] >> 1);
            mm.rawLongitude = ((b[8] & 1) << 16) | (b[9] << 8) | b[10];
        } else if (type == 19 && (mm.meSubtype == 1 || mm.meSubtype == 2)) {
            mm.ewDirection = (b[5] >> 2) & 1;
            mm.ewVelocity = ((b[5] & 3) << 8) | b[6];
            mm.nsDirection = b[7] >> 7;
            mm.nsVelocity = ((b[7] & 0x7F) << 3) | (b[8] >> 5);
            mm.verticalRateSource = (b[8] >> 4) & 1;
            mm.verticalRateSign = (b[8] >> 3) & 1;
            mm.verticalRate = ((b[8] & 7) << 6) | (b[9] >> 2);
            // The velocities are used as sent (not less one), and the heading is truncated
            // toward zero before a negative angle is turned round.
            const double ns = mm.nsVelocity, ew = mm.ewVelocity;
            mm.speed = static_cast<int>(std::sqrt(ns * ns + ew * ew));
            if (mm.speed != 0) {
                const double e = mm.ewDirection ? -ew : ew;
                const double n = mm.nsDirection ? -ns : ns;
                int heading = static_cast<int>(std::atan2(e, n) * 180.0 / kPi);
                if (heading < 0) heading += 360;
                mm.heading = heading;
            }
        } else if (type == 19 && (mm.meSubtype == 3 || mm.meSubtype == 4)) {
            mm.headingStatus = b[5] & 4;
            mm.heading = static_cast<int>((((b[5] & 3) << 5) | (b[6] >> 3)) * 2.8125);
        }
    }
    return mm;
}

std::string CAdsbDecoder::HandleMessage(AdsbMessage& msg) {
    if (!msg.crcOk) return {};
    UpdateAircraft(msg);
    if (!Print()) return {};
    return FormatMessage(msg) + "\r\n";
}

void CAdsbDecoder::UpdateAircraft(AdsbMessage& msg) {
    const std::uint32_t address =
        (std::uint32_t{msg.address[0]} << 16) | (std::uint32_t{msg.address[1]} << 8) | msg.address[2];
    const std::int64_t now = clock_->NowSeconds();
    // The time of this message: the list's "Last Msg Seen" and the description's first line.
    msg.timeText = clock_->LocalTimeText(now) + "\n";
    const int minuteMs = clock_->NowMinuteMs();
    table_.UpdateOrAppend(
        [address](const AdsbAircraftRecord& r) { return static_cast<std::uint32_t>(r.address) == address; },
        [&](AdsbAircraftRecord& r, bool added) {
            if (added) {
                char text[8];
                std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(address));
                r.address = static_cast<std::int32_t>(address);
                r.addressText.Set(text);
            }
            r.timeText.Set(msg.timeText);
            ++r.messageCount;
            r.seenTime = now;
            r.lastDf = msg.df;
            if (msg.df == 0 || msg.df == 4 || msg.df == 20) {
                r.altitude = msg.altitude;
            } else if (msg.df == 17) {
                if (msg.meType >= 1 && msg.meType <= 4) {
                    r.flight.Set(msg.flight);
                } else if (msg.meType >= 9 && msg.meType <= 18) {
                    r.altitude = msg.altitude;
                    if (msg.odd) {
                        r.oddCprLatitude = msg.rawLatitude;
                        r.oddCprLongitude = msg.rawLongitude;
                        r.oddCprTime = minuteMs;
                        r.oddCprHeard = true;
                    } else {
                        r.evenCprLatitude = msg.rawLatitude;
                        r.evenCprLongitude = msg.rawLongitude;
                        r.evenCprTime = minuteMs;
                        r.evenCprHeard = true;
                    }
                    if (r.oddCprHeard && r.evenCprHeard && std::abs(r.evenCprTime - r.oddCprTime) <= kCprPairWindowMs)
                        r.DecodeCprPair();
                } else if (msg.meType == 19 && (msg.meSubtype == 1 || msg.meSubtype == 2)) {
                    r.speed = msg.speed;
                    r.heading = msg.heading;
                }
            }
        });
}
