// The DMR downlink builder: TDMA periods and CACH, slot types, BPTC, voice superframes with EMB and
// embedded LC, the AMBE frames and what the builder records; read back here by the burst layout's
// definition.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/fsk_gen/code_checks.h"
#include "tests/fsk_gen/fsk_receive.h"
#include "tests/gen/dmr_signal.h"
#include "tests/gen/fsk4_modulator.h"

namespace {

using gen::DmrBurstKind;

// Builds DMR dibit streams with the generator and reads them back from the burst layout, without
// using the builder's own state for the expected fields. A test adds idle, data or voice bursts,
// walks the records in Sent() and uses their offsets to cut fields out of Dibits(). The helpers
// form a chain: dibits become bits, bits become words, and the centres of four successive voice
// bursts are gathered into the matrix that yields the link control. Fragments therefore have to be
// collected in the order sent and cleared between superframes. The code checks come from a
// separate header, so an encoder is not tested against itself.
std::vector<std::uint8_t> BitsOf(const std::vector<std::uint8_t>& dibits, std::size_t from, std::size_t count) {
    return gen::DibitsToBits(std::vector<std::uint8_t>(dibits.begin() + static_cast<std::ptrdiff_t>(from),
                                                       dibits.begin() + static_cast<std::ptrdiff_t>(from + count)));
}

// Packs count bits, first bit most significant, and returns 0 for a count of 0. The caller keeps
// from + count within the vector and count at 32 or less, beyond which the first bits would be
// shifted out.
std::uint32_t Word(const std::vector<std::uint8_t>& bits, std::size_t from, int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 1) | bits[from + static_cast<std::size_t>(i)];
    return v;
}

// The CACH of the period at offset: TACT from bits 0, 4, 8, 12, 14, 18, 22.
std::uint32_t TactAt(const std::vector<std::uint8_t>& dibits, std::size_t periodOffset) {
    // The CACH is the first 12 dibits, 24 bits, of a period. Seven of them form the TACT in the
    // order listed; the other 17 carry payload.
    const std::vector<std::uint8_t> bits = BitsOf(dibits, periodOffset, 12);
    std::uint32_t t = 0;
    for (int p : {0, 4, 8, 12, 14, 18, 22}) t = (t << 1) | bits[static_cast<std::size_t>(p)];
    return t;
}

// The EMB and the 32 embedded bits of a voice burst's centre.
struct Centre {
    std::uint32_t emb = 0;
    std::vector<std::uint8_t> embedded;
};
// The centre field is dibits 54..77 of a burst, 48 bits split 8 + 32 + 8. This reading holds for
// voice bursts 1 to 5 only, because burst 0 has the voice sync there.
Centre CentreAt(const std::vector<std::uint8_t>& dibits, std::size_t burstOffset) {
    const std::vector<std::uint8_t> bits = BitsOf(dibits, burstOffset + 54, 24);
    Centre c;
    // The two EMB halves surround the embedded bits. Joined, they give the colour code in bits
    // 15..12, PI in bit 11, LCSS in bits 10..9 and the check bits below.
    c.emb = (Word(bits, 0, 8) << 8) | Word(bits, 40, 8);
    c.embedded.assign(bits.begin() + 8, bits.begin() + 40);
    return c;
}

// The 8 x 16 embedded-LC matrix from the fragments of B..E (column by column).
struct LcMatrix {
    std::uint8_t m[8][16] = {};
};
// Four fragments of 32 bits fill the 128 cells exactly; there is no bounds check, so a fifth would
// write past the matrix. The order of the fragments decides the columns: the first fills 0..3, the
// last 12..15.
LcMatrix Gather(const std::vector<std::vector<std::uint8_t>>& fragments) {
    LcMatrix lc;
    int k = 0;
    for (const auto& f : fragments)
        for (std::uint8_t b : f) {
            // Bit k goes down the columns. Bit 17 of the third fragment is k = 64 + 17 = 81, which
            // lands in row 1, column 10.
            lc.m[k % 8][k / 8] = b;
            ++k;
        }
    return lc;
}

// Rows 0..6 that fail Hamming(16,11,4) and columns whose parity fails.
int MatrixFailures(const LcMatrix& lc) {
    int failures = 0;
    // Row 7 holds the column parity and is no Hamming word itself, so it is left out here and
    // takes part only in the column check below.
    for (int r = 0; r < 7; ++r) {
        std::uint32_t w = 0;
        // Column 0 becomes the top bit and column 15 the lowest, where Hamming16WordValid expects
        // the overall parity bit.
        for (int c = 0; c < 16; ++c) w = (w << 1) | lc.m[r][c];
        failures += !fsk_test::Hamming16WordValid(w);
    }
    for (int c = 0; c < 16; ++c) {
        int p = 0;
        for (int r = 0; r < 8; ++r) p ^= lc.m[r][c];
        failures += p != 0;
    }
    return failures;
}

