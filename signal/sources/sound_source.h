#pragma once
// The sound card as a source: captures mono float32 at 48,000 Hz on the dialog's input device and
// hands each captured block of 4,096 samples to the pass as the start of a ring-1 block. Called
// under the stream agent's lock (the capture itself runs on PortAudio's thread).

#include <cstddef>
#include <vector>

#include "signal/audio/audio_stream.h"
#include "signal/sources/block_source.h"
#include "signal/sources/stream_owner.h"

class CSoundSource : public IBlockSource {
public:
    static constexpr int kBlockValues = CAudio::kInputFramesPerBuffer;  // one captured block
    static constexpr int kIdleSleepMs = 5;  // a pass with nothing captured

    explicit CSoundSource(IStreamAgentOwner& owner);

    // Restarts capture on the owner's input device: 1 when it runs.
    int Open();
    void Close() { input_.Close(); }
    CMAudio& Input() { return input_; }

    // Nothing captured yet: waits a little instead of spinning on the empty queue.
    bool ReadRaw() override;
    void ToRing(std::size_t index, const sources::CSampleTable& table, sources::CDcBlocker& dc,
                float* out) override;
    const void* RawData() const override { return raw_.data(); }
    std::size_t RawBytes() const override { return raw_.size() * sizeof(float); }

private:
    IStreamAgentOwner& owner_;
    CMAudio input_;
    std::vector<float> raw_;
};
