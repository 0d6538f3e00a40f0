// The RIFF WAVE reader of the file source, on files built byte by byte.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <random>

#include "signal/sources/wave_reader.h"
#include "tests/sources/wave_fixture.h"

using namespace fixture;

namespace {

// The values 100 to 105 let a test tell from the number it reads back which index was read: value
// 4 is 104.
const Bytes kA = Samples16(6, [](std::size_t k) { return 100 + k; });      // 12 bytes
// The high byte here is 0x80 and in kA it is 0, so the two payloads cannot be mistaken for each
// other when a test checks their order.
const Bytes kB = Samples16(3, [](std::size_t k) { return 0x8000 + k; });   // 6 bytes
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of the layout table; the test shows name through SCOPED_TRACE when the row fails, and
// data is compared only for an Ok row.
struct LoadCase {
    const char* name;
    Bytes file;
    WaveLoadStatus status;
    Bytes data;  // expected concatenated data when Ok
};

std::vector<LoadCase> LoadCases() {
    const Bytes fmt16 = Chunk("fmt ", FmtBody(1024000, 16));
    const Bytes odd = Bytes{1, 2, 3};
    Bytes fmt14 = FmtBody(1024000, 16);
    fmt14.resize(14);
    Bytes truncatedData = Riff({fmt16, Chunk("data", kA, 1000)});  // declares 1000 bytes, holds 12
    Bytes truncatedHeader = Riff({fmt16, Chunk("data", kA)});
    truncatedHeader.insert(truncatedHeader.end(), {'L', 'I', 'S'});  // 3 bytes of a next chunk header
    Bytes riffShort = Riff({fmt16, Chunk("data", kA), Chunk("data", kB)});
    // RIFF size that ends right after the first data chunk: the second is outside the form.
    riffShort[4] = static_cast<std::uint8_t>(4 + fmt16.size() + 8 + kA.size());
    riffShort[5] = riffShort[6] = riffShort[7] = 0;
    return {
        {"plain 16-bit", SimpleWave(1024000, 16, kA), WaveLoadStatus::Ok, kA},
        {"plain 8-bit", SimpleWave(1024000, 8, odd), WaveLoadStatus::Ok, odd},
        {"18-byte format chunk", Riff({Chunk("fmt ", FmtBody(1024000, 16, 1, 2, 2)), Chunk("data", kA)}),
         WaveLoadStatus::Ok, kA},
        {"other chunks between and after", Riff({fmt16, Chunk("LIST", Bytes(10, 'x')), Chunk("data", kA),
                                                 Chunk("fact", Bytes(4, 0))}),
         WaveLoadStatus::Ok, kA},
        {"two data chunks play back to back", Riff({fmt16, Chunk("data", kA), Chunk("junk", Bytes(5, 7)),
                                                    Chunk("data", kB)}),
         WaveLoadStatus::Ok, Cat(kA, kB)},
        {"odd chunk followed by its pad byte", Riff({fmt16, Chunk("note", odd), Chunk("data", kA)}),
         WaveLoadStatus::Ok, kA},
        {"odd data chunk padded before the next", Riff({Chunk("fmt ", FmtBody(1024000, 8)), Chunk("data", odd),
                                                        Chunk("data", odd)}),
         WaveLoadStatus::Ok, Cat(odd, odd)},
        {"no data chunk", Riff({fmt16}), WaveLoadStatus::Ok, {}},
        {"data size beyond the file", truncatedData, WaveLoadStatus::Ok, kA},
        {"truncated chunk header", truncatedHeader, WaveLoadStatus::Ok, kA},
        {"walk ends at the RIFF size", riffShort, WaveLoadStatus::Ok, kA},
        {"first chunk LIST", Riff({Chunk("LIST", Bytes(4, 0)), fmt16, Chunk("data", kA)}),
         WaveLoadStatus::BadFormat, {}},
        {"format not PCM", Riff({Chunk("fmt ", FmtBody(1024000, 16, 3)), Chunk("data", kA)}),
         WaveLoadStatus::BadFormat, {}},
        {"format chunk of 14 bytes", Riff({Chunk("fmt ", fmt14), Chunk("data", kA)}),
         WaveLoadStatus::BadFormat, {}},
        {"one channel", Riff({Chunk("fmt ", FmtBody(1024000, 16, 1, 1)), Chunk("data", kA)}),
         WaveLoadStatus::NotTwoChannels, {}},
        {"no channel", Riff({Chunk("fmt ", FmtBody(1024000, 16, 1, 0)), Chunk("data", kA)}),
         WaveLoadStatus::NotTwoChannels, {}},
        {"three channels", Riff({Chunk("fmt ", FmtBody(1024000, 8, 1, 3)), Chunk("data", kA)}),
         WaveLoadStatus::NotTwoChannels, {}},
        {"format chunk larger than the file", Riff({Chunk("fmt ", FmtBody(1024000, 16), 5000)}),
         WaveLoadStatus::BadFormat, {}},
        {"header only", Riff({}), WaveLoadStatus::BadFormat, {}},
        {"not WAVE", [] { Bytes b = SimpleWave(1024000, 16, kA); b[8] = 'A'; return b; }(), WaveLoadStatus::NotWave, {}},
        {"not RIFF", [] { Bytes b = SimpleWave(1024000, 16, kA); b[0] = 'X'; return b; }(), WaveLoadStatus::NotWave, {}},
        {"shorter than a header", Bytes{'R', 'I', 'F', 'F', 0}, WaveLoadStatus::NotWave, {}},
        {"empty file", Bytes{}, WaveLoadStatus::NotWave, {}},
    };
}

}  // namespace