// LC octets and checksum out of the matrix (rows 0, 1: 11 LC bits; rows 2..6: 10 LC bits and one
// checksum bit in column 10).
std::array<std::uint8_t, 9> MatrixOctets(const LcMatrix& lc, int& checksum) {
    std::vector<std::uint8_t> bits;
    // Cleared here because the bits are shifted in below; a value left by the caller would
    // otherwise end up above them.
    checksum = 0;
    for (int r = 0; r < 7; ++r) {
        // The LC bits are 2 x 11 + 5 x 10 = 72, exactly nine octets. Taking 11 from the lower rows
        // too would mix checksum bits into the octets and shift what follows.
        for (int c = 0; c < (r < 2 ? 11 : 10); ++c) bits.push_back(lc.m[r][c]);
        // Row 2 supplies the most significant of the five checksum bits and row 6 the least.
        if (r >= 2) checksum = (checksum << 1) | lc.m[r][10];
    }
    std::array<std::uint8_t, 9> o{};
    for (std::size_t i = 0; i < 9; ++i) o[i] = static_cast<std::uint8_t>(Word(bits, 8 * i, 8));
    return o;
}

// The 196 bits of a BPTC block in matrix order (index a read from air position 181 a mod 196).
std::vector<std::uint8_t> Deinterleave(const std::vector<std::uint8_t>& air) {
    std::vector<std::uint8_t> m(196);
    // For example m[1] comes from air bit 181 and m[2] from 362 - 196 = 166. The air vector has to
    // hold all 196 bits.
    for (std::size_t a = 0; a < 196; ++a) m[a] = air[(181 * a) % 196];
    return m;
}

// A group call of two superframes, so 12 voice bursts and 36 AMBE frames, with colour code 5.
// Tests change only the fields they are about, and several counts below rest on these defaults.
gen::DmrVoiceCall Call(int slot = 0, std::uint32_t destination = 9, std::uint32_t source = 1234567) {
    gen::DmrVoiceCall c;
    c.slot = slot;
    c.colourCode = 5;
    c.lc.flco = gen::kDmrFlcoGroup;
    c.lc.destination = destination;
    c.lc.source = source;
    c.superframes = 2;
    return c;
}

TEST(DmrStream, PeriodsAlternateSlotsAndCarryTheirCach) {
    gen::DmrBuilderOptions opt;
    opt.idleColourCode = 11;
    gen::DmrStreamBuilder b(opt);
    b.AddIdle(6);
    const auto& d = b.Dibits();
    const auto& sent = b.Sent();
    // A period is 12 dibits of CACH and 132 of burst, 144 together.
    ASSERT_EQ(d.size(), 6u * 144u);
    ASSERT_EQ(sent.bursts.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const gen::DmrBurstRecord& r = sent.bursts[i];
        EXPECT_EQ(r.periodOffset, 144 * i);
        EXPECT_EQ(r.burstOffset, 144 * i + 12);
        EXPECT_EQ(r.slot, static_cast<int>(i % 2));
        EXPECT_EQ(r.kind, DmrBurstKind::Idle);
        const std::uint32_t tact = TactAt(d, r.periodOffset);
        EXPECT_TRUE(fsk_test::Hamming7WordValid(tact));
        // The TACT has seven bits, so TC, the second from the top, is bit 5.
        EXPECT_EQ((tact >> 5) & 1u, i % 2) << "TC";  // AT, TC, LCSS1, LCSS0, parity
        // The slot is the high bit of CACH dibit 2.
        EXPECT_EQ(d[r.periodOffset + 2] >> 1, i % 2);
        // The slot type is a 20-bit word: colour code in bits 19..16, data type in bits 15..12 and
        // 12 Golay check bits.
        const std::uint32_t st = gen::DmrBurstSlotType(d, r.burstOffset);
        EXPECT_TRUE(fsk_test::GolayWordValid(st));
        EXPECT_EQ(st >> 16, 11u);
        // 9 is the data type of an idle burst.
        EXPECT_EQ((st >> 12) & 0xFu, 9u);
        EXPECT_EQ(gen::DmrBurstCentre(d, r.burstOffset), gen::kDmrBsDataSync);
    }
}

TEST(DmrStream, CachPutsTactAndPayloadAtTheirPositions) {
    const std::array<std::uint8_t, 24> bits = gen::DmrCachBits(1, 1, 2, 0x1FFFF);
    // A std::set iterates in ascending order, which is also the TACT's bit order; the loop below
    // depends on that.
    const std::set<int> tact = {0, 4, 8, 12, 14, 18, 22};
    std::uint32_t t = 0;
    for (int p : tact) t = (t << 1) | bits[static_cast<std::size_t>(p)];
    EXPECT_EQ(t, gen::DmrTact(1, 1, 2));
    // AT 1, TC 1 and LCSS 2 (binary 10) stand above the three check bits.
    EXPECT_EQ(t >> 3, 0b1110u);
    // The payload argument is 17 ones, so each position outside the TACT has to read 1. A payload
    // bit lost or written over the TACT shows up here or in the comparison above.
    for (int p = 0; p < 24; ++p)
        if (!tact.count(p)) { EXPECT_EQ(bits[static_cast<std::size_t>(p)], 1) << p; }
    const std::array<std::uint8_t, 24> zero = gen::DmrCachBits(0, 0, 0, 0);
    for (std::uint8_t v : zero) EXPECT_EQ(v, 0);
}

