#include "signal/sources/sound_source.h"

#include "platform/sleep.h"

CSoundSource::CSoundSource(IStreamAgentOwner& owner) : owner_(owner), raw_(kBlockValues) {}

int CSoundSource::Open() {
    if (input_.IsRunning()) input_.Close();
    if (!input_.OpenInput(owner_.SoundInputDevice())) return 0;
    return input_.Start() ? 1 : 0;
}

bool CSoundSource::ReadRaw() {
    if (input_.ReadInput(raw_.data(), raw_.size()) == 0) {
        platform::SleepMs(kIdleSleepMs);
        return false;
    }
    return true;
}

void CSoundSource::ToRing(std::size_t, const sources::CSampleTable&, sources::CDcBlocker&, float* out) {
    sources::SoundBlockToRing(raw_.data(), raw_.size(), out);
}
