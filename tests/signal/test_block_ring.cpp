#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "signal/core/block_ring.h"

using namespace std::chrono;

namespace {
constexpr std::size_t kSlot = 64;

std::vector<std::uint8_t> Block(std::uint32_t n) {
    std::vector<std::uint8_t> b(kSlot, 0);
    std::memcpy(b.data(), &n, sizeof n);
    b[kSlot - 1] = static_cast<std::uint8_t>(n * 7);
    return b;
}
std::uint32_t NumberOf(const std::vector<std::uint8_t>& b) {
    std::uint32_t n;
    std::memcpy(&n, b.data(), sizeof n);
    return n;
}
double MsSince(steady_clock::time_point t0) { return duration<double, std::milli>(steady_clock::now() - t0).count(); }
}  // namespace

TEST(BlockRing, Holds99BlocksAndDropsThe100th) {
    CBlockRing ring(kSlot);
    for (std::uint32_t i = 0; i < 99; ++i) ASSERT_TRUE(ring.PushBlock(Block(i).data(), kSlot, 0)) << i;
    EXPECT_EQ(ring.Count(), 99);
    const auto t0 = steady_clock::now();
    EXPECT_FALSE(ring.PushBlock(Block(99).data(), kSlot, 10));
    const double ms = MsSince(t0);
    EXPECT_GE(ms, 9.5);
    EXPECT_LT(ms, 200.0);
    std::vector<std::uint8_t> out(kSlot);
    ASSERT_TRUE(ring.PopBlock(out.data(), kSlot, 0));
    EXPECT_EQ(NumberOf(out), 0u);
    const auto t1 = steady_clock::now();
    EXPECT_TRUE(ring.PushBlock(Block(100).data(), kSlot, 2000));
    EXPECT_LT(MsSince(t1), 1000.0) << "a freed slot is taken without waiting out the wait";
    // The dropped block left nothing behind: 1..98 then 100.
    for (std::uint32_t want = 1; want < 99; ++want) {
        ASSERT_TRUE(ring.PopBlock(out.data(), kSlot, 0));
        EXPECT_EQ(NumberOf(out), want);
    }
    ASSERT_TRUE(ring.PopBlock(out.data(), kSlot, 0));
    EXPECT_EQ(NumberOf(out), 100u);
    EXPECT_EQ(out[kSlot - 1], static_cast<std::uint8_t>(100 * 7));
}

TEST(BlockRing, FailedPopLeavesTheBufferUntouchedAndHonoursItsWait) {
    CBlockRing ring(kSlot);
    std::vector<std::uint8_t> out(kSlot, 0xAB);
    // No wait: the quickest of a few tries is far below the 5 ms wait below (a busy machine may
    // delay any single try).
    double quickest = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t = steady_clock::now();
        EXPECT_FALSE(ring.PopBlock(out.data(), kSlot, 0));
        quickest = std::min(quickest, MsSince(t));
    }
    EXPECT_LT(quickest, 2.0);
    auto t0 = steady_clock::now();
    t0 = steady_clock::now();
    EXPECT_FALSE(ring.PopBlock(out.data(), kSlot, 5));
    const double ms = MsSince(t0);
    EXPECT_GE(ms, 4.5);
    EXPECT_LT(ms, 100.0);
    for (auto b : out) ASSERT_EQ(b, 0xAB);
}

TEST(BlockRing, PopWithAWaitTakesABlockPushedDuringTheWait) {
    CBlockRing ring(kSlot);
    std::thread writer([&] {
        std::this_thread::sleep_for(milliseconds(2));
        ring.PushBlock(Block(42).data(), kSlot, 10);
    });
    std::vector<std::uint8_t> out(kSlot);
    EXPECT_TRUE(ring.PopBlock(out.data(), kSlot, 500));
    EXPECT_EQ(NumberOf(out), 42u);
    writer.join();
}

TEST(BlockRing, ResetEmptiesTheRingAtTheNextUse) {
    CBlockRing ring(kSlot);
    for (std::uint32_t i = 0; i < 50; ++i) ASSERT_TRUE(ring.PushBlock(Block(i).data(), kSlot, 0));
    ring.RequestReset();
    std::vector<std::uint8_t> out(kSlot);
    EXPECT_FALSE(ring.PopBlock(out.data(), kSlot, 0));
    EXPECT_EQ(ring.Count(), 0);
    ring.RequestReset();
    ASSERT_TRUE(ring.PushBlock(Block(7).data(), kSlot, 0));  // lands in slot 0 of an empty ring
    EXPECT_EQ(ring.Count(), 1);
    ASSERT_TRUE(ring.PopBlock(out.data(), kSlot, 0));
    EXPECT_EQ(NumberOf(out), 7u);
}

