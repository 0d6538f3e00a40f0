// The NXDN frame builder: FSW and LICH images in both polarities, the PN9 scrambling from the
// symbol after the FSW, voice and data payloads and the modulated stream.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fsk_gen/fsk_receive.h"
#include "tests/gen/fsk4_modulator.h"
#include "tests/gen/nxdn_signal.h"

namespace {

// b(n) = b(n-9) XOR b(n-5) from the seed's bits 0..8.
std::vector<std::uint8_t> Pn9(std::uint32_t seed, std::size_t count) {
    std::vector<std::uint8_t> b;
    for (int i = 0; i < 9; ++i) b.push_back(static_cast<std::uint8_t>((seed >> i) & 1u));
    while (b.size() < count) b.push_back(static_cast<std::uint8_t>(b[b.size() - 9] ^ b[b.size() - 5]));
    b.resize(count);
    return b;
}

std::string Invert(const std::string& image) {
    std::string s = image;
    // The image may hold only '1' and '3', since anything that is not '1' becomes '1'.
    for (char& c : s) c = c == '1' ? '3' : '1';
    return s;
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& v, std::size_t from, std::size_t n) {
    // The range is not checked: from + n must not go past the end of v.
    return std::vector<std::uint8_t>(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// One LICH with its packed byte and the signs it is sent with. The byte is the value before
// scrambling, while the image is taken after it.
struct ImageCase {
    const char* name;
    gen::NxdnLich lich;
    gen::NxdnFrameKind kind;
    std::uint8_t lichByte;
    const char* image;  // FSW and LICH as sent, positive polarity
};

// The first ten signs are the FSW and the last eight the scrambled LICH. For 0xAE the bits
// 10101110 XOR the sequence 00100111 give 10001001, and with 1 sent as '3' that is 31113113.
const ImageCase kImages[] = {
    {"voice outbound", gen::kNxdnVoiceOutbound, gen::NxdnFrameKind::Voice, 0xAE, "313133113131113113"},
    {"voice inbound", gen::kNxdnVoiceInbound, gen::NxdnFrameKind::Voice, 0xAC, "313133113131113133"},
    {"data outbound", gen::kNxdnDataOutbound, gen::NxdnFrameKind::Data, 0xA2, "313133113131111313"},
    {"data inbound", gen::kNxdnDataInbound, gen::NxdnFrameKind::Data, 0xA0, "313133113131111333"},
};

TEST(NxdnStream, FswAndLichGiveTheFrameImagesInBothPolarities) {
    for (gen::NxdnRate rate : {gen::NxdnRate::Nxdn48, gen::NxdnRate::Nxdn96}) {
        for (const ImageCase& c : kImages) {
            for (bool inverted : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (inverted ? " inverted" : ""));
                gen::NxdnStreamBuilder b(rate);
                gen::NxdnFrameSpec spec;
                spec.kind = c.kind;
                spec.lich = c.lich;
                spec.invertPolarity = inverted;
                b.AddFrame(spec);
                // A frame has 192 symbols: 10 of FSW, 8 of LICH, 30 of SACCH and 144 of payload.
                ASSERT_EQ(b.Dibits().size(), 192u);
                const std::string image = gen::SignImage(Slice(b.Dibits(), 0, 18));
                EXPECT_EQ(image, inverted ? Invert(c.image) : std::string(c.image));
                EXPECT_EQ(b.Sent().frames[0].lich, c.lichByte);
                // The reader gets the start of the frame and its polarity, and must undo both
                // inversion and scrambling to return the plain byte.
                EXPECT_EQ(gen::NxdnReadLich(b.Dibits(), 0, inverted), c.lichByte);
            }
        }
    }
}

TEST(NxdnStream, LichByteHoldsTheFieldsAndEvenParity) {
    struct Row {
        gen::NxdnLich lich;
        std::uint8_t byte;
    };
    // The parity bit covers only the upper four bits. In 0x4F these are 0100, which gives 1,
    // although the seven bits above the parity bit hold four ones.
    const Row rows[] = {
        {{2, 2, 3, 1}, 0xAE},  // 10 10 11 1 0
        {{1, 0, 3, 1}, 0x4F},  // 01 00 11 1 1
        {{0, 0, 0, 0}, 0x00},
        {{3, 3, 3, 1}, 0xFE},  // parity of 1111 is 0
        {{1, 1, 2, 0}, 0x58},  // parity of 0101 is 0
        {{3, 1, 0, 1}, 0xD3},  // parity of 1101 is 1
    };
    for (const Row& r : rows) {
        EXPECT_EQ(gen::NxdnLichByte(r.lich), r.byte);
        const auto d = gen::NxdnLichDibits(r.lich);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(d[static_cast<std::size_t>(i)] & 1u, 1u);  // outer symbols only
            // The LICH bit sits in the sign position of its dibit, top bit first, so a 1 is sent
            // as -3 and a 0 as +3.
            EXPECT_EQ(d[static_cast<std::size_t>(i)] >> 1, (r.byte >> (7 - i)) & 1u);
        }
    }
}

TEST(NxdnStream, ScramblingFlipsSignsFromTheSymbolAfterTheFsw) {
    // Both builders get the same arguments, so their payloads match and any difference in the
    // output comes from scrambling.
    gen::NxdnStreamBuilder plain(gen::NxdnRate::Nxdn48, 5, 100);
    gen::NxdnStreamBuilder scrambled(gen::NxdnRate::Nxdn48, 5, 100);
    gen::NxdnFrameSpec spec;
    spec.scramble = false;
    plain.AddFrames(2, spec);
    spec.scramble = true;
    scrambled.AddFrames(2, spec);
    const std::vector<std::uint8_t> pn = Pn9(0x0E4, 182);
    EXPECT_EQ(gen::NxdnScramblerBits(), pn);
    ASSERT_EQ(plain.Dibits().size(), 384u);
    ASSERT_EQ(scrambled.Dibits().size(), 384u);
    for (std::size_t frame = 0; frame < 2; ++frame) {
        const std::size_t o = 192 * frame;
        for (std::size_t i = 0; i < 192; ++i) {
            const std::uint8_t a = plain.Dibits()[o + i], s = scrambled.Dibits()[o + i];
            ASSERT_EQ(a & 1u, s & 1u) << i;  // only the sign changes
            const std::uint8_t flip = static_cast<std::uint8_t>((a ^ s) >> 1);
            // The sequence starts again at each frame: symbol 10 of both frames uses pn[0]. The
            // ten FSW symbols stay as they are, which leaves 182 symbols to scramble.
            ASSERT_EQ(flip, i < 10 ? 0 : pn[i - 10]) << frame << " " << i;
        }
    }
}

TEST(NxdnStream, VoiceFramesReadBackInOrderWhateverThePolarity) {
    gen::NxdnStreamBuilder b(gen::NxdnRate::Nxdn96, 3, 700);
    b.AddPreamble();
    gen::NxdnFrameSpec spec;
    b.AddFrames(2, spec);
    spec.invertPolarity = true;
    spec.lich = gen::kNxdnVoiceInbound;
    spec.params = {gen::AmbeRandomParams(1), gen::AmbeRandomParams(2), gen::AmbeRandomParams(3), gen::AmbeRandomParams(4)};
    spec.frameHook = [](int index, gen::AmbeFrame& f) {
        // The index counts voice frames over the whole stream, four to a frame. Index 9 is
        // therefore the second voice frame of the third NXDN frame, the one built from
        // AmbeRandomParams(2).
        if (index == 9) gen::AmbeFlipRow0Bits(f, 2);
    };
    b.AddFrame(spec);
    const gen::NxdnSent& sent = b.Sent();
    ASSERT_EQ(sent.frames.size(), 3u);
    ASSERT_EQ(sent.voice.size(), 12u);
    // Offsets count dibits from the start of the stream, so the preamble's 24 symbols come before
    // the first frame.
    EXPECT_EQ(sent.frames[0].offset, 24u);
    EXPECT_EQ(sent.params[0], gen::AmbeRandomParams(700));
    EXPECT_EQ(sent.params[9], gen::AmbeRandomParams(2));
    // The record keeps the voice frame as it was sent, after the hook, while params keeps the
    // values before it. The distance between the two is therefore the 2 flipped bits.
    EXPECT_EQ(gen::AmbeBitDistance(sent.voice[9], gen::AmbeFrameFromParams(sent.params[9])), 2);
    for (const gen::NxdnFrameRecord& f : sent.frames) {
        for (int k = 0; k < 4; ++k) {
            const gen::AmbeFrame got =
                gen::AmbeFrameFromDibits(gen::NxdnVoiceFrameDibits(b.Dibits(), f.offset, k, f.inverted));
            EXPECT_EQ(got, sent.voice[static_cast<std::size_t>(f.firstFrame + k)]) << f.offset << " " << k;
            // Without descrambling the frame is not recovered.
            const gen::AmbeFrame raw =
                gen::AmbeFrameFromDibits(gen::NxdnVoiceFrameDibits(b.Dibits(), f.offset, k, f.inverted, false));
            // Reading again without descrambling guards against a builder and a reader that both
            // leave the scrambling out, which the check above would accept.
            EXPECT_NE(raw, got);
        }
    }
    // The preamble is +3 +3 -3 -3 repeated.
    EXPECT_EQ(gen::SignImage(Slice(b.Dibits(), 0, 8)), "11331133");
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(b.Dibits()[i] & 1u, 1u);
}

TEST(NxdnStream, SacchAndDataPayloadsSitAfterTheLich) {
    gen::NxdnStreamBuilder b(gen::NxdnRate::Nxdn48);
    gen::NxdnFrameSpec spec;
    spec.kind = gen::NxdnFrameKind::Data;
    spec.lich = gen::kNxdnDataOutbound;
    // Payload sizes are in bits, two per symbol: 60 bits fill the 30 SACCH symbols and 288 bits
    // fill the 144 data symbols.
    spec.sacch.assign(60, 0);
    for (std::size_t i = 0; i < 60; i += 3) spec.sacch[i] = 1;
    spec.data.assign(288, 0);
    for (std::size_t i = 0; i < 288; ++i) spec.data[i] = static_cast<std::uint8_t>((i * 11) % 7 < 3);
    b.AddFrame(spec);
    // This frame sets no payload of its own, so the builder chooses one. The test can only compare
    // it with what the builder recorded, and check that it differs from the first frame's data.
    gen::NxdnFrameSpec second;
    second.kind = gen::NxdnFrameKind::Data;
    second.lich = gen::kNxdnDataInbound;
    b.AddFrame(second);
    ASSERT_EQ(b.Dibits().size(), 384u);
    EXPECT_TRUE(b.Sent().voice.empty());
    const std::vector<std::uint8_t> pn = Pn9(0x0E4, 182);
    for (std::size_t f = 0; f < 2; ++f) {
        std::vector<std::uint8_t> d = Slice(b.Dibits(), 192 * f, 192);
        // Shifting the sequence bit to the high position undoes the sign flip and leaves the
        // amplitude bit alone.
        for (std::size_t i = 10; i < 192; ++i) d[i] ^= static_cast<std::uint8_t>(pn[i - 10] << 1);
        // SACCH begins after FSW and LICH at 10 + 8 = 18, and data begins at 18 + 30 = 48 and runs
        // to the end of the frame at 192.
        EXPECT_EQ(gen::DibitsToBits(Slice(d, 18, 30)), b.Sent().frames[f].sacch);
        EXPECT_EQ(gen::DibitsToBits(Slice(d, 48, 144)), b.Sent().frames[f].data);
        EXPECT_EQ(b.Sent().frames[f].kind, gen::NxdnFrameKind::Data);
        // A data frame has no voice frames to point at, and -1 marks that.
        EXPECT_EQ(b.Sent().frames[f].firstFrame, -1);
    }
    EXPECT_EQ(b.Sent().frames[0].sacch, spec.sacch);
    EXPECT_EQ(b.Sent().frames[0].data, spec.data);
    EXPECT_NE(b.Sent().frames[1].data, spec.data);
}

TEST(NxdnStream, RatesShareTheLayoutAndPickTheirModulation) {
    gen::NxdnStreamBuilder a(gen::NxdnRate::Nxdn48, 9, 9), c(gen::NxdnRate::Nxdn96, 9, 9);
    a.AddFrames(3, {});
    c.AddFrames(3, {});
    // The rate must not influence the dibits, only the modulation chosen for them, so equal
    // arguments give equal streams.
    EXPECT_EQ(a.Dibits(), c.Dibits());
    EXPECT_EQ(a.Mode(), gen::Fsk4Mode::Nxdn48);
    EXPECT_EQ(c.Mode(), gen::Fsk4Mode::Nxdn96);
    EXPECT_EQ(gen::Fsk4Info(a.Mode()).symbolRate, 2400.0);
    EXPECT_EQ(gen::Fsk4Info(c.Mode()).symbolRate, 4800.0);
}

TEST(NxdnStream, ModulatedFramesSliceBackToTheirDibits) {
    for (gen::NxdnRate rate : {gen::NxdnRate::Nxdn48, gen::NxdnRate::Nxdn96}) {
        gen::NxdnStreamBuilder b(rate);
        b.AddPreamble();
        b.AddFrames(4, {});
        gen::Fsk4Options o;
        o.mode = b.Mode();
        o.impairments.timingPhase = 0.3;
        // Over 24 + 4 x 192 = 792 symbols this clock error adds up to about 0.12 symbol, on top of
        // the fixed phase of 0.3.
        o.impairments.clockErrorPpm = -150.0;
        o.impairments.snrDb = 25.0;
        std::vector<double> hz = gen::Fsk4Ring3(b.Dibits(), o);
        // The receiver works on frequency in hertz, so the ring-3 scale is divided out first.
        for (double& v : hz) v /= gen::Fsk4Ring3PerHz();
        // Each dibit must come back without error. At 25 dB the noise for NXDN96 is 2400 / 17.8 =
        // 135 Hz before the receive filter, against a decision distance of 800 Hz.
        EXPECT_EQ(fsk_test::Slice(fsk_test::ReceivedLevels(hz, o, 48000.0, b.Dibits().size())), b.Dibits())
            << gen::Fsk4Info(o.mode).name;
    }
}

}  // namespace
