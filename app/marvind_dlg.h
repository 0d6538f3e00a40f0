// CMarvindDlg: the main window. It owns every long-lived object of the program (the graph windows,
// the mode lists and the signal chain with its agents, threads and rings), builds them in a fixed
// order, initialises them when the window opens (OnInitDialog) and stops them when it closes
// (OnClose). Its controls keep the numbers of dialog 102; texts bound to controls are copied as a
// whole in either direction (UpdateData). What the signal chain shows arrives through IChainView.
#pragma once

// The signal path's headers come before any Qt header: they use the identifier "emit", which Qt
// defines as a macro.
#include "signal/chain/signal_chain.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "config/settings_file.h"
#include "app/graph_adapters.h"
#include "app/pane_layout.h"
#include "app/signal_state.h"
#include "decoders/acars/acars_channel.h"
#include "decoders/acars/acars_message_table.h"
#include "decoders/adsb/adsb_aircraft_table.h"
#include "decoders/adsb/adsb_decoder.h"
#include "decoders/digivoice/dmr_call_table.h"
#include "decoders/digivoice/dmr_decoder.h"
#include "decoders/digivoice/dpmr_decoder.h"
#include "decoders/digivoice/nxdn_decoder.h"
#include "decoders/mpt1327/mpt_call_table.h"
#include "decoders/mpt1327/mpt_decoder.h"
#include "decoders/mpt1327/mpt_notify.h"
#include "decoders/paging/paging_decoder.h"
#include "decoders/paging/pocsag_message_table.h"
#include "decoders/stanag4285/stanag4285_sim.h"
#include "decoders/tetra/tetra_call_table.h"
#include "decoders/tetra/tetra_decoder.h"
#include "decoders/tetra/tetra_voice_follow.h"
#include "signal/core/mode_table.h"
#include "graph/graph_messages.h"
#include "graph/spectrum_graph.h"
#include "graph/time_graph.h"
#include "graph/waterfall.h"
#include "graph/call_map.h"
#include "graph/call_sign_dialog.h"
#include "graph/scatter.h"
#include "ui/freq_edit.h"
#include "ui/mode_list_ctrl.h"
#include "ui/sound_settings.h"
#include "ui/stanag4285_settings.h"

class IPrompter;
class QAction;
class QEventLoop;
class QTimer;

namespace app {
class CModeTile;
}