TEST(BlockRing, ShortBlocksAreNeverReadPastTheirEndAndPopsZeroTheSlot) {
    CBlockRing ring(kSlot);
    const std::uint8_t shortBlock[4] = {1, 2, 3, 4};
    ASSERT_TRUE(ring.PushBlock(shortBlock, sizeof shortBlock, 0));
    std::vector<std::uint8_t> out(kSlot, 0xEE);
    ASSERT_TRUE(ring.PopBlock(out.data(), kSlot, 0));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 4);
    for (std::size_t i = 4; i < kSlot; ++i) ASSERT_EQ(out[i], 0) << i;
    // A reader that takes only the first part of a slot gets exactly that part.
    ASSERT_TRUE(ring.PushBlock(Block(9).data(), kSlot, 0));
    std::uint8_t part[4] = {0};
    ASSERT_TRUE(ring.PopBlock(part, sizeof part, 0));
    EXPECT_EQ(part[0], 9);
}

// One producer and one consumer thread: the order is kept, nothing is duplicated, and a block is
// dropped only when the ring is full. Every 1000 blocks the consumer stops until the producer has
// dropped one; a drop seen while it is stopped must find all 99 usable slots taken.
TEST(BlockRing, ProducerAndConsumerKeepOrderWithoutDuplicates) {
    CBlockRing ring(kSlot);
    constexpr std::uint32_t kBlocks = 20000;
    std::vector<std::uint32_t> received;
    received.reserve(kBlocks);
    std::atomic<bool> producerDone{false};
    std::atomic<bool> consumerStopped{false};
    std::atomic<std::uint32_t> dropped{0};
    int dropsWhileStopped = 0;
    int fewestHeldAtSuchADrop = 1000;
    std::thread consumer([&] {
        std::vector<std::uint8_t> out(kSlot);
        for (;;) {
            if (ring.PopBlock(out.data(), kSlot, 5)) {
                received.push_back(NumberOf(out));
                if (received.size() % 1000 == 0) {
                    const std::uint32_t before = dropped.load();
                    consumerStopped = true;
                    const auto giveUp = steady_clock::now() + std::chrono::seconds(5);
                    while (dropped.load() == before && !producerDone.load() && steady_clock::now() < giveUp)
                        std::this_thread::sleep_for(milliseconds(1));
                    consumerStopped = false;
                }
            } else if (producerDone.load()) {
                break;
            }
        }
    });
    for (std::uint32_t i = 0; i < kBlocks; ++i) {
        if (!ring.PushBlock(Block(i).data(), kSlot, 1)) {
            // Read before the drop is counted: the stopped consumer waits for that count, so it
            // cannot take a block in between.
            if (consumerStopped.load()) {
                ++dropsWhileStopped;
                fewestHeldAtSuchADrop = std::min(fewestHeldAtSuchADrop, ring.Count());
            }
            dropped.fetch_add(1);
        }
    }
    producerDone = true;
    consumer.join();
    EXPECT_EQ(received.size() + dropped.load(), kBlocks);
    EXPECT_GT(dropsWhileStopped, 0) << "the consumer's stops fill the ring";
    EXPECT_EQ(fewestHeldAtSuchADrop, 99);
    for (std::size_t i = 1; i < received.size(); ++i) ASSERT_LT(received[i - 1], received[i]) << i;
}

TEST(BlockRing, TheFiveRingsHaveTheirSlotSizes) {
    EXPECT_EQ(kRawIqSlotBytes, 32768 * sizeof(float) );
    EXPECT_EQ(kTetraBitsSlotBytes, 32768u);
    EXPECT_EQ(kDemodSlotBytes, 32768 * sizeof(double));
    EXPECT_EQ(kAudioSlotBytes, 4096 * sizeof(float));
    EXPECT_EQ(kNetIqSlotBytes, 32768 * sizeof(std::int16_t));
}
