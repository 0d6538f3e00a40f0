/*
 * Each library function here follows one pattern: it counts itself as in flight, takes the record
 * lock, notes its name and its inputs, then applies the scripted result. All of them work on one
 * process-wide State, which tests script beforehand and read afterwards through Fake. Inputs are
 * copied before any output is written, so the records show what the caller passed and not what the
 * fake made of it.
 */
#include "tests/ambe_voice/fake_mbelib.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

namespace fakembe {

namespace {

std::unique_ptr<State>& Instance() {
    static std::unique_ptr<State> state = std::make_unique<State>();
    return state;
}

// Records are guarded by their own lock, so that an adapter that failed to serialise its calls
// shows up in maxInFlight rather than as a corrupted vector.
std::mutex& RecordMutex() {
    static std::mutex mutex;
    return mutex;
}

Frame Copy(char fr[4][24]) {
    Frame frame{};
    for (int r = 0; r < 4; ++r) std::copy(fr[r], fr[r] + 24, frame[r].begin());
    return frame;
}

// Marks one call as running for its whole length.
class InCall {
public:
    // Counts the call before the record lock is taken, so a thread still waiting for that lock is
    // counted too. Every entry point therefore declares its InCall before its lock_guard; the
    // other way round, the lock itself would keep maxInFlight at 1.
    InCall() {
        State& s = Fake();
        const int now = ++s.inFlight;
        int seen = s.maxInFlight.load();
        // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends
        // once this call's count is no longer the larger.
        while (now > seen && !s.maxInFlight.compare_exchange_weak(seen, now)) {
        }
        for (int i = 0; i < s.yieldsPerCall; ++i) std::this_thread::yield();
    }
    ~InCall() { --Fake().inFlight; }
};

}  // namespace

State& Fake() { return *Instance(); }
// Replaces the whole State, so references obtained from Fake() earlier dangle. It takes no lock
// and must run while no call is in progress.
void ResetFake() { Instance() = std::make_unique<State>(); }

}  // namespace fakembe

using fakembe::Fake;

extern "C" {

int mbe_eccAmbe3600x2450C0(char ambe_fr[4][24]) {
    const fakembe::InCall call;
    const std::lock_guard lock(fakembe::RecordMutex());
    Fake().calls.emplace_back("C0");
    Fake().c0Frames.push_back(fakembe::Copy(ambe_fr));
    // The flip comes after the copy, so the record holds the frame as received and the next step
    // finds the change.
    ambe_fr[0][Fake().c0FlipColumn] ^= 1;
    return Fake().c0Errors;
}

void mbe_demodulateAmbe3600x2450Data(char ambe_fr[4][24]) {
    const fakembe::InCall call;
    const std::lock_guard lock(fakembe::RecordMutex());
    Fake().calls.emplace_back("demodulate");
    Fake().demodulateFrames.push_back(fakembe::Copy(ambe_fr));
    ambe_fr[1][Fake().demodulateFlipColumn] ^= 1;
}

int mbe_eccAmbe3600x2450Data(char ambe_fr[4][24], char* ambe_d) {
    const fakembe::InCall call;
    const std::lock_guard lock(fakembe::RecordMutex());
    Fake().calls.emplace_back("data");
    Fake().dataFrames.push_back(fakembe::Copy(ambe_fr));
    std::copy(Fake().dataBits.begin(), Fake().dataBits.end(), ambe_d);
    return Fake().dataErrors;
}

void mbe_processAmbe2450Dataf(float* aout_buf, int* errs, int* errs2, char* err_str, char ambe_d[49],
                              mbe_parms* cur_mp, mbe_parms* prev_mp, mbe_parms* prev_mp_enhanced,
                              int uvquality) {
    const fakembe::InCall call;
    const std::lock_guard lock(fakembe::RecordMutex());
    fakembe::State& s = Fake();
    s.calls.emplace_back("process");
    s.errs.push_back(*errs);
    s.errs2.push_back(*errs2);
    s.qualities.push_back(uvquality);
    s.processSets.push_back({cur_mp, prev_mp, prev_mp_enhanced});
    fakembe::Bits bits{};
    std::copy(ambe_d, ambe_d + 49, bits.begin());
    s.processBits.push_back(bits);
    std::fill(aout_buf, aout_buf + 160, s.sample);
    // Copies the whole scripted text whatever its length, so err_str needs room for all of it,
    // plus one byte when textNul is set.
    std::memcpy(err_str, s.text.data(), s.text.size());
    if (s.textNul) err_str[s.text.size()] = '\0';
    // 9 is no bit value, so a caller that passes the same array again shows up in processBits.
    if (s.scribbleBits) std::fill(ambe_d, ambe_d + 49, 9);
}

void mbe_initMbeParms(mbe_parms* cur_mp, mbe_parms* prev_mp, mbe_parms* prev_mp_enhanced) {
    const fakembe::InCall call;
    const std::lock_guard lock(fakembe::RecordMutex());
    Fake().calls.emplace_back("init");
    Fake().initSets.push_back({cur_mp, prev_mp, prev_mp_enhanced});
}

}  // extern "C"