TEST(DmrStream, DataBurstsCarryEveryDataTypeAndColourCode) {
    struct Row {
        int dataType, colourCode, slot;
    };
    std::vector<Row> rows;
    // 7 is odd, so dt x 7 + 3 runs through all 16 colour codes without a repeat: 3, 10, 1, 8 and
    // so on. A mix-up of colour code and data type would thus be noticed.
    for (int dt = 0; dt < 16; ++dt) rows.push_back({dt, (dt * 7 + 3) % 16, dt % 2});
    gen::DmrStreamBuilder b;
    std::vector<std::vector<std::uint8_t>> infos;
    for (const Row& r : rows) {
        gen::DmrDataBurst burst;
        burst.dataType = r.dataType;
        burst.colourCode = r.colourCode;
        burst.slot = r.slot;
        burst.info = fsk_test::RandomDibits(96, static_cast<std::uint32_t>(r.dataType + 1));
        // RandomDibits returns values 0..3, but the info field takes single bits, so the low bit
        // is kept.
        for (auto& v : burst.info) v &= 1u;
        infos.push_back(burst.info);
        b.AddDataBurst(burst);
    }
    const auto& d = b.Dibits();
    std::size_t found = 0;
    std::vector<int> types[2];
    for (const gen::DmrBurstRecord& rec : b.Sent().bursts) {
        // The builder fills the periods between data bursts with idle ones, which have no entry in
        // rows.
        if (rec.kind != DmrBurstKind::Data) continue;
        // Stops the test before rows is read past its end if more data bursts turn up than were
        // added.
        ASSERT_LT(found, rows.size());
        const Row& r = rows[found];
        EXPECT_EQ(rec.slot, r.slot);
        EXPECT_EQ(rec.dataType, r.dataType);
        const std::uint32_t st = gen::DmrBurstSlotType(d, rec.burstOffset);
        EXPECT_TRUE(fsk_test::GolayWordValid(st));
        EXPECT_EQ(static_cast<int>(st >> 16), r.colourCode);
        EXPECT_EQ(static_cast<int>((st >> 12) & 0xF), r.dataType);
        // The data type's low two bits are burst dibit 52, its high two dibit 51.
        EXPECT_EQ(d[rec.burstOffset + 51], r.dataType >> 2);
        // The slot type starts at burst dibit 49: two dibits of colour code, two of data type,
        // then the check bits, which continue behind the centre field.
        EXPECT_EQ(d[rec.burstOffset + 52], r.dataType & 3);
        EXPECT_EQ(gen::DmrBptc19696Info(gen::DmrBurstInfoBits(d, rec.burstOffset)), infos[found]);
        EXPECT_EQ(d[rec.periodOffset + 2] >> 1, r.slot);
        types[r.slot].push_back(r.dataType);
        ++found;
    }
    // Without this count the loop would also pass on a stream that lacked some or all of the data
    // bursts.
    EXPECT_EQ(found, rows.size());
    // DataTypes lists the data types of a slot's data and idle bursts in the order sent.
    for (int slot = 0; slot < 2; ++slot) {
        std::vector<int> all, data;
        for (const gen::DmrBurstRecord& rec : b.Sent().bursts) {
            if (rec.slot != slot) continue;
            // The kind, not the number, separates the two cases, since a data burst may be sent
            // with data type 9 as well.
            all.push_back(rec.kind == DmrBurstKind::Idle ? 9 : rec.dataType);
            if (rec.kind == DmrBurstKind::Data) data.push_back(rec.dataType);
        }
        EXPECT_EQ(b.Sent().DataTypes(slot), all);
        EXPECT_EQ(data, types[slot]);
    }
}

TEST(DmrStream, MsSourcedDataBurstCarriesTheMsDataSync) {
    gen::DmrStreamBuilder b;
    gen::DmrDataBurst burst;
    burst.source = gen::DmrSyncSource::MobileStation;
    b.AddDataBurst(burst);
    const auto& bursts = b.Sent().bursts;
    // Stops here if the first burst is not the one added, as the offset would then point to the
    // wrong centre.
    ASSERT_EQ(bursts[0].kind, DmrBurstKind::Data);
    EXPECT_EQ(gen::DmrBurstCentre(b.Dibits(), bursts[0].burstOffset), gen::kDmrMsDataSync);
    EXPECT_EQ(gen::DmrBurstCentre(b.Dibits(), bursts[1].burstOffset), gen::kDmrBsDataSync);  // the idle one
}

