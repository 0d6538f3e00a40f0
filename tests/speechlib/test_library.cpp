// The shared library through its two exports: the same output from every build of it, the frame
// count, random frames in bulk, and the choice of quantiser tables at the first Init_DecoderS.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "speechlib/decode_frame.h"
#include "speechlib/quantiser_tables.h"
#include "tests/speechlib/speech_fixtures.h"
#include "tests/platform/fifo_watchdog.h"
#include "tests/speechlib/table_text.h"
#include "tests/support/temp_dir.h"

#ifndef VOSTREL_FUZZ_FRAMES_PER_SHARD
#define VOSTREL_FUZZ_FRAMES_PER_SHARD 100000
#endif

namespace {

using namespace speech_test;
namespace fs = std::filesystem;

// One loaded copy of the library; each distinct path is a separate instance with its own state.
class Library {
public:
    explicit Library(const std::string& path) {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ != nullptr) {
            init_ = reinterpret_cast<void (*)()>(dlsym(handle_, "Init_DecoderS"));
            decode_ = reinterpret_cast<void (*)(const std::int16_t*, std::int16_t*, int&)>(dlsym(handle_, "DecodeDataS"));
        }
    }
    ~Library() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    bool Ok() const { return handle_ != nullptr && init_ != nullptr && decode_ != nullptr; }
    void Init() { init_(); }
    std::vector<std::int16_t> Decode(const Frame& f, int* countOut = nullptr) {
        std::vector<std::int16_t> pcm(240, 0x1234);
        int count = -1;
        decode_(f.data(), pcm.data(), count);
        if (countOut != nullptr) *countOut = count;
        return pcm;
    }

private:
    void* handle_ = nullptr;
    void (*init_)() = nullptr;
    void (*decode_)(const std::int16_t*, std::int16_t*, int&) = nullptr;
};

// Random frames as the air delivers them: mostly clean bits, some bad-frame flags, and now and then
// words other than 0 and 1.
Frame RandomFrame(std::mt19937& rng) {
    Frame f{};
    const std::uint32_t kind = rng() % 16;
    f[0] = kind == 0 ? static_cast<std::int16_t>(rng()) : (kind == 1 ? 1 : 0);
    for (int w = 1; w < 138; ++w) {
        f[w] = kind == 2 ? static_cast<std::int16_t>(rng()) : static_cast<std::int16_t>(rng() & 1);
    }
    return f;
}

// A private copy of the release library in dir, so that it loads as a fresh instance.
std::string CopyLibraryTo(const std::string& dir) {
    const std::string target = dir + "/libvostrel.so";
    fs::copy_file(VOSTREL_LIBRARY, target, fs::copy_options::overwrite_existing);
    return target;
}

std::unique_ptr<vostrel::QuantiserTables> DefaultTables() {
    auto t = std::make_unique<vostrel::QuantiserTables>();
    vostrel::BuildDefaultTables(*t);
    return t;
}

// The core's output for a frame sequence with the given tables, from a fresh state.
std::vector<std::vector<std::int16_t>> CoreOutput(const vostrel::QuantiserTables& tables, const std::vector<Frame>& frames) {
    vostrel::DecoderState state;
    vostrel::ResetDecoderState(state);
    std::vector<std::vector<std::int16_t>> out;
    for (const Frame& f : frames) {
        std::vector<std::int16_t> pcm(240);
        vostrel::DecodeSpeechFrame(state, tables, f.data(), pcm.data());
        out.push_back(pcm);
    }
    return out;
}

std::vector<Frame> SomeFrames(unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) frames.push_back(RandomFrame(rng));
    return frames;
}

