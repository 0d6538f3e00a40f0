// The sample store: the 16-bit reading, the capacity check on every append, compaction at the
// threshold, reads with nothing buffered; and the core's appends before and after Init.
#include <numeric>
#include <vector>

#include "tests/fsk_core/fsk_test_support.h"

namespace {

using namespace fsk_test;

TEST(FskSampleStore, ReadsTheLow16BitsAsASignedValue) {
    const struct {
        std::int32_t stored;
        int read;
    } cases[] = {
        {40000, -25536}, {32767, 32767}, {32768, -32768}, {-32768, -32768}, {-32769, 32767},
        {65536, 0},      {131077, 5},    {-1, -1},        {0, 0},           {-131072 - 3, -3},
    };
    FskSampleStore store;
    ASSERT_TRUE(store.Allocate());
    for (const auto& c : cases) ASSERT_EQ(store.Append(&c.stored, 1), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(store.Read(), c.read);
    }
    EXPECT_EQ(store.Fill(), 0);
}

TEST(FskSampleStore, AnAppendThatDoesNotFitIsCutAndCounted) {
    FskSampleStore store;
    ASSERT_TRUE(store.Allocate());
    std::vector<std::int32_t> samples(FskSampleStore::kCapacity + 20000);
    std::iota(samples.begin(), samples.end(), 0);
    EXPECT_EQ(store.Append(samples.data(), static_cast<int>(samples.size())), FskSampleStore::kCapacity);
    EXPECT_EQ(store.Fill(), FskSampleStore::kCapacity);
    EXPECT_EQ(store.Dropped(), 20000);
    // A full store takes nothing more.
    EXPECT_EQ(store.Append(samples.data(), 10), 0);
    EXPECT_EQ(store.Dropped(), 20010);
    // What was kept is the start of the block, in order.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(store.Read(), i);
}

TEST(FskSampleStore, AnAppendAtTheEndMovesTheUnreadSamplesToTheFrontFirst) {
    FskSampleStore store;
    ASSERT_TRUE(store.Allocate());
    std::vector<std::int32_t> samples(90000);
    std::iota(samples.begin(), samples.end(), 0);
    ASSERT_EQ(store.Append(samples.data(), 90000), 90000);
    for (int i = 0; i < 50000; ++i) ASSERT_EQ(store.Read(), static_cast<std::int16_t>(i));
    // 40,000 unread from index 50,000: 30,000 more fit only after the unread ones have moved.
    std::vector<std::int32_t> more(30000, 7);
    EXPECT_EQ(store.Append(more.data(), 30000), 30000);
    EXPECT_EQ(store.Dropped(), 0);
    EXPECT_EQ(store.ReadIndex(), 0);
    for (int i = 50000; i < 90000; ++i) ASSERT_EQ(store.Read(), static_cast<std::int16_t>(i));
    for (int i = 0; i < 30000; ++i) ASSERT_EQ(store.Read(), 7);
}

TEST(FskSampleStore, CompactsOnceTheReadIndexIsAtOrAboveTheThreshold) {
    FskSampleStore store;
    ASSERT_TRUE(store.Allocate());
    std::vector<std::int32_t> samples(3000);
    std::iota(samples.begin(), samples.end(), 0);
    store.SetThreshold(2000);
    store.Append(samples.data(), 3000);
    for (int i = 0; i < 1999; ++i) store.Read();
    EXPECT_EQ(store.ReadIndex(), 1999);
    EXPECT_EQ(store.Read(), 1999);  // the read index reaches the threshold
    EXPECT_EQ(store.ReadIndex(), 0);
    EXPECT_EQ(store.Fill(), 1000);
    // A threshold lowered below the read index compacts at the next read.
    for (int i = 2000; i < 2500; ++i) ASSERT_EQ(store.Read(), i);
    store.SetThreshold(120);
    EXPECT_EQ(store.Read(), 2500);
    EXPECT_EQ(store.ReadIndex(), 0);
    for (int i = 2501; i < 3000; ++i) ASSERT_EQ(store.Read(), i);
}

TEST(FskSampleStore, AReadWithNothingBufferedGivesZeroAndLeavesTheFillAtZero) {
    FskSampleStore store;
    ASSERT_TRUE(store.Allocate());
    const std::int32_t one = 1234;
    store.Append(&one, 1);
    EXPECT_EQ(store.Read(), 1234);
    EXPECT_EQ(store.Read(), 0);
    EXPECT_EQ(store.Read(), 0);
    EXPECT_EQ(store.Fill(), 0);
    EXPECT_EQ(store.Underruns(), 2);
    EXPECT_EQ(store.Consumed(), 1);
}

TEST(FskDecoderCoreInput, DropsWhatArrivesBeforeInitAndWhatDoesNotFit) {
    RecordingLayer layer;
    FskDecoderCore core(kFskDmrTraits, &layer);
    core.SetPrinterOutput(nullptr);
    std::vector<std::int32_t> block(16384, 0);
    core.AppendAndProcess(block.data(), 16384);
    core.FeedAudio(block.data(), 4096);
    EXPECT_EQ(core.DroppedSamples(), 16384 + 4096);
    EXPECT_EQ(layer.searching, 0);

    ASSERT_EQ(core.Init(), 1);
    // More than the store holds in one call: the rest is dropped, the loop runs on what fits.
    std::vector<std::int32_t> big(FskSampleStore::kCapacity + 5000, 0);
    core.FeedAudio(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(core.DroppedSamples(), 16384 + 4096 + 5000);
    EXPECT_EQ(core.Store().Consumed() + core.Store().Fill(), FskSampleStore::kCapacity);
    // Counts of zero or less and null blocks are nothing.
    core.FeedAudio(nullptr, 100);
    core.AppendAndProcess(block.data(), -5);
    EXPECT_EQ(core.DroppedSamples(), 16384 + 4096 + 5000);
}

}  // namespace
