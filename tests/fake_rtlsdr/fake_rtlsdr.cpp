// A stand-in for librtlsdr, for tests and end-to-end runs without a receiver. It implements the
// calls the program makes and serves unsigned 8-bit I/Q from a file:
//   MARVIND_FAKE_RTLSDR_IQ    path of the I/Q file; unset or empty: no device is present.
//   MARVIND_FAKE_RTLSDR_PACE  "0": reads return at once; otherwise they are paced to the sample rate
//                             (a read of n bytes lasts n / 2 / rate seconds, like a real dongle).
//   MARVIND_FAKE_RTLSDR_LOOP  "0": at the end of the file reads come back short; otherwise the file
//                             starts again.
//   MARVIND_FAKE_RTLSDR_LOG   path of a text file that gets one line per call that sets something.
// Link it in place of librtlsdr, or load it first with LD_PRELOAD.

#include <rtl-sdr.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr std::uint32_t kXtalHz = 28800000;
constexpr std::uint32_t kDefaultRate = 2048000;
// Tuner gains in tenths of a dB.
constexpr int kGains[] = {0, 15, 40, 65, 90, 115, 140, 165, 190, 215, 240, 265, 290, 315, 340, 365, 390, 415, 440, 465, 490};
constexpr int kGainCount = static_cast<int>(sizeof kGains / sizeof kGains[0]);

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

struct rtlsdr_dev {
    std::FILE* iq = nullptr;
    bool pace = true;
    bool loop = true;
    std::string logPath;
    std::uint32_t rate = kDefaultRate;
    std::uint32_t centre = 0;
    int ppm = 0;
    int gain = 0;
    int manualGain = 0;
    bool started = false;
    std::chrono::steady_clock::time_point due{};
    std::mutex mutex;

    void Log(const char* call, long long value) {
        if (logPath.empty()) return;
        if (std::FILE* f = std::fopen(logPath.c_str(), "a")) {
            std::fprintf(f, "%s %lld\n", call, value);
            std::fclose(f);
        }
    }
};

extern "C" {

uint32_t rtlsdr_get_device_count(void) { return Env("MARVIND_FAKE_RTLSDR_IQ").empty() ? 0 : 1; }

const char* rtlsdr_get_device_name(uint32_t index) { return index == 0 && rtlsdr_get_device_count() ? "Fake RTL-SDR" : ""; }

int rtlsdr_open(rtlsdr_dev_t** dev, uint32_t index) {
    if (!dev) return -1;
    *dev = nullptr;
    if (index != 0 || rtlsdr_get_device_count() == 0) return -1;
    std::FILE* iq = std::fopen(Env("MARVIND_FAKE_RTLSDR_IQ").c_str(), "rb");
    if (!iq) return -1;
    auto* d = new rtlsdr_dev;
    d->iq = iq;
    d->pace = Env("MARVIND_FAKE_RTLSDR_PACE") != "0";
    d->loop = Env("MARVIND_FAKE_RTLSDR_LOOP") != "0";
    d->logPath = Env("MARVIND_FAKE_RTLSDR_LOG");
    d->Log("rtlsdr_open", index);
    *dev = d;
    return 0;
}

int rtlsdr_close(rtlsdr_dev_t* dev) {
    if (!dev) return -1;
    dev->Log("rtlsdr_close", 0);
    std::fclose(dev->iq);
    delete dev;
    return 0;
}

int rtlsdr_get_xtal_freq(rtlsdr_dev_t* dev, uint32_t* rtl_freq, uint32_t* tuner_freq) {
    if (!dev) return -1;
    if (rtl_freq) *rtl_freq = kXtalHz;
    if (tuner_freq) *tuner_freq = kXtalHz;
    return 0;
}

int rtlsdr_set_sample_rate(rtlsdr_dev_t* dev, uint32_t rate) {
    if (!dev || rate == 0) return -1;
    std::lock_guard<std::mutex> g(dev->mutex);
    dev->rate = rate;
    dev->Log("rtlsdr_set_sample_rate", rate);
    return 0;
}

uint32_t rtlsdr_get_sample_rate(rtlsdr_dev_t* dev) { return dev ? dev->rate : 0; }

int rtlsdr_set_center_freq(rtlsdr_dev_t* dev, uint32_t freq) {
    if (!dev) return -1;
    dev->centre = freq;
    dev->Log("rtlsdr_set_center_freq", freq);
    return 0;
}

uint32_t rtlsdr_get_center_freq(rtlsdr_dev_t* dev) { return dev ? dev->centre : 0; }

int rtlsdr_set_freq_correction(rtlsdr_dev_t* dev, int ppm) {
    if (!dev) return -1;
    if (ppm == dev->ppm) return -2;
    dev->ppm = ppm;
    dev->Log("rtlsdr_set_freq_correction", ppm);
    return 0;
}

int rtlsdr_get_freq_correction(rtlsdr_dev_t* dev) { return dev ? dev->ppm : 0; }

int rtlsdr_get_tuner_gains(rtlsdr_dev_t* dev, int* gains) {
    if (!dev) return -1;
    if (gains) std::memcpy(gains, kGains, sizeof kGains);
    return kGainCount;
}

int rtlsdr_set_tuner_gain_mode(rtlsdr_dev_t* dev, int manual) {
    if (!dev) return -1;
    dev->manualGain = manual;
    dev->Log("rtlsdr_set_tuner_gain_mode", manual);
    return 0;
}

int rtlsdr_set_tuner_gain(rtlsdr_dev_t* dev, int gain) {
    if (!dev) return -1;
    dev->gain = gain;
    dev->Log("rtlsdr_set_tuner_gain", gain);
    return 0;
}

int rtlsdr_get_tuner_gain(rtlsdr_dev_t* dev) { return dev ? dev->gain : 0; }

int rtlsdr_reset_buffer(rtlsdr_dev_t* dev) {
    if (!dev) return -1;
    std::lock_guard<std::mutex> g(dev->mutex);
    dev->started = false;
    return 0;
}

int rtlsdr_read_sync(rtlsdr_dev_t* dev, void* buf, int len, int* n_read) {
    if (n_read) *n_read = 0;
    if (!dev || !buf || len < 0) return -1;
    std::lock_guard<std::mutex> g(dev->mutex);
    auto* out = static_cast<unsigned char*>(buf);
    int got = 0;
    bool rewound = false;
    while (got < len) {
        const std::size_t n = std::fread(out + got, 1, static_cast<std::size_t>(len - got), dev->iq);
        got += static_cast<int>(n);
        if (got == len) break;
        // End of file: start again once per read (an empty file gives a short read), or stop.
        if (!dev->loop || (rewound && n == 0)) break;
        std::rewind(dev->iq);
        rewound = true;
    }
    if (dev->pace && dev->rate > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (!dev->started || dev->due < now - std::chrono::seconds(1)) dev->due = now;
        dev->started = true;
        dev->due += std::chrono::nanoseconds(static_cast<long long>(got / 2) * 1000000000LL / dev->rate);
        std::this_thread::sleep_until(dev->due);
    }
    if (n_read) *n_read = got;
    return 0;
}

}  // extern "C"
