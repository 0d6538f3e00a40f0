#pragma once
// The state of the signal path that every stage reads: the mode, the source and the working sample
// rate. The main dialog's chain owns it and changes it on the user-interface thread while the
// stages read it on their own threads, so implementations keep it atomic. Each stage's owner
// interface adds only what that stage alone needs; they derive from this one virtually, so that one
// object can serve them all with a single set of these members.

#include "signal/core/radio_types.h"

class IChainState {
public:
    virtual ~IChainState() = default;
    virtual RadioMode CurrentMode() const = 0;
    virtual SourceType CurrentSource() const = 0;
    virtual double WorkingSampleRate() const = 0;
};