TEST(SpeechLibrary, OutputDoesNotDependOnTheOptimisationLevel) {
    Library release(VOSTREL_LIBRARY), o0(VOSTREL_O0_LIBRARY), o2(VOSTREL_O2_LIBRARY);
    ASSERT_TRUE(release.Ok() && o0.Ok() && o2.Ok()) << dlerror();
    release.Init();
    o0.Init();
    o2.Init();
    std::mt19937 rng(2024);
    for (int frame = 0; frame < 3000; ++frame) {
        const Frame f = RandomFrame(rng);
        const auto a = release.Decode(f), b = o0.Decode(f), c = o2.Decode(f);
        ASSERT_EQ(a, b) << "frame " << frame << " differs at -O0";
        ASSERT_EQ(a, c) << "frame " << frame << " differs at -O2";
    }
}

// FNV-1a over the PCM of a fixed frame sequence. The value was taken from the release build; the
// -O0, -O2 and sanitizer builds must reproduce it (it changes only with the built-in tables or the
// decoding rules).
TEST(SpeechLibrary, OutputDigestIsTheSameInEveryBuild) {
    Library lib(VOSTREL_LIBRARY);
    ASSERT_TRUE(lib.Ok());
    lib.Init();
    std::uint64_t hash = 1469598103934665603ull;
    for (const Frame& f : SomeFrames(77, 1000)) {
        for (std::int16_t s : lib.Decode(f)) {
            hash = (hash ^ static_cast<std::uint16_t>(s)) * 1099511628211ull;
        }
    }
    EXPECT_EQ(hash, VOSTREL_EXPECTED_DIGEST) << std::hex << hash;
}

TEST(SpeechLibrary, ReportsTwoHundredFortySamplesForGoodAndBadFrames) {
    Library lib(VOSTREL_LIBRARY);
    ASSERT_TRUE(lib.Ok());
    lib.Init();
    std::mt19937 rng(3);
    for (std::int16_t flag : {0, 1, -5, 0, 32767}) {
        Frame f = Pack(RandomParams(rng), flag);
        int count = 0;
        const auto pcm = lib.Decode(f, &count);
        EXPECT_EQ(count, 240) << flag;
    }
}

TEST(SpeechLibrary, InitRestartsTheDecoder) {
    Library lib(VOSTREL_LIBRARY);
    ASSERT_TRUE(lib.Ok());
    const auto frames = SomeFrames(8, 20);
    lib.Init();
    std::vector<std::vector<std::int16_t>> first, second;
    for (const Frame& f : frames) first.push_back(lib.Decode(f));
    lib.Init();
    for (const Frame& f : frames) second.push_back(lib.Decode(f));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, CoreOutput(*DefaultTables(), frames));
}

TEST(SpeechLibrary, DecodingBeforeTheFirstInitIsHarmless) {
    TempDir dir;
    Library lib(CopyLibraryTo(dir.path()));
    ASSERT_TRUE(lib.Ok());
    std::mt19937 rng(4);
    for (int i = 0; i < 50; ++i) {
        int count = 0;
        lib.Decode(RandomFrame(rng), &count);
        ASSERT_EQ(count, 240);
    }
}

class RandomFrameShard : public ::testing::TestWithParam<int> {};

// Random frames in bulk; under the sanitizer build any out-of-bounds access or signed overflow
// aborts the run. The count per shard is smaller there (see the CMake file).
TEST_P(RandomFrameShard, DecodesEveryFrame) {
    Library lib(VOSTREL_LIBRARY);
    ASSERT_TRUE(lib.Ok());
    lib.Init();
    std::mt19937 rng(1000u + static_cast<unsigned>(GetParam()));
    std::uint64_t energy = 0;
    for (int i = 0; i < VOSTREL_FUZZ_FRAMES_PER_SHARD; ++i) {
        int count = 0;
        const auto pcm = lib.Decode(RandomFrame(rng), &count);
        ASSERT_EQ(count, 240);
        energy += static_cast<std::uint64_t>(std::abs(int{pcm[i % 240]}));
        if (i % 5000 == 4999) lib.Init();  // restarts are part of the life of the library
    }
    EXPECT_GT(energy, 0u);
}
INSTANTIATE_TEST_SUITE_P(TenShards, RandomFrameShard, ::testing::Range(0, 10));

