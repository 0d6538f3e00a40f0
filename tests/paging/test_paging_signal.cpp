// Generated POCSAG signals through the slicer: discriminator samples as the decode thread hands
// them over (x 64), sound-card audio (x 128), and I/Q through the POCSAG front end, at the three
// bit rates and in both keyings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signal/frontends/pocsag_front_end.h"
#include "tests/frontends/front_end_harness.h"
#include "tests/gen/pocsag_encoder.h"
#include "tests/gen/pocsag_signal.h"
#include "tests/paging/paging_test_support.h"

namespace {

using gen::PageKind;
using gen::PocsagPage;
using paging_test::DecoderHarness;
using paging_test::Row;

constexpr double kDecodeThreadScale = 64.0;
constexpr double kSoundCardScale = 128.0;

const std::vector<PocsagPage> kPages = {
    {1234567, 3, PageKind::Numeric, "1234567"},
    {(0x00001 << 3) | 3, 0, PageKind::AddressOnly, ""},
    {200000, 1, PageKind::Alpha, "Call me"},
    {31337, 2, PageKind::Alpha, "Ambulance to ward 7, patient transfer at 14:30."},
};

std::vector<Row> ExpectedRows(const std::string& bitrate) {
    auto row = [&](const char* code, const char* mode, const char* type, const char* text) {
        return Row{code, "12:34:56", "2024-03-05", mode, type, bitrate, text};
    };
    return {row("1234567", "POCSAG-4", "NUMERIC", "1234567"), row("0000011", "POCSAG-1", "NUMERIC", ""),
            row("0200000", "POCSAG-2", " ALPHA ", "Call me"),
            row("0031337", "POCSAG-3", " ALPHA ", "Ambulance to ward 7, patient transfer at 14:30.")};
}

struct RateCase {
    double bitRate;
    const char* column;
};
const std::vector<RateCase> kRates = {{512.0, " 512"}, {1200.0, "1200"}, {2400.0, "2400"}};

TEST(PagingSignal, DiscriminatorSamplesDecodeAtEveryRateInBothKeyings) {
    const std::vector<int> bits = gen::PocsagTransmissionBits(kPages);
    for (const RateCase& rate : kRates) {
        for (const bool inverted : {false, true}) {
            SCOPED_TRACE(std::string(rate.column) + (inverted ? " inverted" : " standard"));
            gen::PocsagKeying keying;
            keying.bitRate = rate.bitRate;
            keying.inverted = inverted;
            keying.clockErrorPpm = 150.0;
            keying.noiseHz = 1500.0;
            keying.seed = 7;
            DecoderHarness h;
            h.Samples(gen::PocsagDiscriminator(bits, keying), kDecodeThreadScale);
            EXPECT_EQ(h.Rows(), ExpectedRows(rate.column));
            // The front end reads the standard's keying the other way round, so the decoder
            // learns it from the inverted sync codeword.
            EXPECT_EQ(h.decoder->Polarity(), inverted ? 0 : 1);
        }
    }
}

TEST(PagingSignal, SoundCardAudioDecodesAtEveryRate) {
    const std::vector<int> bits = gen::PocsagTransmissionBits(kPages);
    for (const RateCase& rate : kRates) {
        SCOPED_TRACE(rate.column);
        gen::PocsagKeying keying;
        keying.bitRate = rate.bitRate;
        keying.noiseHz = 1500.0;
        DecoderHarness h;
        h.Samples(gen::PocsagAudio(bits, keying, 0.6), kSoundCardScale);
        EXPECT_EQ(h.Rows(), ExpectedRows(rate.column));
        EXPECT_EQ(h.decoder->Polarity(), 0);
    }
}

TEST(PagingSignal, ThePolarityLearntStaysForLaterTransmissions) {
    const std::vector<int> bits = gen::PocsagTransmissionBits({kPages[0]});
    gen::PocsagKeying keying;
    DecoderHarness h;
    const std::vector<double> x = gen::PocsagDiscriminator(bits, keying);
    h.Samples(x, kDecodeThreadScale);
    h.Samples(std::vector<double>(4096, 0.0), 1.0);
    h.Samples(x, kDecodeThreadScale);
    EXPECT_EQ(h.Rows().size(), 2u);
    EXPECT_EQ(h.decoder->Polarity(), 1);
}

TEST(PagingSignal, DoesNotDecodeNoise) {
    DecoderHarness h;
    gen::PocsagKeying keying;
    keying.noiseHz = 3000.0;
    // Random bits at 1200 bit/s with no preamble, no sync: nothing is stored.
    std::vector<int> bits(20000);
    for (std::size_t k = 0; k < bits.size(); ++k) bits[k] = static_cast<int>((k * 2654435761u >> 7) & 1u);
    h.Samples(gen::PocsagDiscriminator(bits, keying), kDecodeThreadScale);
    EXPECT_TRUE(h.Rows().empty());
}

// I/Q at 1,024,000 samples/s through CPocsagFrontEnd, in the demodulation agent's blocks of 16,384
// complex samples, and ring 3 read as the decode thread does.
TEST(PagingSignal, IqThroughThePocsagFrontEndDecodesAllThreeRatesInOneRecording) {
    constexpr double kFs = gen::kTestSampleRate;
    constexpr double kOffsetHz = 75000.0;
    gen::IqBuffer x;
    for (const RateCase& rate : kRates) {
        gen::PocsagKeying keying;
        keying.bitRate = rate.bitRate;
        keying.leadSeconds = 0.2;
        keying.tailSeconds = 0.2;
        keying.seed = static_cast<std::uint64_t>(rate.bitRate);
        const gen::IqBuffer part = gen::PocsagBaseband(gen::PocsagTransmissionBits({kPages[0], kPages[3]}), keying, kFs,
                                                       0.5, kOffsetHz, 0.02);
        x.insert(x.end(), part.begin(), part.end());
    }

    const DemodSetup setup = fe_test::ModeSetup(RadioMode::Pocsag, kOffsetHz, kFs);
    ASSERT_TRUE(setup.valid);
    fe_test::ReadyFrontEnd ready(RadioMode::Pocsag, setup);
    ASSERT_EQ(ready.setup, 1);
    const fe_test::Collected out = fe_test::Feed(*ready.fe, ready.rings, x, CPagingDecoder::kBlockSamples, 0);
    ready.fe->Release();
    DecoderHarness h;
    h.Samples(out.decoder, kDecodeThreadScale);

    std::vector<Row> want;
    for (const RateCase& rate : kRates) {
        const std::vector<Row> all = ExpectedRows(rate.column);
        want.push_back(all[0]);
        want.push_back(all[3]);
    }
    EXPECT_EQ(h.Rows(), want);
}

}  // namespace
