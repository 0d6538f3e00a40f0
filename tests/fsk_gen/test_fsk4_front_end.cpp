// The ring-3 form against the real FSK front end: the generator's complex baseband fed through
// CFskFrontEnd gives the samples the generator's ring-3 form predicts, for every mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signal/core/mode_table.h"
#include "tests/fsk_gen/fsk_receive.h"
#include "tests/frontends/front_end_harness.h"
#include "tests/gen/fsk4_modulator.h"

namespace {

struct FrontEndCase {
    RadioMode radio;
    gen::Fsk4Mode mode;
    double offsetHz;
};

TEST(Fsk4FrontEnd, FrontEndOutputFollowsTheRing3Form) {
    const FrontEndCase cases[] = {
        {RadioMode::Dmr, gen::Fsk4Mode::Dmr, 120000.0},
        {RadioMode::Nxdn48, gen::Fsk4Mode::Nxdn48, -80000.0},
        {RadioMode::Nxdn96, gen::Fsk4Mode::Nxdn96, 45000.0},
        {RadioMode::Dpmr, gen::Fsk4Mode::Dpmr, -150000.0},
    };
    for (const FrontEndCase& c : cases) {
        SCOPED_TRACE(gen::Fsk4Info(c.mode).name);
        // 1.2 s: three ring-3 blocks of 16,384 samples.
        const std::vector<std::uint8_t> dibits =
            fsk_test::RandomDibits(static_cast<std::size_t>(1.2 * gen::Fsk4Info(c.mode).symbolRate), 21);
        gen::Fsk4Options o;
        o.mode = c.mode;
        gen::Fsk4BasebandOptions b;
        b.offsetHz = c.offsetHz;
        const gen::IqBuffer x = gen::Fsk4Baseband(dibits, o, b);
        const std::vector<double> expected = gen::Fsk4Ring3(dibits, o, b.sampleRate);

        const DemodSetup setup = fe_test::ModeSetup(c.radio, c.offsetHz, b.sampleRate);
        ASSERT_TRUE(setup.valid);
        fe_test::ReadyFrontEnd fe(c.radio, setup);
        ASSERT_EQ(fe.setup, 1);
        const fe_test::Collected out = fe_test::Feed(*fe.fe, fe.rings, x, GetModeInfo(c.radio).decoderValues, 0);
        ASSERT_GT(out.decoder.size(), 16384u);
        // The front end delays the signal by its filters and resampler: fit over lags up to 20 ms.
        const fe_test::LevelFit fit = fe_test::FitLevel(out.decoder, 48000.0, expected, 48000.0, 0.02, 2000);
        EXPECT_GT(fit.correlation, 0.98);
        // The channel filter is not modelled by the ring-3 form; it takes 2 to 4 % off the deviation.
        EXPECT_NEAR(fit.slope, 1.0, 0.06);
        EXPECT_NEAR(fit.offset, 0.0, 0.02 * gen::Fsk4Info(c.mode).outerHz * gen::Fsk4Ring3PerHz());
    }
}

}  // namespace