TEST(DmrStream, BptcRowsAndColumnsAreHammingCodewords) {
    std::vector<std::uint8_t> info(96);
    // A fixed pattern without a simple period in rows or columns, so that swapped or shifted bits
    // change the result.
    for (std::size_t i = 0; i < info.size(); ++i) info[i] = static_cast<std::uint8_t>((i * 5 + i / 7) % 3 == 0);
    const std::vector<std::uint8_t> air = gen::DmrBptc19696Encode(info);
    ASSERT_EQ(air.size(), 196u);
    const std::vector<std::uint8_t> m = Deinterleave(air);
    // Index 0 lies outside the matrix; the 13 rows of 15 start at index 1 and end at 1 + 195 =
    // 196.
    auto at = [&](int r, int c) { return m[static_cast<std::size_t>(1 + 15 * r + c)]; };
    EXPECT_EQ(m[0], 0);
    // The first three cells of row 0 are reserved zeros. They bring the 9 x 11 = 99 data cells
    // down to the 96 info bits.
    EXPECT_EQ(at(0, 0) | at(0, 1) | at(0, 2), 0);
    for (int r = 0; r < 13; ++r) {
        std::uint32_t w = 0;
        for (int c = 0; c < 15; ++c) w = (w << 1) | at(r, c);
        // Rows 0..8 hold data and are checked as Hamming(15,11). Rows 9..12 are the check bits of
        // the columns and are covered by the column loop.
        if (r < 9) { EXPECT_TRUE(fsk_test::Hamming15WordValid(w)) << "row " << r; }
    }
    for (int c = 0; c < 15; ++c) {
        std::uint32_t w = 0;
        for (int r = 0; r < 13; ++r) w = (w << 1) | at(r, c);
        EXPECT_TRUE(fsk_test::Hamming13WordValid(w)) << "column " << c;
    }
    std::vector<std::uint8_t> back;
    for (int r = 0; r < 9; ++r)
        for (int c = (r == 0 ? 3 : 0); c < 11; ++c) back.push_back(at(r, c));
    EXPECT_EQ(back, info);
    // 181 is prime to 196: the interleave is a bijection.
    std::set<std::size_t> positions;
    // If two indices shared an air position, one bit of the block would be overwritten and another
    // never set.
    for (std::size_t a = 0; a < 196; ++a) positions.insert((181 * a) % 196);
    EXPECT_EQ(positions.size(), 196u);
}

TEST(DmrStream, VoiceCallIsHeaderSuperframesAndTerminator) {
    gen::DmrStreamBuilder b;
    gen::DmrVoiceCall call = Call();
    call.headerBursts = 2;
    b.AddVoiceCall(call);
    const auto& sent = b.Sent();
    std::vector<DmrBurstKind> kinds;
    for (const auto& r : sent.bursts)
        if (r.slot == 0) kinds.push_back(r.kind);
    std::vector<DmrBurstKind> expected = {DmrBurstKind::VoiceHeader, DmrBurstKind::VoiceHeader};
    // Two superframes of six bursts.
    for (int i = 0; i < 12; ++i) expected.push_back(DmrBurstKind::Voice);
    expected.push_back(DmrBurstKind::Terminator);
    EXPECT_EQ(kinds, expected);
    for (const auto& r : sent.bursts)
        if (r.slot == 1) { EXPECT_EQ(r.kind, DmrBurstKind::Idle); }
    ASSERT_EQ(sent.calls.size(), 1u);
    // Each of the 12 voice bursts carries three AMBE frames.
    EXPECT_EQ(sent.calls[0].frameCount, 36);
    EXPECT_EQ(sent.frames[0].size(), 36u);
    EXPECT_TRUE(sent.frames[1].empty());
    // firstBurst and lastBurst index the list of both slots' bursts and are inclusive, so idle
    // bursts of the other slot lie between them.
    EXPECT_EQ(sent.bursts[sent.calls[0].firstBurst].kind, DmrBurstKind::VoiceHeader);
    EXPECT_EQ(sent.bursts[sent.calls[0].lastBurst].kind, DmrBurstKind::Terminator);
    // Voice bursts have no slot type and do not appear in the list; the two headers give 1 and the
    // terminator 2.
    EXPECT_EQ(sent.DataTypes(0), (std::vector<int>{1, 1, 2}));
}