class CMarvindDlg : public QMainWindow,
                    public IChainView,
                    public NS_GRAPH::IGraphMessageReceiver,
                    public IFreqEditReceiver,
                    public IVoiceIdReceiver,
                    public IMptNotify,
                    public IStanagTextOwner {
public:
    static constexpr const char* kWindowTitle = "Marvind v" MARVIND_VERSION;
    static constexpr int kInitialX = 200, kInitialY = 100, kInitialWidth = 1200, kInitialHeight = 700;
    static constexpr double kMinFrequencyMHz = 20.0;
    static constexpr double kMaxFrequencyMHz = 1800.0;
    static constexpr double kAdsbFrequencyMHz = 1090.0;
    static constexpr int kSliderMax = 20;
    static constexpr int kPpmLimit = 1000;
    static constexpr int kAttenuationMax = 25;
    static constexpr int kMaxDeviceNames = 100;
    static constexpr int kSoundSettingsDeviceNames = 10;
    static constexpr const char* kWavFilter = "WAV Files (*.wav);;Wave Files (*.wav)";

    // The decoders' result tables and status texts. They belong to the window, not to a thread, so
    // that the refresh can go on reading them while decoding is stopped; the decoders write into
    // them through their own locks.
    struct DecoderResults {
        TetraCallTable tetra;
        DmrCallTable dmr;
        MptCallTable mpt;
        AcarsMessageTable acars;
        PocsagMessageTable pocsag;
        AdsbAircraftTable adsb;
        StandaloneStatus<SyncVoiceTexts> nxdn;
        StandaloneStatus<SyncVoiceTexts> dpmr;
    };

    // The six mode lists, in construction order (the mode table's order of result lists).
    using ModeList = ResultList;

    CMarvindDlg(IRtlDevice& rtl, IPrompter& prompter, StreamAgentPorts ports = {}, QWidget* parent = nullptr);
    ~CMarvindDlg() override;

    // ---- lifecycle ----
    bool OnInitDialog();
    // OnInitDialog, then the window's run until it closes (OnClose or command 32785).
    void DoModal();
    // Saves the settings, stops both agents and destroys the worker threads; runs once.
    void OnClose();
    void OnSysCommand(int id);
    void OnCommand(int id);
    void OnTimer(int id);

    // ---- data binding: true copies the controls into the members, false the members into the controls
    void UpdateData(bool saveAndValidate);

    // ---- settings and frequency list ----
    void LoadSettings();
    void SaveSettings();
    void LoadFrequencyList();
    void SaveFrequencyList();

    // ---- source, mode and run control ----
    int OpenSource(SourceType type);
    void OnBnClickedPlay();
    void StartDecoding();
    void StopDecoding();
    void ShowRunningState();
    void ShowStoppedState();
    void SetMode(RadioMode mode, double frequencyMHz);
    void ApplyMode(RadioMode mode);
    void SwitchRtlSampleRate(RadioMode mode);
    void SetFrequency(double frequencyMHz);

    // ---- control handlers ----
    void ModeCommand(RadioMode mode);
    void OnStanag4285();
    // "Save Output": the current mode's decoder output switch (ADS-B: the print switch).
    void OnSaveOutput();
    void OnStepSpin(bool up);
    void OnHScroll(int sliderId);
    void OnMute();
    void OnPpmSpin(bool up);
    void OnSquelchSpin(bool up);
    void OnSquelchCheck();
    void OnAudioRecord();
    void OnInputDevice(int index);
    void OnOutputDevice(int index);
    void OnChooseFile();
    void OnRewindFile();
    void OnClearList();
    void AddFrequencyListEntry();
    void EditFrequencyListEntry();
    void RemoveFrequencyListEntry();
    void OnFrequencyListDblClk();
    void OnSoundSettings();
    void OnStanagSettings();
    void OnBandwidth(int index);
    void OnAttenuationSpin(bool up);
    void OnWaterfallCheck();
    void OnListCheck();

    // ---- panels and layout ----
    void LayoutPanes(int extra);
    void OnSidePanelButton();
    void ShowSidePanel();
    void HideSidePanel();
    void ShowSourcePanel(SourceType type);
    void HideSourcePanel();
    void ResetModeView();
    void CheckModeMenuItem(RadioMode mode);
    void OnTopPanel();
    void OnFitSpectrum();
    void OnTopPanelButton();

    // ---- messages ----
    void OnGraphMessage(const NS_GRAPH::GraphMessage& message) override;
    void OnApplyFrequency(int direction) override;
    void OnFreqEditBegin() override;
    void OnSelectChannel(double frequencyMHz);
    void OnSpectrumZoom(const NS_GRAPH::GraphZoomInfo& zoom);
    void OnWaterfallZoom(const NS_GRAPH::GraphZoomInfo& zoom);
    void OnFileSeek(double fraction);
    // Command 32782: shows the call-sign window when hidden, hides it when shown; the check mark follows.
    void OnCallSignWindow();
    // WM_CALLSIGN_CLOSED: the user closed the call-sign window.
    void OnCallSignClosed();

    // ---- IChainView ----
    ISpectrumView& SpectrumView() override { return spectrumAdapter_; }
    IWaterfallView& WaterfallView() override { return waterfallAdapter_; }
    ITimeView& TimeView() override { return timeAdapter_; }
    ITimePreview& TimePreview() override { return timeAdapter_; }
    void SetFileInfoText(FileInfoField field, const std::string& text) override;
    void SetTunerGainTable(const int* gains, int count, int position) override;
    void ShowMessage(const std::string& text) override;
    void SourceOpened(SourceType type, bool ok) override;
    void DecodingStarted() override;
    void DecodingStopped() override;
    void ModeReplaced(RadioMode from, RadioMode to) override;
    void ModeApplied(RadioMode mode) override;
    void RestartVoiceFollowTimer() override;
    bool TuneShownFrequency() override;

    // ---- what tests and the program's seams reach ----
    CSignalChain& Chain() { return *chain_; }
    QWidget* Control(int id);
    template <typename T>
    T* ControlAs(int id) {
        return dynamic_cast<T*>(Control(id));
    }
    QAction* Action(int id) const;
    NS_GRAPH::C2DGraph& SpectrumGraph() { return *spectrum_; }
    CWaterfall& Waterfall() { return *waterfall_; }
    // The scatter window, the sink the decoders hand their points to.
    C2DScatter& Scatter() { return *scatter_; }
    CCallSignDialog& CallSignDialog() { return *callSign_; }
    CCallMap& TetraCallMap() { return tetraCallMap_; }
    CCallMap& MptCallMap() { return mptCallMap_; }
    CCallMap& DmrCallMap() { return dmrCallMap_; }
    NS_GRAPH::C2DTimeGraph& TimeGraph() { return *timeGraph_; }
    CModeListCtrl* List(ModeList which) const { return lists_[static_cast<std::size_t>(which)]; }
    // The result list of a mode (its row in the mode table); null for a mode without one.
    CModeListCtrl* ListOfMode(RadioMode mode) const;
    CTetraModeListCtrl& TetraList() { return *tetraList_; }
    CADSBListCtrl& AdsbList() { return *adsbList_; }
    DecoderResults& Results() { return results_; }
    // What the voice-follow timer and a click on a TETRA call steer: the TETRA decoder from dialog
    // initialisation on (null: the timer and a click on a call do nothing).
    void SetVoiceFollow(ITetraVoiceFollow* follow) { voiceFollow_ = follow; }
    double MptBaseMHz() const { return mptBaseMHz_; }

    // ---- result refresh (TIMER_REFRESH) ----
    void RefreshModeList();
    void UpdateTetraList();
    void UpdateMptList();
    void UpdateDmrList();
    void UpdateAcarsList();
    void UpdatePocsagList();
    void UpdateAdsbList();
    void UpdateSignalState();
    // Appends the aircraft's line to "adsb-interactive.txt"; a file that cannot be written is skipped.
    void WriteAdsbInteractive(const AdsbRow& row);
    // WM_MPT_CHANNEL_INFO and WM_MPT_NET_ID, on the user-interface thread.
    void OnMptChannelInfo(int trafficChannel, int controlChannel);
    void OnMptNetId(int networkId);
    // WM_SELECT_VOICE_ID from the TETRA list.
    void OnSelectVoiceId(int voiceId) override;
    // IMptNotify: the decoder's calls, queued over to the user-interface thread with their values.
    void PostChannelInfo(int trafficChannel, int controlChannel) override;
    void PostNetId(int networkId) override;
    // IStanagTextOwner: the placeholder's text, from the decode thread, queued over to the
    // user-interface thread, which alone touches the bound text.
    void AppendStanagText(std::string_view utf8) override;
    bool TimerActive(int id) const;
    bool SidePanelShown() const { return sidePanelShown_; }
    bool TopPanelShown() const { return topPanelShown_; }
    bool WaterfallShown() const { return waterfallShown_; }
    bool ListShown() const { return listShown_; }
    const std::vector<int>& TunerGains() const { return tunerGains_; }
    const config::Settings& LoadedSettings() const { return settings_; }
    SoundSettings& SoundSettingsRecord() { return soundSettings_; }
    Stanag4285Settings& StanagSettingsRecord() { return stanagSim_.Settings(); }
    CAdsbDecoder& AdsbDecoder() { return adsbDecoder_; }
    CMptDecoder& MptDecoder() { return mptDecoder_; }
    CDmrDecoder& DmrDecoder() { return dmrDecoder_; }
    CDpmrDecoder& DpmrDecoder() { return dpmrDecoder_; }
    CNxdnDecoder& NxdnDecoder() { return nxdnDecoder_; }
    CTetraDecoder& TetraDecoder() { return tetraDecoder_; }
    // The status texts of the current mode's decoder, for the signal state (unset: none there).
    void SetDecoderTextSource(std::function<std::optional<app::DecoderTexts>(RadioMode)> source) {
        decoderTexts_ = std::move(source);
    }
    bool Closed() const { return closed_; }

    // The bound texts (controls 1061, 1062, 1026, 1074, 1068, 1129, 1043, 1031, 1030, 1020 to 1023, 1051).
    QString m_frequencyText = QStringLiteral("100.00000");
    QString m_stepText = QStringLiteral("1.0");
    QString m_filePath;
    QString m_ppmText = QStringLiteral("0");
    QString m_gainLabel;
    QString m_squelchText = QStringLiteral("-100");
    QString m_attenuationText = QStringLiteral("5");
    QString m_stateText;
    QString m_voiceText;
    QString m_mptNetId = QStringLiteral("---");
    QString m_mptControl = QStringLiteral("---");
    QString m_mptTraffic = QStringLiteral("---");
    QString m_mptBase = QStringLiteral("---");
    QString m_stanagText;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        int id;
        QString* value;
    };

    void BuildMenu();
    void BuildControls();
    void ConnectControls();
    void CreateModeLists();
    void ListSoundDevices();
    void ApplyFonts();
    // The status texts of the mode's decoder as it keeps them; unset for a mode without texts.
    std::optional<app::DecoderTexts> DecoderTextsOf(RadioMode mode) const;
    void StopAll();
    void StartRefreshTimer();
    void KillRefreshTimer();
    void SetTileBold(int tileId, bool bold);
    void SetAllTilesNormal();
    void ShowControls(std::initializer_list<int> ids, bool shown);
    void CheckAction(int id, bool checked);
    void EnableAction(int id, bool enabled);
    void ApplySourceCapabilities(SourceType type);
    void ApplyReplacedModeIfAny();
    // The scatter window's place: near the client's top-right corner.
    void PlaceScatterWindow();
    // The device number kept in a sound combo's item; -1 without a selection.
    static int DeviceOfCombo(const class QComboBox& combo);
    double FrequencyTextMHz() const;
    RadioMode Mode() const { return chain_->CurrentMode(); }
    SourceType Source() const { return chain_->CurrentSource(); }

    IRtlDevice& rtl_;
    IPrompter& prompter_;

    // Members in construction order: the windows first, the signal chain after them.
    NS_GRAPH::C2DTimeGraph* timeGraph_ = nullptr;
    NS_GRAPH::C2DGraph* spectrum_ = nullptr;
    CWaterfall* waterfall_ = nullptr;
    C2DScatter* scatter_ = nullptr;
    CDMRModeListCtrl* dmrList_ = nullptr;
    CTetraModeListCtrl* tetraList_ = nullptr;
    CMptModeListCtrl* mptList_ = nullptr;
    CACARSModeListCtrl* acarsList_ = nullptr;
    CPocsagListCtrl* pocsagList_ = nullptr;
    CADSBListCtrl* adsbList_ = nullptr;
    std::array<CModeListCtrl*, kResultListCount> lists_{};  // in ResultList order
    app::CSpectrumViewAdapter spectrumAdapter_;
    app::CWaterfallViewAdapter waterfallAdapter_;
    app::CTimeGraphAdapter timeAdapter_;
    // The mode decoders and their results, made before the chain and destroyed after it, whose
    // threads run them.
    DecoderResults results_;
    CTetraDecoder tetraDecoder_;
    CMptDecoder mptDecoder_;
    CDmrDecoder dmrDecoder_;
    CDpmrDecoder dpmrDecoder_;
    CNxdnDecoder nxdnDecoder_;
    CPagingDecoder pagingDecoder_{results_.pocsag};
    AcarsChannel acarsChannel_;
    CAdsbDecoder adsbDecoder_{results_.adsb};
    CStanag4285Sim stanagSim_{this};
    std::unique_ptr<CSignalChain> chain_;

    QWidget* client_ = nullptr;  // the client area: the central widget
    std::map<int, QAction*> actions_;
    std::vector<Binding> bindings_;
    QTimer* voiceFollowTimer_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    std::function<std::optional<app::DecoderTexts>(RadioMode)> decoderTexts_;
    // Who called whom, per mode; fed by the refresh, never cleared. The call-sign window draws the
    // DMR map.
    CCallMap tetraCallMap_;
    CCallMap mptCallMap_;
    CCallMap dmrCallMap_;
    CCallSignDialog* callSign_ = nullptr;

    config::Settings settings_;
    DecoderSet decoders_;  // the mode decoders handed to the threads
    SoundSettings soundSettings_;
    std::string stanagText_;  // the STANAG 4285 text as UTF-8, capped; m_stanagText shows it
    std::vector<int> tunerGains_;
    bool sidePanelShown_ = false;
    bool topPanelShown_ = true;
    bool waterfallShown_ = true;
    bool listShown_ = false;
    int audioInputIndex_ = 0;
    int audioOutputIndex_ = 0;
    unsigned stateColour_ = 0;
    bool initialised_ = false;
    bool closed_ = false;
    bool replaced_ = false;  // starting decoding replaced the mode
    ITetraVoiceFollow* voiceFollow_ = nullptr;
    double mptBaseMHz_ = kMptDefaultBaseMHz;
    int mptNetworkId_ = -1;  // none heard yet: the list leaves its cell empty
    // The refresh's copies, kept so that a tick allocates only when more rows change than before.
    std::vector<TetraCallTable::Row> tetraChanged_;
    std::vector<DmrCallTable::Row> dmrChanged_;
    std::vector<MptCallTable::Row> mptChanged_;
    std::vector<AcarsMessageTable::Row> acarsChanged_;
    std::vector<PocsagMessageTable::Row> pocsagChanged_;
    std::vector<AdsbAircraftTable::Row> adsbChanged_;
};
