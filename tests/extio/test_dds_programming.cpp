// Synthesiser words, bursts and band filters, checked through an independent model of the chip's
// serial interface fed with the bytes the fake port received.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "extio/band_filters.h"
#include "extio/dds_burst.h"
#include "extio/dds_synth.h"
#include "extio/dds_words.h"
#include "tests/extio/dds_serial_model.h"
#include "tests/extio/fake_ftdi_port.h"

namespace {

using extio::DdsSynth;
using extio_test::DdsRegisterModel;
using extio_test::DdsSerialModel;
using extio_test::FakeFtdiPort;
using extio_test::WriteFault;

// Checks how requested frequencies, phases and filter choices become 16-bit control words, and how
// those words become 40-byte pin bursts. The conversion functions are called directly and compared
// with literal values or integer arithmetic. The synthesiser object writes to a fake port, whose
// accepted bytes are decoded back into words by the serial model; two tests go on to replay the
// words into a register model to see what the chip would hold. Tests that need an open device
// start from OpenSynth, while those about opening and closing build the port themselves, because
// the order of driver calls is what they check.
std::vector<uint16_t> DecodeAccepted(const FakeFtdiPort& port) {
  DdsSerialModel model;
  model.Feed(port.AcceptedBytes());
  EXPECT_EQ(model.FramingErrors(), 0);
  EXPECT_EQ(model.UnusedPinsDriven(), 0);
  return model.Values();
}

// The port is declared before the synthesiser because members are built in declaration order and
// dds binds to port in its initialiser. The open is checked with EXPECT because the ASSERT macros
// return from the function, which a constructor does not allow.
struct OpenSynth {
  FakeFtdiPort port;
  DdsSynth dds{port};
  OpenSynth() { EXPECT_TRUE(dds.DssOpenDevice()); }
};

// floor(hz * 2^27 / 75 MHz) in integers: the tuning word of a 28-bit accumulator clocked at
// 75 MHz that runs at half the local oscillator.
uint32_t OracleTuningWord(uint64_t hz) { return static_cast<uint32_t>(hz * (uint64_t{1} << 27) / 75000000u); }

// The result must fit 28 bits. 150 MHz gives exactly 2^28, one too many, and expects all ones, as
// do -1 Hz, NaN and infinity. 149,999,999 Hz gives 268,435,454.2, which still fits and must come
// out as 0x0FFFFFFE, so the all-ones answer starts right at the limit and not before it.
TEST(DdsTuningWord, MatchesTheWorkedExamplesAndRefusesWhatDoesNotFit) {
  struct Case {
    double hz;
    uint32_t word;
  };
  const Case cases[] = {
      {7050000.0, 0xC08312},  {75000000.0, 0x8000000}, {0.0, 0},
      {1.0, 1},               {0.5, 0},                  {-1.0, 0x0FFFFFFF},
      {-0.4, 0},              // truncation toward zero keeps tiny negatives at 0
      {150000000.0, 0x0FFFFFFF}, {149999999.0, 0x0FFFFFFF - 1},
      {std::numeric_limits<double>::quiet_NaN(), 0x0FFFFFFF},
      {std::numeric_limits<double>::infinity(), 0x0FFFFFFF}, {1e300, 0x0FFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(extio::DdsTuningWord(c.hz), c.word) << c.hz;
  }
}

TEST(DdsTuningWord, EqualsTheIntegerOracleOverTheWholeRange) {
  // The stride of 9973 shares no factor with 75,000,000, so about 7,500 samples land on varied
  // remainders instead of repeating round numbers.
  for (uint64_t hz = 0; hz <= 75000000; hz += 9973) {
    ASSERT_EQ(extio::DdsTuningWord(static_cast<double>(hz)), OracleTuningWord(hz)) << hz;
  }
  // The top kilohertz is walked hertz by hertz because the products are largest there, which is
  // where a rounding error in the double arithmetic is most likely to move a word by one.
  for (uint64_t hz = 74999000; hz <= 75000000; ++hz) {
    ASSERT_EQ(extio::DdsTuningWord(static_cast<double>(hz)), OracleTuningWord(hz)) << hz;
  }
}

TEST(DdsSetFrequency, SendsTheLowThenTheHighHalfWithTheRegisterAddress) {
  struct Case {
    int reg;
    double hz;
    uint16_t low, high;
  };
  // Each word carries 14 bits of tuning value under a register address, 0x4000 for register 0 and
  // 0x8000 for register 1. For 0xC08312 the low 14 bits are 0x0312 and the rest, shifted right by
  // 14, is 0x0302, giving 0x4312 and 0x4302. At 75 MHz the word is 0x8000000, so the low half is
  // empty and the high half is 0x2000.
  const Case cases[] = {
      {0, 7050000.0, 0x4312, 0x4302},  {0, 75000000.0, 0x4000, 0x6000}, {0, 0.0, 0x4000, 0x4000},
      {1, 7050000.0, 0x8312, 0x8302},  {1, 75000000.0, 0x8000, 0xA000},
  };
  for (const Case& c : cases) {
    OpenSynth s;
    EXPECT_TRUE(s.dds.DssSetFrequency(c.reg, c.hz));
    EXPECT_EQ(DecodeAccepted(s.port), (std::vector<uint16_t>{c.low, c.high})) << c.hz;
    // The getter returns the hertz that were asked for, not the slightly lower frequency the
    // truncated word produces.
    EXPECT_EQ(s.dds.DssGetFrequency(c.reg), c.hz);
  }
}

TEST(DdsSetFrequency, TunesTheModelledChipToWithinOneStepOfTheRequest) {
  for (const double hz : {0.0, 1.0, 100000.0, 7050000.0, 14200000.0, 29999999.0, 50000000.0, 75000000.0}) {
    OpenSynth s;
    // The model applies words in the order sent, and this control word is what lets the last check
    // find the chip out of reset.
    ASSERT_TRUE(s.dds.DssWriteWord(extio::kControlRunComparator));
    ASSERT_TRUE(s.dds.DssSetFrequency(0, hz));
    ASSERT_TRUE(s.dds.DssSetFrequency(1, hz));
    DdsRegisterModel chip;
    // The model reports the synthesiser's own output, half the oscillator, so the checks double
    // it. A request of 1 Hz becomes word 1, which is about 0.559 Hz after doubling: 0.44 Hz off
    // and inside the limit.
    chip.ApplyAll(DecodeAccepted(s.port));
    // One tuning step at the oscillator is 2 x 75 MHz / 2^28, about 0.56 Hz.
    EXPECT_LT(std::fabs(2.0 * chip.OutputHz(0) - hz), 0.56) << hz;
    EXPECT_LT(std::fabs(2.0 * chip.OutputHz(1) - hz), 0.56) << hz;
    EXPECT_FALSE(chip.InReset());
  }
}

TEST(DdsSetFrequency, RefusesARegisterOtherThanZeroOrOne) {
  for (const int reg : {-1, 2, 7}) {
    OpenSynth s;
    EXPECT_FALSE(s.dds.DssSetFrequency(reg, 1000000.0));
    EXPECT_TRUE(s.port.writes.empty());
    // An unknown register reads as 0.0, while the two real ones still hold 7,050,000 Hz, the value
    // a new synthesiser starts with. A refused call must therefore not spill into a neighbouring
    // register.
    EXPECT_EQ(s.dds.DssGetFrequency(reg), 0.0);
    EXPECT_EQ(s.dds.DssGetFrequency(0), 7050000.0);
    EXPECT_EQ(s.dds.DssGetFrequency(1), 7050000.0);
    EXPECT_FALSE(s.dds.DssSetPhase(reg, 0.0));
  }
}

TEST(DdsBurst, FramesEveryWordAndCarriesTheFilterOnItsOwnLines) {
  for (const uint16_t word : {uint16_t{0x0000}, uint16_t{0xFFFF}, uint16_t{0xA5A5}, uint16_t{0x2138}}) {
    for (uint8_t filter = 0; filter < 8; ++filter) {
      // The filter number occupies bits 4 to 6, above the serial lines in bits 0 to 2, so the two
      // can be combined with OR without disturbing each other.
      const uint8_t lines = static_cast<uint8_t>(filter << 4);
      const extio::DdsBurst burst = extio::DdsBuildBurst(word, lines);
      // A burst is 4 lead-in bytes, 2 bytes for each of 16 bits and 4 closing bytes, 40 in all.
      // 0x05 holds frame sync and clock high; the drop to 0x01 lowers frame sync alone, which
      // opens the word while the clock is still high.
      const uint8_t head[] = {0x05, 0x05, 0x05, 0x01};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(burst[i], head[i] | lines);
        EXPECT_EQ(burst[36 + i], 0x05 | lines);
      }
      DdsSerialModel model;
      model.Feed(std::vector<uint8_t>(burst.begin(), burst.end()));
      ASSERT_EQ(model.Words().size(), 1u);
      EXPECT_EQ(model.Words()[0].value, word);
      EXPECT_EQ(model.Words()[0].filterLines, filter);
      // The filter lines have to stay constant through the whole word, otherwise the band switch
      // would flicker while data is shifted.
      EXPECT_TRUE(model.Words()[0].filterSteady);
      EXPECT_EQ(model.FramingErrors(), 0);
      EXPECT_EQ(model.UnusedPinsDriven(), 0);
    }
  }
}

// Bit 0 is the clock and bit 1 the data. A one is sent as 0x03 then 0x02 and a zero as 0x01 then
// 0x00, so the data is already in place when the clock falls and does not change across that edge.
TEST(DdsBurst, ShiftsTheMostSignificantBitFirstAsClockHighThenLow) {
  // 0x8001: a one, fourteen zeros, a one.
  std::vector<uint8_t> expected = {0x05, 0x05, 0x05, 0x01, 0x03, 0x02};
  for (int i = 0; i < 14; ++i) {
    expected.push_back(0x01);
    expected.push_back(0x00);
  }
  expected.insert(expected.end(), {0x03, 0x02, 0x05, 0x05, 0x05, 0x05});
  const extio::DdsBurst burst = extio::DdsBuildBurst(0x8001, 0);
  EXPECT_EQ(std::vector<uint8_t>(burst.begin(), burst.end()), expected);
}

TEST(DdsBurst, FilterBitsNeverReachTheSerialLines) {
  // A filter value with low bits set must not hold the clock, data or frame sync high.
  const extio::DdsBurst burst = extio::DdsBuildBurst(0x4312, 0x07);
  DdsSerialModel model;
  model.Feed(std::vector<uint8_t>(burst.begin(), burst.end()));
  ASSERT_EQ(model.Values(), (std::vector<uint16_t>{0x4312}));
  // All three low bits of 0x07 are dropped, so the burst selects filter 0 rather than 7.
  EXPECT_EQ(model.Words()[0].filterLines, 0);
}

TEST(DdsSynth, SelectsTheBypassOnItsLinesUntilAFilterIsChosen) {
  OpenSynth s;
  ASSERT_TRUE(s.dds.DssSetFrequency(0, 7050000.0));
  DdsSerialModel model;
  model.Feed(s.port.AcceptedBytes());
  ASSERT_EQ(model.Values(), (std::vector<uint16_t>{0x4312, 0x4302}));
  for (const auto& word : model.Words()) {
    EXPECT_EQ(word.filterLines, extio::kFilterBypass);
  }
  // 0x75 is the idle byte 0x05 with filter 7 on the upper lines (7 << 4 = 0x70).
  EXPECT_EQ(s.port.writes[0].bytes[0], 0x75);
}

TEST(DdsSetFilter, ResendsBothStoredFrequenciesOnTheNewLines) {
  OpenSynth s;
  // Only register 1 is changed, so register 0 must be resent with its starting 7,050,000 Hz. This
  // shows that the filter change takes both values from storage.
  s.dds.DssSetFrequency(1, 14000000.0);
  s.port.writes.clear();
  EXPECT_TRUE(s.dds.DssSetFilter(6));
  DdsSerialModel model;
  model.Feed(s.port.AcceptedBytes());
  // 14 MHz gives 0x17E4B17, which splits into 0x0B17 and 0x05F9, so the last two words are 0x8B17
  // and 0x85F9.
  const uint32_t reg1 = OracleTuningWord(14000000);
  EXPECT_EQ(model.Values(), (std::vector<uint16_t>{0x4312, 0x4302, static_cast<uint16_t>(0x8000 | (reg1 & 0x3FFF)),
                                                   static_cast<uint16_t>(0x8000 | (reg1 >> 14))}));
  for (const auto& word : model.Words()) {
    EXPECT_EQ(word.filterLines, 6);
    EXPECT_TRUE(word.filterSteady);
  }
  // The model reports filter lines per decoded word; checking the raw bytes also covers the
  // lead-in and closing bytes around it.
  for (const auto& write : s.port.writes) {
    for (const uint8_t b : write.bytes) {
      ASSERT_EQ(b & 0x70, 0x60);
    }
  }
}

TEST(DdsFilterForFrequency, PicksTheFirstBandHoldingTheFrequency) {
  struct Case {
    double hz;
    uint8_t filter;
  };
  // Each band includes its lower edge and excludes its upper one: 499,999 Hz is still on the
  // bypass, 500,000 Hz is in filter 1 and 1,200,000 Hz already in filter 3. Below 500 kHz, from 70
  // MHz upward and for negative input the answer is the bypass, 7.
  const Case cases[] = {
      {0.0, 7},          {400000.0, 7},     {499999.0, 7},     {500000.0, 1},     {1199999.0, 1},
      {1200000.0, 3},    {5499999.0, 3},    {5500000.0, 4},    {7050000.0, 4},    {10499999.0, 4},
      {10500000.0, 6},   {18499999.0, 6},   {18500000.0, 0},   {29999999.0, 0},   {30000000.0, 5},
      {69999999.0, 5},   {70000000.0, 7},   {75000000.0, 7},   {-1.0, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(extio::DssFilterForFrequency(c.hz), c.filter) << c.hz;
  }
}

TEST(DdsSetPhase, WritesTwelveBitPhasesAndZeroOutsideOneTurn) {
  const double pi = 3.14159265358979323846;
  struct Case {
    int reg;
    double radians;
    uint16_t word;
  };
  // The phase is the fraction of a turn times 4096, truncated, under 0xC000 or 0xE000 for the
  // register. Half a turn gives 2048, so 0xC800. 4095.5 steps must become 0xFFF and not round up
  // to a full turn. A full turn, a negative angle and NaN still send a word, with phase zero.
  const Case cases[] = {
      {0, 0.0, 0xC000},      {1, 0.0, 0xE000},        {0, pi, 0xC800},
      {1, pi / 2, 0xE400},   {0, 2 * pi * 4095.5 / 4096, 0xCFFF},
      {0, 2 * pi, 0xC000},   {0, -0.1, 0xC000},       {1, std::numeric_limits<double>::quiet_NaN(), 0xE000},
  };
  for (const Case& c : cases) {
    OpenSynth s;
    EXPECT_TRUE(s.dds.DssSetPhase(c.reg, c.radians));
    EXPECT_EQ(DecodeAccepted(s.port), (std::vector<uint16_t>{c.word})) << c.radians;
  }
}

TEST(DdsInit, ResetsLoadsBothRegistersAndPhasesThenRuns) {
  OpenSynth s;
  EXPECT_TRUE(s.dds.DssInit());
  const std::vector<uint16_t> words = DecodeAccepted(s.port);
  // The first and last words differ only in the reset bit, 0x0100. Both frequencies and both
  // phases are loaded between them, so the chip starts running only once its registers hold known
  // values.
  EXPECT_EQ(words, (std::vector<uint16_t>{0x2138, 0x4312, 0x4302, 0x8312, 0x8302, 0xC000, 0xE000, 0x2038}));
  DdsRegisterModel chip;
  chip.ApplyAll(words);
  EXPECT_FALSE(chip.InReset());
  EXPECT_EQ(chip.Frequency(0), 0xC08312u);
  EXPECT_EQ(chip.Frequency(1), 0xC08312u);
  EXPECT_EQ(chip.Phase(0), 0);
  EXPECT_EQ(chip.Phase(1), 0);
}

TEST(DdsSetDacOutput, ChoosesTheSignBitSource) {
  OpenSynth s;
  EXPECT_TRUE(s.dds.DssSetDacOutput(true));
  EXPECT_TRUE(s.dds.DssSetDacOutput(false));
  const std::vector<uint16_t> words = DecodeAccepted(s.port);
  EXPECT_EQ(words, (std::vector<uint16_t>{0x2028, 0x2038}));
  // Both keep the two-half loading and leave reset; only the comparator bit differs.
  EXPECT_EQ(words[0] ^ words[1], 0x0010);
}

TEST(DdsOpenDevice, CountsOpensDeviceZeroAndSetsBitBangThenTheRate) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*script)(FakeFtdiPort&);
    bool opens;
    std::vector<std::string> calls;
  };
  // Once Open has succeeded, a failing later step must end in Close, or the device would stay
  // claimed. Failures up to and including Open itself must not call Close.
  const std::vector<std::string> full = {"ListDevices", "Open(0)", "SetBitMode(ff,1)", "SetBaudRate(230400)"};
  const Case cases[] = {
      {"works", [](FakeFtdiPort&) {}, true, full},
      {"list fails", [](FakeFtdiPort& p) { p.listFails = true; }, false, {"ListDevices"}},
      {"no device", [](FakeFtdiPort& p) { p.deviceCount = 0; }, false, {"ListDevices"}},
      {"open fails", [](FakeFtdiPort& p) { p.openFails = true; }, false, {"ListDevices", "Open(0)"}},
      {"bit mode fails", [](FakeFtdiPort& p) { p.bitModeFails = true; }, false,
       {"ListDevices", "Open(0)", "SetBitMode(ff,1)", "Close"}},
      {"rate fails", [](FakeFtdiPort& p) { p.baudFails = true; }, false,
       {"ListDevices", "Open(0)", "SetBitMode(ff,1)", "SetBaudRate(230400)", "Close"}},
  };
  for (const Case& c : cases) {
    FakeFtdiPort port;
    c.script(port);
    DdsSynth dds(port);
    EXPECT_EQ(dds.DssOpenDevice(), c.opens) << c.name;
    // The whole call list is compared, so an extra, missing or reordered driver call fails the
    // case as well.
    EXPECT_EQ(port.calls, c.calls) << c.name;
    EXPECT_EQ(dds.IsOpen(), c.opens) << c.name;
    EXPECT_EQ(port.open, c.opens) << c.name;
  }
}