TEST(DmrStream, HeaderAndTerminatorCarryTheMaskedReedSolomonLc) {
    struct Row {
        DmrBurstKind kind;
        int dataType;
        std::uint8_t mask;
    };
    // The mask differs between header and terminator, so a receiver cannot take one for the other
    // even if the slot type is misread.
    const Row rows[] = {{DmrBurstKind::VoiceHeader, 1, 0x96}, {DmrBurstKind::Terminator, 2, 0x99}};
    gen::DmrStreamBuilder b;
    gen::DmrVoiceCall call = Call(0, 0x00ABCD, 0x123456);
    call.lc.flco = gen::kDmrFlcoUnitToUnit;
    call.lc.serviceOptions = 0x20;
    b.AddVoiceCall(call);
    const auto octets = gen::DmrLcOctets(call.lc);
    // FLCO first, then a zero octet, the service options, and destination and source with the high
    // octet first.
    EXPECT_EQ(octets, (std::array<std::uint8_t, 9>{0x03, 0x00, 0x20, 0x00, 0xAB, 0xCD, 0x12, 0x34, 0x56}));
    for (const Row& row : rows) {
        bool seen = false;
        for (const auto& r : b.Sent().bursts) {
            if (r.kind != row.kind) continue;
            seen = true;
            EXPECT_EQ(static_cast<int>((gen::DmrBurstSlotType(b.Dibits(), r.burstOffset) >> 12) & 0xF), row.dataType);
            const std::vector<std::uint8_t> info = gen::DmrBptc19696Info(gen::DmrBurstInfoBits(b.Dibits(), r.burstOffset));
            std::array<std::uint8_t, 12> cw{};
            // The 96 info bits are one codeword of nine LC octets and three check octets.
            for (std::size_t i = 0; i < 12; ++i) cw[i] = static_cast<std::uint8_t>(Word(info, 8 * i, 8));
            for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(cw[i], octets[i]);
            // The mask changes only the three check octets. Two codewords differ in at least four
            // octets, so the masked word cannot be valid by chance.
            EXPECT_FALSE(fsk_test::RsCodewordValid(cw));  // masked
            // XOR with the same value takes the mask off again; the LC octets are sent plain and
            // stay untouched.
            for (std::size_t i = 9; i < 12; ++i) cw[i] ^= row.mask;
            EXPECT_TRUE(fsk_test::RsCodewordValid(cw));
        }
        // Fails if no burst of this kind was found, in which case the loop above would have
        // checked nothing.
        EXPECT_TRUE(seen);
    }
}

// One voice call variant: slot, colour code, source of the sync words, the PI bit, and whether the
// LCSS is sent as 0 throughout.
struct VoiceCase {
    const char* name;
    int slot;
    int colourCode;
    gen::DmrSyncSource source;
    int pi;
    bool lcssZero;
};

TEST(DmrStream, SuperframesCarrySyncEmbAndEmbeddedLc) {
    const VoiceCase cases[] = {
        {"BS slot 0", 0, 5, gen::DmrSyncSource::BaseStation, 0, false},
        {"BS slot 1", 1, 12, gen::DmrSyncSource::BaseStation, 0, false},
        {"MS sourced", 0, 1, gen::DmrSyncSource::MobileStation, 1, false},
        {"LCSS 0", 1, 15, gen::DmrSyncSource::BaseStation, 0, true},
        {"colour code 0", 0, 0, gen::DmrSyncSource::BaseStation, 0, false},
    };
    for (const VoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        gen::DmrStreamBuilder b;
        gen::DmrVoiceCall call = Call(c.slot, 0x000102, 0xFEDCBA);
        call.colourCode = c.colourCode;
        call.source = c.source;
        call.pi = c.pi;
        call.lcssZero = c.lcssZero;
        call.superframes = 3;
        b.AddVoiceCall(call);
        const auto& d = b.Dibits();
        const std::uint64_t voiceSync =
            c.source == gen::DmrSyncSource::BaseStation ? gen::kDmrBsVoiceSync : gen::kDmrMsVoiceSync;
        const std::uint64_t dataSync =
            c.source == gen::DmrSyncSource::BaseStation ? gen::kDmrBsDataSync : gen::kDmrMsDataSync;
        std::vector<std::vector<std::uint8_t>> fragments;
        int superframes = 0;
        for (const auto& r : b.Sent().bursts) {
            if (r.slot != c.slot) continue;
            EXPECT_EQ(d[r.periodOffset + 2] >> 1, c.slot);
            if (r.kind == DmrBurstKind::VoiceHeader || r.kind == DmrBurstKind::Terminator) {
                EXPECT_EQ(gen::DmrBurstCentre(d, r.burstOffset), dataSync);
            }
            if (r.kind != DmrBurstKind::Voice) continue;
            // Burst 0 opens a superframe and has the sync word in its centre, so there is no EMB
            // to read. Clearing the fragments here keeps one superframe's link control apart from
            // the next.
            if (r.voiceBurst == 0) {
                EXPECT_EQ(gen::DmrBurstCentre(d, r.burstOffset), voiceSync);
                fragments.clear();
                continue;
            }
            const Centre centre = CentreAt(d, r.burstOffset);
            ASSERT_TRUE(fsk_test::QrWordValid(centre.emb));
            const int lcss = static_cast<int>((centre.emb >> 9) & 3);
            // Indexed by voice burst less one: 1 for the first fragment, 3 for the two in the
            // middle, 2 for the last, and 0 for burst 5, which carries no link control.
            static constexpr int kLcss[5] = {1, 3, 3, 2, 0};
            const int expectedLcss = c.lcssZero ? 0 : kLcss[r.voiceBurst - 1];
            EXPECT_EQ(static_cast<int>(centre.emb >> 12), c.colourCode);
            EXPECT_EQ(static_cast<int>((centre.emb >> 11) & 1), c.pi);
            EXPECT_EQ(lcss, expectedLcss);
            EXPECT_EQ(r.lcss, expectedLcss);
            // Collected by burst number, not by LCSS, so the check also works when the LCSS is
            // sent as 0.
            if (r.voiceBurst <= 4) fragments.push_back(centre.embedded);
            // By burst 5 the four fragments are complete. Its own embedded bits are all zero and
            // stay out of the matrix.
            if (r.voiceBurst == 5) {
                EXPECT_EQ(centre.embedded, std::vector<std::uint8_t>(32, 0));
                ASSERT_EQ(fragments.size(), 4u);
                const LcMatrix m = Gather(fragments);
                EXPECT_EQ(MatrixFailures(m), 0);
                int checksum = 0;
                const auto octets = MatrixOctets(m, checksum);
                EXPECT_EQ(octets, gen::DmrLcOctets(call.lc));
                int sum = 0;
                for (auto o : octets) sum += o;
                // The checksum is the sum of the nine LC octets modulo 31, so it lies in 0..30 and
                // fits the five bits spread over rows 2..6.
                EXPECT_EQ(checksum, sum % 31);
                ++superframes;
            }
        }
        // Counted at burst 5, this shows that the matrix checks ran for each of the three
        // superframes.
        EXPECT_EQ(superframes, 3);
    }
}

