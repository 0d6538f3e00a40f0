#pragma once
// Runs generated pi/4-DQPSK baseband through CPi4Demodulator block by block, as the demodulation
// agent does, and collects the bits it pushes into ring 2.

#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

#include "signal/core/block_ring.h"
#include "signal/core/demod_params.h"
#include "signal/tetra/pi4_demodulator.h"
#include "tests/gen/tetra_modulator.h"

namespace tetra_test {

inline DemodParams TetraParams(double sampleRate, double channelOffsetHz) {
    DemodParams p;
    p.bandwidthHz = 28500.0;
    p.symbolRate = 18000.0;
    p.sampleRate = sampleRate;
    p.offsetHz = channelOffsetHz < 0 ? -channelOffsetHz : channelOffsetHz;
    p.signedOffsetHz = channelOffsetHz;
    return p;
}

struct Pi4Rig {
    explicit Pi4Rig(double sampleRate, double channelOffsetHz = 0.0) : ring(kTetraBitsSlotBytes) {
        ready = demod.Setup(TetraParams(sampleRate, channelOffsetHz));
        demod.SetBitRing(&ring);
    }
    // One ring-1 block: 16,384 samples as I values and Q values (zeros past the end of x).
    void Block(const std::vector<std::complex<double>>& x, double correctionHz = 0.0) {
        std::vector<double> i(NS_HF_DSP::kPi4InputSamples, 0.0), q(NS_HF_DSP::kPi4InputSamples, 0.0);
        for (std::size_t k = 0; k < x.size() && k < i.size(); ++k) {
            i[k] = x[k].real();
            q[k] = x[k].imag();
        }
        demod.PutSamples(i.data(), q.data(), NS_HF_DSP::kPi4InputSamples);
        demod.SetParameters(1, 18000.0, correctionHz);
        demod.Process();
        Drain();
    }
    void Drain() {
        std::vector<std::uint8_t> slot(NS_HF_DSP::kPi4BitsPerSlot);
        while (ring.PopBlock(slot.data(), slot.size(), 0)) bits.insert(bits.end(), slot.begin(), slot.end());
    }
    // The whole modulated signal, block by block.
    void Run(gen::TetraModulator& mod, const std::function<void(std::size_t)>& beforeBlock = {}) {
        for (std::size_t block = 0;; ++block) {
            auto x = mod.Next(NS_HF_DSP::kPi4InputSamples);
            if (x.empty()) break;
            if (beforeBlock) beforeBlock(block);
            Block(x);
        }
    }
    CBlockRing ring;
    NS_HF_DSP::CPi4Demodulator demod;
    int ready = 0;
    std::vector<std::uint8_t> bits;
};

struct BitComparison {
    bool aligned = false;
    std::size_t compared = 0;
    std::size_t errors = 0;
    std::size_t slips = 0;  // re-alignments after a lost or gained symbol
};

// Aligns rx to tx on a 512-bit window starting at rx[from] (the offset with the fewest errors within
// the first 20,000 bits, accepted below 10 % errors) and counts bit errors from there on. With
// realign, each 64-bit chunk that looks misaligned (more than 16 errors) is re-aligned by up to
// +-8 symbols and counted as a slip.
inline BitComparison CompareBits(const std::vector<std::uint8_t>& tx, const std::vector<std::uint8_t>& rx,
                                 std::size_t from, bool realign) {
    BitComparison r;
    constexpr std::size_t kWindow = 512;
    if (rx.size() < from + kWindow) return r;
    long offset = 0;
    std::size_t bestErrors = kWindow;
    for (long off = -static_cast<long>(from); off < 20000; ++off) {
        if (static_cast<long>(from + kWindow) + off > static_cast<long>(tx.size())) break;
        std::size_t e = 0;
        for (std::size_t i = from; i < from + kWindow && e < bestErrors; ++i)
            e += rx[i] != tx[static_cast<std::size_t>(static_cast<long>(i) + off)];
        if (e < bestErrors) {
            bestErrors = e;
            offset = off;
        }
    }
    if (bestErrors > kWindow / 10) return r;
    r.aligned = true;
    constexpr std::size_t kChunk = 64;
    auto errorsAt = [&](std::size_t start, long off) {
        std::size_t e = 0;
        for (std::size_t i = start; i < start + kChunk; ++i) {
            const long t = static_cast<long>(i) + off;
            if (t < 0 || t >= static_cast<long>(tx.size())) return kChunk;
            e += rx[i] != tx[static_cast<std::size_t>(t)];
        }
        return e;
    };
    for (std::size_t start = from; start + kChunk <= rx.size(); start += kChunk) {
        if (static_cast<long>(start + kChunk) + offset > static_cast<long>(tx.size())) break;
        std::size_t e = errorsAt(start, offset);
        if (realign && e > 16) {
            long best = offset;
            for (long d = -16; d <= 16; d += 2) {
                const std::size_t ed = errorsAt(start, offset + d);
                if (ed < e) {
                    e = ed;
                    best = offset + d;
                }
            }
            if (best != offset) ++r.slips;
            offset = best;
        }
        r.errors += e;
        r.compared += kChunk;
    }
    return r;
}

}  // namespace tetra_test