TEST(DdsWriteWord, FailsOnADriverErrorOrAShortWrite) {
  for (const WriteFault fault : {WriteFault::Status, WriteFault::Short}) {
    OpenSynth s;
    // Only the first write is made to fail, so the second call shows that an error is not
    // remembered and the device stays usable.
    s.port.writeFaults[0] = fault;
    EXPECT_FALSE(s.dds.DssWriteWord(0x2038));
    EXPECT_TRUE(s.dds.DssWriteWord(0x2038));
  }
}

TEST(DdsSetFrequency, FailsWhenEitherHalfFailsYetStoresTheFrequency) {
  // Index 0 is the low half and index 1 the high half. The result has to combine both writes,
  // since a good second half must not hide a failed first one.
  for (const size_t failing : {size_t{0}, size_t{1}}) {
    OpenSynth s;
    s.port.writeFaults[failing] = WriteFault::Short;
    EXPECT_FALSE(s.dds.DssSetFrequency(0, 1000000.0));
    EXPECT_EQ(s.port.writes.size(), 2u);  // nothing is retried, nothing skipped
    EXPECT_EQ(s.dds.DssGetFrequency(0), 1000000.0);
  }
}

// Setters called on a closed device report failure and make no driver call, yet they keep the
// value. A filter or frequency chosen before opening can therefore still take effect in later
// writes.
TEST(DdsSynth, WritesWithoutAnOpenDeviceFailAndOnlyStoreValues) {
  FakeFtdiPort port;
  DdsSynth dds(port);
  EXPECT_FALSE(dds.DssSetFrequency(0, 3000000.0));
  EXPECT_FALSE(dds.DssSetFilter(3));
  EXPECT_FALSE(dds.DssInit());
  EXPECT_FALSE(dds.DssSetDacOutput(true));
  EXPECT_TRUE(port.calls.empty());
  EXPECT_EQ(dds.DssGetFrequency(0), 3000000.0);
  EXPECT_EQ(dds.FilterBits(), 0x30);

  // Closing has to bring back the behaviour of a device that was never opened, not leave writes
  // going to a closed handle.
  ASSERT_TRUE(dds.DssOpenDevice());
  dds.DssCloseDevice();
  port.calls.clear();
  EXPECT_FALSE(dds.DssWriteWord(0x2038));
  EXPECT_TRUE(port.calls.empty());
}

TEST(DdsCloseDevice, ClosesOnlyWhatIsOpen) {
  FakeFtdiPort port;
  {
    DdsSynth never(port);
    never.DssCloseDevice();
  }
  EXPECT_EQ(port.CountCalls("Close"), 0u);
  DdsSynth dds(port);
  ASSERT_TRUE(dds.DssOpenDevice());
  dds.DssCloseDevice();
  // The second call must find nothing to close. The destructor of dds runs after the checks, so
  // the single Close counted here comes from the explicit calls.
  dds.DssCloseDevice();
  EXPECT_EQ(port.CountCalls("Close"), 1u);
  EXPECT_EQ(port.callsWhileClosed, 0);
}

}  // namespace