TEST(DmrStream, VoiceFramesReadBackInTheOrderSent) {
    gen::DmrStreamBuilder b;
    // Three idle periods take slots 0, 1 and 0, so the call in slot 1 does not start at the
    // beginning of the stream and the offsets in the records matter.
    b.AddIdle(3);
    gen::DmrVoiceCall call = Call(1);
    call.superframes = 3;
    b.AddVoiceCall(call);
    const auto& sent = b.Sent();
    const auto& frames = sent.frames[1];
    // 3 superframes x 6 bursts x 3 frames.
    ASSERT_EQ(frames.size(), 54u);
    std::vector<gen::AmbeFrame> read;
    for (const auto& r : sent.bursts) {
        if (r.kind != DmrBurstKind::Voice) continue;
        // firstFrame is an index into the slot's frame list. It has to be compared before this
        // burst's three frames are added.
        EXPECT_EQ(r.firstFrame, static_cast<int>(read.size()));
        for (int j = 0; j < 3; ++j) read.push_back(gen::AmbeFrameFromDibits(gen::DmrVoiceFrameDibits(b.Dibits(), r.burstOffset, j)));
    }
    ASSERT_EQ(read.size(), frames.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i], frames[i]) << i;
        EXPECT_EQ(gen::AmbeFrameFromParams(sent.params[1][i]), frames[i]) << i;
        // Frame i uses the seed voiceSeed + i, so the expected parameters can be regenerated from
        // the index alone.
        EXPECT_EQ(sent.params[1][i], gen::AmbeRandomParams(call.voiceSeed + i)) << i;
    }
    // Frame 2 is split around the centre field: its dibits 0..17 end at burst dibit 53 and its
    // dibits 18..35 start at 78.
    const auto& first = sent.bursts[sent.calls[0].firstBurst + 2];  // after the header and an idle burst
    ASSERT_EQ(first.kind, DmrBurstKind::Voice);
    // frames[1] is the second frame of the burst. The first takes burst dibits 0..35, this one
    // 36..53 and 78..95, and the third 96..131.
    const gen::AmbeDibits f2 = gen::AmbeFrameToDibits(frames[1]);
    EXPECT_EQ(b.Dibits()[first.burstOffset + 53], f2[17]);
    EXPECT_EQ(b.Dibits()[first.burstOffset + 78], f2[18]);
}

