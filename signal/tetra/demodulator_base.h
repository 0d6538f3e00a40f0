#pragma once
// NS_HF_DSP::CDemodulatorBase: the abstract base of the pi/4-DQPSK demodulator. It carries a set of
// settings of which the demodulator reads only the shaping flag, the octant-numbering flag and the
// CIC divisor factor; the others are kept with their initial values.

#include <cstdint>
#include <string>

class CBlockRing;

namespace NS_HF_DSP {

class CDemodulatorBase {
public:
    CDemodulatorBase() = default;
    virtual ~CDemodulatorBase() = default;
    CDemodulatorBase(const CDemodulatorBase&) = delete;
    CDemodulatorBase& operator=(const CDemodulatorBase&) = delete;

    virtual int IsReady() = 0;
    // Stores the channel number; 1.
    virtual int Init(int channel) {
        channel_ = channel;
        return 1;
    }
    // Clears the two counters and the value after the shaping flag.
    virtual void Reset() {
        counter_ = 0;
        secondCounter_ = 0;
        afterShaping_ = 0.0;
    }
    virtual void Free() = 0;
    // values: interleaved I, Q; count: number of values.
    virtual void PutSamples(const double* values, int count) = 0;
    virtual int Process() = 0;
    virtual void SetParameters(int /*emitEnable*/, int /*channel*/, double /*symbolRate*/, int, int,
                               double /*correctionHz*/, int, double, int) {}

    int Channel() const { return channel_; }
    void SetLevelReference(double value) { levelReference_ = value; }
    double LevelReference() const { return levelReference_; }

protected:
    int channel_ = -1;
    int counter_ = 0;
    int rateSetting_ = 1000000;
    std::int64_t position_ = 0;
    int secondCounter_ = 0;
    int enabledSetting_ = 1;
    std::string name_;
    int modeValue_ = 0;
    int shapingFlag_ = 1;        // 1: the matched filter is applied
    double afterShaping_ = 0.0;
    double smoothing_ = 0.15;
    double spanSetting_ = 100000.0;
    double floorDb_ = -70.0;
    double thresholdDb_ = -40.0;
    int octantNumbering_ = 1;    // 1: octants counted counter-clockwise from the positive I axis
    int flagSetting_ = 1;
    int indexSetting_ = -1;
    double levelReference_ = 100.0;
    int cicDivisorFactor_ = 1;   // the CIC output is divided by this times (2c)^3
};

}  // namespace NS_HF_DSP