TEST(SpeechLibraryTables, ATableFileBesideTheLibraryReplacesTheBuiltInTables) {
    TempDir dir;
    auto tables = DefaultTables();
    for (auto& row : tables->gain) {
        row[0] = static_cast<std::int16_t>(row[0] + 500);
        row[1] = static_cast<std::int16_t>(row[1] / 2);
    }
    std::ofstream(dir.path() + "/vostrel_tables.txt") << TableText(*tables);
    Library lib(CopyLibraryTo(dir.path()));
    ASSERT_TRUE(lib.Ok());
    testing::internal::CaptureStderr();
    lib.Init();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const auto frames = SomeFrames(9, 30);
    std::vector<std::vector<std::int16_t>> got;
    for (const Frame& f : frames) got.push_back(lib.Decode(f));
    EXPECT_EQ(got, CoreOutput(*tables, frames));
    EXPECT_NE(got, CoreOutput(*DefaultTables(), frames));
}

TEST(SpeechLibraryTables, AMalformedTableFileIsRefusedWithAMessage) {
    TempDir dir;
    std::string text = TableText(*DefaultTables());
    text.replace(text.find("gain 64 2"), 9, "gain 63 2");
    std::ofstream(dir.path() + "/vostrel_tables.txt") << text;
    Library lib(CopyLibraryTo(dir.path()));
    ASSERT_TRUE(lib.Ok());
    testing::internal::CaptureStderr();
    lib.Init();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("refused"), std::string::npos) << message;
    EXPECT_NE(message.find(dir.path() + "/vostrel_tables.txt"), std::string::npos) << message;
    const auto frames = SomeFrames(10, 30);
    std::vector<std::vector<std::int16_t>> got;
    for (const Frame& f : frames) got.push_back(lib.Decode(f));
    EXPECT_EQ(got, CoreOutput(*DefaultTables(), frames));
}

// A named pipe of the table file's name would make the first Init_DecoderS wait for a writer; it
// is refused at once like any other file that is not a regular one.
TEST(SpeechLibraryTables, ANamedPipeAsTheTableFileIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string fifo = dir.path() + "/vostrel_tables.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Library lib(CopyLibraryTo(dir.path()));
    ASSERT_TRUE(lib.Ok());
    FifoWatchdog watchdog(fifo);
    testing::internal::CaptureStderr();
    lib.Init();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(watchdog.Stop()) << "Init_DecoderS waited on the pipe";
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    const auto frames = SomeFrames(12, 30);
    std::vector<std::vector<std::int16_t>> got;
    for (const Frame& f : frames) got.push_back(lib.Decode(f));
    EXPECT_EQ(got, CoreOutput(*DefaultTables(), frames));
}

TEST(SpeechLibraryTables, ATableFileInTheWorkingDirectoryIsUsedAndReadOnlyOnce) {
    TempDir libDir, workDir;
    auto tables = DefaultTables();
    for (auto& row : tables->lsp1) std::swap(row[0], row[0]), row[2] = static_cast<std::int16_t>(row[2] - 300);
    const std::string file = workDir.path() + "/vostrel_tables.txt";
    std::ofstream(file) << TableText(*tables);
    Library lib(CopyLibraryTo(libDir.path()));
    ASSERT_TRUE(lib.Ok());
    const fs::path before = fs::current_path();
    fs::current_path(workDir.path());
    lib.Init();
    fs::current_path(before);
    const auto frames = SomeFrames(11, 30);
    std::vector<std::vector<std::int16_t>> got;
    for (const Frame& f : frames) got.push_back(lib.Decode(f));
    EXPECT_EQ(got, CoreOutput(*tables, frames));

    // A later restart keeps the tables chosen first, even with the file gone.
    fs::remove(file);
    lib.Init();
    got.clear();
    for (const Frame& f : frames) got.push_back(lib.Decode(f));
    EXPECT_EQ(got, CoreOutput(*tables, frames));
}

}  // namespace
