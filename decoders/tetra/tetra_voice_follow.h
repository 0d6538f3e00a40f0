#pragma once
// How the main window steers which TETRA voice channel the speech path follows: every 50 ms the
// followed usage marker is dropped so that the next traffic block picks one again, and a click on a
// call in the list selects a usage marker. Both run on the user-interface thread under the decode
// thread's lock. The speech path implements it; until it does, nobody does and nothing happens.

class ITetraVoiceFollow {
public:
    virtual ~ITetraVoiceFollow() = default;
    virtual void DropCurrentUsage() = 0;
    // The usage marker the user selected (0 for none).
    virtual void SelectUsage(int usageMarker) = 0;
};