// Each row is written to disk and loaded by a fresh CWave, so no row can pass on data left by the
// one before. The checks are EXPECT rather than ASSERT, so one bad layout does not hide the
// results of the rest.
TEST(WaveReader, LoadsOrRejectsEachLayout) {
    TempDir dir;
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.name);
        CWave wave;
        const std::string path = dir.Write("case.wav", c.file);
        EXPECT_EQ(wave.Load(path), c.status);
        if (c.status == WaveLoadStatus::Ok) {
            // For the row without a data chunk this compares two empty vectors: such a file loads
            // with status Ok and no samples.
            EXPECT_EQ(wave.Data(), c.data);
            EXPECT_EQ(wave.FormatTag(), 1);
        } else {
            // A rejected file must leave nothing behind, even when the walk had already met valid
            // chunks.
            EXPECT_TRUE(wave.Data().empty());
        }
    }
}

TEST(WaveReader, ReadsFormatFields) {
    TempDir dir;
    CWave wave;
    ASSERT_EQ(wave.Load(dir.Write("f.wav", Riff({Chunk("fmt ", FmtBody(48000, 24)), Chunk("data", kA)}))),
              WaveLoadStatus::Ok);
    EXPECT_EQ(wave.SampleRate(), 48000u);
    EXPECT_EQ(wave.BitsPerSample(), 24);
    EXPECT_EQ(wave.Channels(), 2);

    // A refused channel count still leaves the fields read, for the message.
    EXPECT_EQ(wave.Load(dir.Write("m.wav", Riff({Chunk("fmt ", FmtBody(8000, 16, 1, 1)), Chunk("data", kA)}))),
              WaveLoadStatus::NotTwoChannels);
    EXPECT_EQ(wave.Channels(), 1);
    EXPECT_EQ(wave.SampleRate(), 8000u);
}

TEST(WaveReader, MissingFileCannotOpen) {
    TempDir dir;
    CWave wave;
    EXPECT_EQ(wave.Load((dir.Path() / "absent.wav").string()), WaveLoadStatus::CannotOpen);
    // POSIX lets a folder be opened read-only, so a successful open alone does not prove that the
    // path is a regular file.
    EXPECT_EQ(wave.Load(dir.Path().string()), WaveLoadStatus::CannotOpen);  // a folder
}

