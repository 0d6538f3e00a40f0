// The numbers the main dialog knows its commands, controls, windows, icons and timers by. Each
// thing has one number for its whole life, so that the data bindings, the show/hide tables, the
// command handlers and the tests name it the same way everywhere.
#pragma once

namespace app {

// ---- commands (menu 130 and the command table) ----
namespace cmd {
inline constexpr int kAbout = 16;  // system-menu item "&About Marvind..."
inline constexpr int kDmr = 32771;
inline constexpr int kTetra = 32772;
inline constexpr int kMpt1327 = 32773;
inline constexpr int kRtlUsb = 32774;
inline constexpr int kNetworkReceiver = 32775;
inline constexpr int kWav = 32776;
inline constexpr int kCallSignWindow = 32782;
inline constexpr int kStopWithoutSaving = 32785;
inline constexpr int kAcars = 32786;
inline constexpr int kStanag4285 = 32787;
inline constexpr int kNoSource = 32788;
inline constexpr int kSoundSettings = 32789;
inline constexpr int kStanagSettings = 32793;
inline constexpr int kAis = 32794;
inline constexpr int kAdsb = 32799;
inline constexpr int kPocsag = 32800;
inline constexpr int kFitSpectrum = 32806;
inline constexpr int kTopPanel = 32807;
inline constexpr int kAm = 32811;
inline constexpr int kNfm = 32812;
inline constexpr int kWfm = 32813;
inline constexpr int kNxdn48 = 32814;
inline constexpr int kNxdn96 = 32815;
inline constexpr int kDpmr = 32816;
inline constexpr int kAudio = 32818;
}  // namespace cmd

// ---- controls of dialog 102 ----
namespace idc {
inline constexpr int kPlay = 1002;
inline constexpr int kInputDevice = 1010;
inline constexpr int kMptNetId = 1020;
inline constexpr int kMptControl = 1021;
inline constexpr int kMptTraffic = 1022;
inline constexpr int kMptBase = 1023;
inline constexpr int kFilePath = 1026;
inline constexpr int kChooseFile = 1027;
inline constexpr int kRewind = 1028;
inline constexpr int kVoiceText = 1030;
inline constexpr int kSaveOutput = 1019;
inline constexpr int kSignalState = 1031;
inline constexpr int kPathLabel = 1037;
inline constexpr int kBandwidth = 1042;
inline constexpr int kAttenuation = 1043;
inline constexpr int kAttenuationSpin = 1044;
inline constexpr int kStanagText = 1051;
inline constexpr int kFrequency = 1061;
inline constexpr int kStep = 1062;
inline constexpr int kStepSpin = 1063;
inline constexpr int kGainSlider = 1067;
inline constexpr int kGainLabel = 1068;
inline constexpr int kPpm = 1074;
inline constexpr int kSidePanelButton = 1077;
inline constexpr int kFileRate = 1086;
inline constexpr int kFileBits = 1087;
inline constexpr int kFileDuration = 1088;
inline constexpr int kOffsetSlider = 1089;
inline constexpr int kRangeSlider = 1090;
inline constexpr int kWaterfallCheck = 1091;
inline constexpr int kListCheck = 1094;
inline constexpr int kPpmSpin = 1096;
inline constexpr int kFreqList = 1098;
inline constexpr int kTopPanelButton = 1105;
inline constexpr int kMute = 1106;
inline constexpr int kVolume = 1107;
inline constexpr int kAdd = 1108;
inline constexpr int kEdit = 1110;
inline constexpr int kRemove = 1111;
inline constexpr int kClearList = 1113;
inline constexpr int kModeName = 1114;
inline constexpr int kTileAm = 1115;
inline constexpr int kTileNfm = 1116;
inline constexpr int kTileWfm = 1117;
inline constexpr int kTileDmr = 1118;
inline constexpr int kTileTetra = 1119;
inline constexpr int kTilePocsag = 1120;
inline constexpr int kTileAdsb = 1121;
inline constexpr int kTileNxdn48 = 1122;
inline constexpr int kTileNxdn96 = 1123;
inline constexpr int kTileDpmr = 1124;
inline constexpr int kOutputDevice = 1125;
inline constexpr int kAudioRecord = 1128;
inline constexpr int kSquelchLevel = 1129;
inline constexpr int kSquelchSpin = 1130;
inline constexpr int kSquelchCheck = 1132;
}  // namespace idc

// ---- child windows created by the dialog ----
namespace wnd {
inline constexpr int kWaterfall = 59649;
inline constexpr int kSpectrum = 59650;  // the time graph carries the same number
inline constexpr int kScatter = 59651;
// The result lists carry their own numbers (ui/mode_list_layout.h).
}  // namespace wnd

// ---- icons ----
namespace icon {
inline constexpr int kApp = 128;
inline constexpr int kPlay = 135;
inline constexpr int kStop = 136;
inline constexpr int kMuted = 138;
inline constexpr int kSound = 139;
}  // namespace icon

// ---- timers ----
inline constexpr int TIMER_VOICE_FOLLOW = 1;
inline constexpr int TIMER_REFRESH = 2;
inline constexpr int kVoiceFollowMs = 50;
inline constexpr int kRefreshMs = 1000;

}  // namespace app
