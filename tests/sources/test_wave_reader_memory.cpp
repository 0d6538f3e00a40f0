// How much memory loading a recording takes at its peak. This executable replaces the global
// operator new and delete to count the bytes live at each moment, so it holds only this test.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "signal/sources/wave_reader.h"
#include "tests/sources/wave_fixture.h"

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* Allocate(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p) throw std::bad_alloc();
    const std::size_t live = g_live += malloc_usable_size(p);
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void Release(void* p) {
    if (!p) return;
    g_live -= malloc_usable_size(p);
    std::free(p);
}

// The most bytes live at once while f runs, above what was live when it started.
template <typename F>
std::size_t PeakDuring(F f) {
    const std::size_t before = g_live.load();
    g_peak = before;
    f();
    return g_peak.load() - before;
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

using namespace fixture;

// The data is read into one buffer of its final size: growing a buffer as the data comes in, and
// trimming it at the end, would hold up to about twice the data at once.
TEST(WaveReaderMemory, LoadingHoldsTheDataOnceAtItsPeak) {
    constexpr std::size_t kFirst = 6 * 1024 * 1024 + 6;  // a little more than whole read pieces
    constexpr std::size_t kSecond = 3 * 1024 * 1024;
    // The reader's own bookkeeping (the path, a few small buffers) stays far below this.
    constexpr std::size_t kSlack = 64 * 1024;
    TempDir dir;
    const std::string path = dir.Write(
        "big.wav", Riff({Chunk("fmt ", FmtBody(1024000, 16)), Chunk("data", Bytes(kFirst, 0x11)),
                         Chunk("LIST", Bytes(100, 'x')), Chunk("data", Bytes(kSecond, 0x22))}));
    CWave wave;
    WaveLoadStatus status = WaveLoadStatus::CannotOpen;
    const std::size_t peak = PeakDuring([&] { status = wave.Load(path); });
    ASSERT_EQ(status, WaveLoadStatus::Ok);
    ASSERT_EQ(wave.DataBytes(), kFirst + kSecond);
    EXPECT_EQ(wave.Data()[kFirst - 1], 0x11);
    EXPECT_EQ(wave.Data()[kFirst], 0x22);
    EXPECT_EQ(wave.Data().capacity(), wave.Data().size());
    EXPECT_GE(peak, kFirst + kSecond);
    EXPECT_LE(peak, kFirst + kSecond + kSlack);

    // Loading again releases the old data first: the second load needs no more than was live.
    const std::size_t again = PeakDuring([&] { status = wave.Load(path); });
    ASSERT_EQ(status, WaveLoadStatus::Ok);
    EXPECT_LE(again, kSlack);
}
