#pragma once
// The RTL-SDR receiver as the stream agent uses it: the librtlsdr calls of one device at a time.
// The program uses the librtlsdr implementation (rtl_sdr_device.h); tests substitute fakes.
// Return codes follow librtlsdr: 0 or a count on success, negative on failure.

#include <cstdint>

class IRtlDevice {
public:
    virtual ~IRtlDevice() = default;

    virtual int DeviceCount() = 0;
    // Opens device `index`; true when it is now the open device.
    virtual bool Open(std::uint32_t index) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    virtual int GetXtalFreq(std::uint32_t& rtlHz, std::uint32_t& tunerHz) = 0;
    virtual std::uint32_t GetSampleRate() = 0;
    virtual int ResetBuffer() = 0;
    virtual int SetSampleRate(std::uint32_t hz) = 0;
    // Writes at most `capacity` gains (tenths of a dB) into gains; returns how many were written,
    // or a negative code.
    virtual int GetTunerGains(int* gains, int capacity) = 0;
    // 1: manual gain (needed before SetTunerGain), 0: automatic.
    virtual int SetTunerGainMode(int manual) = 0;
    virtual int SetTunerGain(int tenthsDb) = 0;
    virtual int SetFreqCorrection(int ppm) = 0;
    virtual int SetCenterFreq(std::uint32_t hz) = 0;
    // Blocking read of len bytes of unsigned 8-bit I/Q; nRead gets the count read.
    virtual int ReadSync(void* buffer, int len, int* nRead) = 0;
};
