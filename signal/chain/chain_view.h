#pragma once
// What the signal chain shows: the windows it feeds and the user-interface reactions of source,
// mode and run control. The main dialog implements it; a headless run uses CHeadlessView.

#include <string>

#include "signal/core/radio_types.h"
#include "signal/sources/stream_owner.h"
#include "signal/spectrum/spectrum_views.h"

class IChainView {
public:
    virtual ~IChainView() = default;

    // Windows.
    virtual ISpectrumView& SpectrumView() = 0;
    virtual IWaterfallView& WaterfallView() = 0;
    virtual ITimeView& TimeView() = 0;
    virtual ITimePreview& TimePreview() = 0;

    // Texts and messages.
    virtual void SetFileInfoText(FileInfoField field, const std::string& text) = 0;
    virtual void SetTunerGainTable(const int* gains, int count, int position) = 0;
    // A message box with an OK button; never called while an agent lock is held.
    virtual void ShowMessage(const std::string& text) = 0;

    // Run control.
    virtual void SourceOpened(SourceType type, bool ok) = 0;   // menus, tiles and run-state faces
    virtual void DecodingStarted() = 0;                       // TIMER_REFRESH on
    virtual void DecodingStopped() = 0;                       // TIMER_REFRESH off
    // Starting decoding replaced a mode the source cannot serve (file: ADS-B -> NFM; sound card:
    // ADS-B, AM, NFM, WFM, TETRA -> DMR).
    virtual void ModeReplaced(RadioMode from, RadioMode to) = 0;
    virtual void ModeApplied(RadioMode mode) = 0;             // mode-name text
    virtual void RestartVoiceFollowTimer() = 0;               // TIMER_VOICE_FOLLOW, 50 ms
    // Starting decoding tunes the frequency the window shows, so a frequency typed while stopped
    // is what plays (one outside the tuning range tunes nothing). False when the view shows no
    // frequency of its own; the chain then tunes its last frequency again.
    virtual bool TuneShownFrequency() = 0;
};

// A view that shows nothing: for runs of the signal path without a window.
class CHeadlessView : public IChainView, ISpectrumView, IWaterfallView, ITimeView, ITimePreview {
public:
    ISpectrumView& SpectrumView() override { return *this; }
    IWaterfallView& WaterfallView() override { return *this; }
    ITimeView& TimeView() override { return *this; }
    ITimePreview& TimePreview() override { return *this; }
    void SetFileInfoText(FileInfoField, const std::string&) override {}
    void SetTunerGainTable(const int*, int, int) override {}
    void ShowMessage(const std::string& text) override { lastMessage = text; }
    void SourceOpened(SourceType, bool) override {}
    void DecodingStarted() override {}
    void DecodingStopped() override {}
    void ModeReplaced(RadioMode, RadioMode) override {}
    void ModeApplied(RadioMode) override {}
    void RestartVoiceFollowTimer() override {}
    bool TuneShownFrequency() override { return false; }

    std::string lastMessage;

private:
    // ISpectrumView
    void SetData(double*, int) override {}
    void SetXRange(double, double) override {}
    void SetYRange(double, double) override {}
    void SetPointCount(int, bool) override {}
    void SetChannelBand(double, double, bool) override {}
    void SetSmoothing(bool) override {}
    void ChannelBandPoints(int& first, int& last) const override { first = last = 0; }
    double BandPeak(int, int) const override { return -1000.0; }
    bool TakeRepaintRequest() override { return false; }
    void InvalidatePlot() override {}
    // IWaterfallView (SetRange, SetPointCount, PutLine, Invalidate)
    void SetRange(double, double) override {}
    void SetPointCount(int) override {}
    void PutLine(const double*, int) override {}
    void Invalidate() override {}
    // ITimePreview (SetPointCount(int, bool) is shared with the spectrum view; SetData differs)
    void SetData(const double*, int, int) override {}
    void SetPosition(double) override {}
};
