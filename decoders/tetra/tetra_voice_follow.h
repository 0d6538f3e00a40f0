#pragma once
// How the main window steers which TETRA voice channel the speech path follows: every 50 ms the
// voice-follow timer lets the speech path drop the followed usage marker (it does so once that call
// has gone quiet) so that the next traffic block picks one again, and a click on a call in the list
// selects a usage marker. Both run on the user-interface thread while the decode thread hands
// traffic blocks; the implementation (CTetraSpeechPath) keeps them apart.

class ITetraVoiceFollow {
public:
    virtual ~ITetraVoiceFollow() = default;
    virtual void DropCurrentUsage() = 0;
    // The usage marker the user selected (1..63); -1 for none, which follows the lowest marker
    // heard. A click on a call without a voice id selects 0, which no traffic block carries.
    virtual void SelectUsage(int usageMarker) = 0;
};
