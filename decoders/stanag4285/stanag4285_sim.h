#pragma once
// CStanag4285Sim: the STANAG 4285 mode has no demodulator; this stands in for one. Each decode
// step of the decode thread (every 10 ms) appends up to 8 random characters to the main window's
// decoded text and hands 4096 random constellation points to the scatter sink. It reads no
// samples. It also holds the mode's settings, which the settings dialog edits on the user-interface
// thread (the decode thread never reads them).

#include <cstdint>
#include <vector>

#include "decoders/stanag4285/stanag4285_settings.h"
#include "decoders/stanag4285/stanag4285_text.h"
#include "platform/rand15.h"
#include "signal/core/scatter_sink.h"
#include "signal/decode/decoder_inputs.h"

class CStanag4285Sim final : public IStanagPlaceholder {
public:
    static constexpr int kTextBytes = 8;
    static constexpr int kPoints = 4096;
    static constexpr int kPointRange = 16384;  // x, y = 8192 - (r mod 16384): -8191 to 8192
    static constexpr int kPointOffset = 8192;

    // Either may be null: the text or the points are then dropped.
    explicit CStanag4285Sim(IStanagTextOwner* owner = nullptr, IScatterSink* scatter = nullptr,
                            std::uint32_t seed = 1);

    void SetTextOwner(IStanagTextOwner* owner) { owner_ = owner; }
    void SetScatterSink(IScatterSink* scatter) { scatter_ = scatter; }

    // Eight random bytes; those before the first zero byte go to the text owner.
    void AppendRandomText() override;
    // 4096 random points, one set, to the scatter sink.
    void AddRandomPoints() override;

    Stanag4285Settings& Settings() { return settings_; }
    const Stanag4285Settings& Settings() const { return settings_; }

private:
    IStanagTextOwner* owner_;
    IScatterSink* scatter_;
    platform::Rand15 rand_;
    std::vector<double> x_, y_;
    Stanag4285Settings settings_;
};