TEST(DmrStream, GivenParametersAndTheFrameHookShapeTheFrames) {
    gen::DmrStreamBuilder b;
    gen::DmrVoiceCall call = Call();
    call.superframes = 1;
    // Only two of the 18 frames get parameters. The rest come from the seeded generator, which
    // counts from the call's start: frame 2 uses voiceSeed + 2, not voiceSeed.
    call.params = {gen::AmbeRandomParams(500), gen::AmbeRandomParams(501)};
    // The hook gets the frame by reference and flips as many row 0 bits as the index says, up to
    // 3. The recorded frames include the damage while the recorded parameters stay as they were,
    // so the distance between the two equals the flips.
    call.frameHook = [](int index, gen::AmbeFrame& f) {
        if (index < 4) gen::AmbeFlipRow0Bits(f, index);
    };
    b.AddVoiceCall(call);
    const auto& sent = b.Sent();
    ASSERT_EQ(sent.frames[0].size(), 18u);
    EXPECT_EQ(sent.params[0][0], gen::AmbeRandomParams(500));
    EXPECT_EQ(sent.params[0][1], gen::AmbeRandomParams(501));
    EXPECT_EQ(sent.params[0][2], gen::AmbeRandomParams(call.voiceSeed + 2));
    // Frames 4 and 5 are included to show that a frame the hook leaves alone has distance 0.
    for (int i = 0; i < 6; ++i) {
        const int expected = i < 4 ? i : 0;
        EXPECT_EQ(gen::AmbeBitDistance(sent.frames[0][static_cast<std::size_t>(i)],
                                       gen::AmbeFrameFromParams(sent.params[0][static_cast<std::size_t>(i)])),
                  expected)
            << i;
    }
}

TEST(DmrStream, AFlippedEmbeddedBitBreaksOnlyThatSuperframesLc) {
    gen::DmrStreamBuilder b;
    gen::DmrVoiceCall call = Call();
    call.superframes = 3;
    // This is bit 81 of the matrix, row 1, column 10, which is an LC bit.
    call.embeddedFlips = {{1, 3, 17}};  // superframe 1, burst D, bit 17
    b.AddVoiceCall(call);
    std::vector<std::vector<std::uint8_t>> fragments;
    std::vector<int> failures;
    for (const auto& r : b.Sent().bursts) {
        if (r.kind != DmrBurstKind::Voice || r.voiceBurst == 0) continue;
        if (r.voiceBurst <= 4) fragments.push_back(CentreAt(b.Dibits(), r.burstOffset).embedded);
        // Burst 4 brings the last fragment. The matrix is judged here and the fragments cleared,
        // so that the error counts towards its own superframe only.
        if (r.voiceBurst == 4) {
            failures.push_back(MatrixFailures(Gather(fragments)));
            fragments.clear();
        }
    }
    // One bit: its row fails Hamming and its column fails parity.
    EXPECT_EQ(failures, (std::vector<int>{0, 2, 0}));
}

TEST(DmrStream, EmbFlipsLeaveAWordOneBitFromTheCodeword) {
    gen::DmrStreamBuilder b;
    gen::DmrVoiceCall call = Call();
    call.superframes = 2;
    // Superframe, voice burst and bit, with bit 0 the first one sent. Bit 0 is therefore 0x8000 of
    // the EMB word and bit 15 is 0x0001, one in each half around the embedded bits.
    call.embFlips = {{0, 2, 0}, {1, 5, 15}};
    b.AddVoiceCall(call);
    int flipped = 0;
    for (const auto& r : b.Sent().bursts) {
        if (r.kind != DmrBurstKind::Voice || r.voiceBurst == 0) continue;
        const std::uint32_t emb = CentreAt(b.Dibits(), r.burstOffset).emb;
        // Rebuilt with the LCSS from the record, since it changes from burst to burst; PI is 0 in
        // this call.
        const std::uint32_t clean = gen::DmrEmb(call.colourCode, 0, r.lcss);
        const bool hit = (r.superframe == 0 && r.voiceBurst == 2) || (r.superframe == 1 && r.voiceBurst == 5);
        if (hit) {
            ++flipped;
            EXPECT_EQ(emb ^ clean, r.voiceBurst == 2 ? 0x8000u : 0x0001u);
            // Valid words have even weight, so a single flipped bit always gives an invalid one.
            EXPECT_FALSE(fsk_test::QrWordValid(emb));
        } else {
            EXPECT_EQ(emb, clean);
        }
    }
    EXPECT_EQ(flipped, 2);
}