// A named pipe chosen as the recording is refused at once; opening it for reading would otherwise
// wait for a writer with the user interface and the stream agent held.
TEST(WaveReader, NamedPipeIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string fifo = (dir.Path() / "pipe.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The load runs on its own thread so that this one can time it. The future returned by
    // std::async waits in its destructor, so a load still blocked at the end of the test would
    // hang the whole run.
    auto load = std::async(std::launch::async, [&] { return CWave().Load(fifo); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Release the blocked open so the test can end, then fail.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        // Opening the write end lets the reader's blocked open return, and closing it gives the
        // reader end of file, so the wait below can finish.
        if (fd >= 0) ::close(fd);
        load.wait();
        FAIL() << "the load waited for a writer";
    }
    EXPECT_EQ(load.get(), WaveLoadStatus::CannotOpen);
}

// The cap applies to the sum over all data chunks: 12 + 6 = 18 bytes pass at a cap of 18 and fail
// at 17, although each chunk alone is below both caps.
TEST(WaveReader, RefusesMoreDataThanTheCap) {
    TempDir dir;
    const std::string path = dir.Write("big.wav", Riff({Chunk("fmt ", FmtBody(1024000, 16)), Chunk("data", kA),
                                                        Chunk("data", kB)}));
    CWave wave;
    EXPECT_EQ(wave.Load(path, kA.size() + kB.size()), WaveLoadStatus::Ok);
    // The same object still holds 18 bytes from the successful load, so the empty check that
    // follows also proves that a failed load discards earlier data.
    EXPECT_EQ(wave.Load(path, kA.size() + kB.size() - 1), WaveLoadStatus::TooLarge);
    EXPECT_TRUE(wave.Data().empty());
}

TEST(WaveReader, ReadValuesWidensAndStaysInBounds) {
    TempDir dir;
    CWave w16;
    // The 13 data bytes make six whole 16-bit values and one byte left over.
    ASSERT_EQ(w16.Load(dir.Write("a.wav", SimpleWave(1024000, 16, Cat(kA, Bytes{9})))), WaveLoadStatus::Ok);
    std::uint16_t out[8] = {};
    ASSERT_TRUE(w16.ReadValues(4, 2, out));  // the odd trailing byte is no value
    EXPECT_EQ(out[0], 104);
    EXPECT_EQ(out[1], 105);
    // Values 5 and 6 are requested but 5 is the last, so the whole request is refused rather than
    // shortened.
    EXPECT_FALSE(w16.ReadValues(5, 2, out));
    // The start is checked even when no values are requested: 7 lies beyond the end and fails,
    // while 6, exactly at the end, is a valid empty read.
    EXPECT_FALSE(w16.ReadValues(7, 0, out));
    EXPECT_TRUE(w16.ReadValues(6, 0, out));

    CWave w8;
    ASSERT_EQ(w8.Load(dir.Write("b.wav", SimpleWave(1024000, 8, Bytes{0, 128, 255}))), WaveLoadStatus::Ok);
    ASSERT_TRUE(w8.ReadValues(0, 3, out));
    // 8-bit values are widened unchanged to 0 to 255, with neither scaling nor recentring around
    // 128.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 128);
    EXPECT_EQ(out[2], 255);

    CWave w24;
    ASSERT_EQ(w24.Load(dir.Write("c.wav", SimpleWave(1024000, 24, kA))), WaveLoadStatus::Ok);
    // The 24-bit file loads, but ReadValues serves none of its data, even at index 0.
    EXPECT_FALSE(w24.ReadValues(0, 1, out));
}

// Random mutations of valid files: sizes, ids and lengths overwritten with extremes, bytes flipped,
// the file cut. Whatever the result, the reader must never read past the file (the sanitizer build
// checks that), never hold more data than the file has, and only accept a PCM format chunk.
TEST(WaveReader, SurvivesRandomMutations) {
    TempDir dir;
    const std::vector<Bytes> seeds = {
        Riff({Chunk("fmt ", FmtBody(1024000, 16)), Chunk("LIST", Bytes(9, 'l')), Chunk("data", kA),
              Chunk("data", kB)}),
        Riff({Chunk("fmt ", FmtBody(1024000, 8, 1, 2, 2)), Chunk("data", Bytes{1, 2, 3}), Chunk("fact", Bytes(4, 1))}),
    };
    std::mt19937 rng(20240601);
    const std::uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 16, 17};
    const std::string path = (dir.Path() / "fuzz.wav").string();
    for (int iteration = 0; iteration < 4000; ++iteration) {
        Bytes b = seeds[iteration % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const std::size_t at = rng() % b.size();
            switch (rng() % 4) {
                case 0: b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
                case 1: b.resize(at); break;
                case 2: {
                    // A 32-bit field at a 4-byte position: where the sizes are.
                    const std::size_t p = at & ~std::size_t{3};
                    const std::uint32_t v = extremes[rng() % 8];
                    for (int k = 0; k < 4 && p + k < b.size(); ++k) b[p + k] = static_cast<std::uint8_t>(v >> (8 * k));
                    break;
                }
                default: b.insert(b.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng())); break;
            }
        }
        dir.Write("fuzz.wav", b);
        CWave wave;
        const WaveLoadStatus status = wave.Load(path);
        ASSERT_LE(wave.DataBytes(), b.size()) << "iteration " << iteration;
        if (status == WaveLoadStatus::Ok) {
            ASSERT_EQ(wave.FormatTag(), 1);
            ASSERT_EQ(wave.Channels(), 2);
            ASSERT_EQ(wave.Data().capacity(), wave.Data().size());
            std::uint16_t out[4];
            const std::uint64_t values = wave.BitsPerSample() == 16 ? wave.DataBytes() / 2 : wave.DataBytes();
            if (values >= 4 && (wave.BitsPerSample() == 8 || wave.BitsPerSample() == 16)) {
                ASSERT_TRUE(wave.ReadValues(values - 4, 4, out));
            }
            ASSERT_FALSE(wave.ReadValues(values, 1, out));
        } else {
            ASSERT_TRUE(wave.Data().empty());
        }
    }
}