TEST(DmrStream, SecondCallWithANewDestinationIsRecorded) {
    gen::DmrStreamBuilder b;
    b.AddVoiceCall(Call(0, 100, 7));
    b.AddIdle(4);
    gen::DmrVoiceCall second = Call(0, 200, 7);
    second.lc.flco = gen::kDmrFlcoUnitToUnit;
    b.AddVoiceCall(second);
    const auto& calls = b.Sent().calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].lc.destination, 100u);
    EXPECT_EQ(calls[1].lc.destination, 200u);
    EXPECT_EQ(calls[1].lc.flco, 3);
    EXPECT_EQ(calls[0].firstFrame, 0);
    // Frame numbers of a slot run on across calls: the first call used 0..35.
    EXPECT_EQ(calls[1].firstFrame, 36);
    EXPECT_EQ(b.Sent().frames[0].size(), 72u);
    EXPECT_LT(calls[0].lastBurst, calls[1].firstBurst);
    // The embedded LC of the second call's superframes names the new destination.
    std::vector<std::vector<std::uint8_t>> fragments;
    for (std::size_t i = calls[1].firstBurst; i <= calls[1].lastBurst; ++i) {
        const auto& r = b.Sent().bursts[i];
        // Leaves out the other slot, the header and terminator, and the two voice bursts without
        // link control, which are 0 and 5.
        if (r.slot != 0 || r.kind != DmrBurstKind::Voice || r.voiceBurst == 0 || r.voiceBurst == 5) continue;
        fragments.push_back(CentreAt(b.Dibits(), r.burstOffset).embedded);
        // One superframe is enough, and a fifth fragment would not fit into the matrix.
        if (fragments.size() == 4) break;
    }
    int checksum = 0;
    const auto octets = MatrixOctets(Gather(fragments), checksum);
    EXPECT_EQ(octets[0], 3);
    // The destination is in octets 3..5, high octet first; 200 is 0xC8 in octet 5 with zeros above
    // it.
    EXPECT_EQ((octets[3] << 16) | (octets[4] << 8) | octets[5], 200);
}

TEST(DmrStream, CallsInBothSlotsInterleave) {
    gen::DmrStreamBuilder b;
    gen::DmrVoiceCall a = Call(0, 1, 11);
    gen::DmrVoiceCall c = Call(1, 2, 22);
    c.superframes = 1;
    c.voiceSeed = 9000;
    // Both calls start together and advance period by period, instead of the second waiting for
    // the end of the first.
    b.AddVoiceCalls(a, c);
    const auto& sent = b.Sent();
    EXPECT_EQ(sent.frames[0].size(), 36u);
    EXPECT_EQ(sent.frames[1].size(), 18u);
    EXPECT_EQ(sent.params[1][0], gen::AmbeRandomParams(9000));
    // Periods alternate strictly, so the slot follows from the parity of the index even after one
    // of the calls has ended.
    for (std::size_t i = 0; i < sent.bursts.size(); ++i) EXPECT_EQ(sent.bursts[i].slot, static_cast<int>(i % 2));
    // Slot 1's call ends first (header, 6 voice, terminator), idle bursts fill the rest.
    const auto& c1 = sent.calls[1];
    EXPECT_EQ(c1.slot, 1);
    EXPECT_EQ(sent.bursts[c1.lastBurst].kind, DmrBurstKind::Terminator);
    // Slot 0 needs 1 + 12 + 1 = 14 bursts and slot 1 only 1 + 6 + 1 = 8. Six idle bursts follow in
    // slot 1, the last of them closing the stream.
    EXPECT_EQ(sent.bursts.back().kind, DmrBurstKind::Idle);
    EXPECT_EQ(sent.bursts.back().slot, 1);
}

TEST(DmrStream, ModulatedStreamSlicesBackToItsDibits) {
    gen::DmrStreamBuilder b;
    b.AddIdle(2);
    b.AddVoiceCall(Call());
    const std::vector<std::uint8_t>& d = b.Dibits();
    struct Row {
        double phase, ppm, offsetHz, snrDb;
    };
    // A clean case first, then phase, clock error, carrier offset and noise together, with both
    // signs of clock error and offset. At 200 ppm the symbol centres move by a whole symbol in
    // 5000, so a receiver that ignored the clock error would drift off.
    const Row rows[] = {{0.0, 0.0, 0.0, 1e9}, {0.4, 100.0, 150.0, 25.0}, {0.9, -200.0, -300.0, 20.0}};
    for (const Row& r : rows) {
        gen::Fsk4Options o;
        o.mode = gen::Fsk4Mode::Dmr;
        o.impairments.timingPhase = r.phase;
        o.impairments.clockErrorPpm = r.ppm;
        o.impairments.carrierOffsetHz = r.offsetHz;
        o.impairments.snrDb = r.snrDb;
        const std::vector<double> ring3 = gen::Fsk4Ring3(d, o);
        std::vector<double> hz(ring3.size());
        // The receiver works on instantaneous frequency in Hz, so the modulator's output is
        // divided by its units per Hz.
        for (std::size_t n = 0; n < hz.size(); ++n) hz[n] = ring3[n] / gen::Fsk4Ring3PerHz();
        // The receiver is told the impairments: phase and clock error through o, the carrier
        // offset as an argument to subtract. The test thus judges the modulated waveform and not
        // the recovery of timing or carrier.
        const std::vector<std::uint8_t> got = fsk_test::Slice(fsk_test::ReceivedLevels(hz, o, 48000.0, d.size(), r.offsetHz));
        EXPECT_EQ(got, d) << r.phase << " " << r.ppm;
    }
}

}  // namespace
