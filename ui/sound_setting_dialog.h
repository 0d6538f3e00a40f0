// CSoundSettingDialog: the modal "Sound Setting" dialog that picks the sound input device, the
// sampling rate and the input channel. The caller copies its record into m_settings, runs
// DoModal, and copies m_settings back only when it returns IDOK.
#pragma once

#include <QDialog>

#include "ui/sound_settings.h"

class QComboBox;

class CSoundSettingDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 131;
    static constexpr int kInputDeviceComboId = 1010;
    static constexpr int kSampleRateComboId = 1049;
    static constexpr int kInputChannelComboId = 1040;

    explicit CSoundSettingDialog(QWidget* parent = nullptr);

    // Fills the lists from m_settings with its indexes selected and runs the dialog; IDOK or
    // IDCANCEL (also for Escape and the close box).
    int DoModal();

    // The lists filled from m_settings, without the modal run (DoModal starts with it).
    void OnInitDialog();

    SoundSettings m_settings;

    QComboBox* InputDeviceCombo() const { return deviceCombo_; }
    QComboBox* SampleRateCombo() const { return rateCombo_; }
    QComboBox* InputChannelCombo() const { return channelCombo_; }

public slots:
    // OK: the three selection indexes into m_settings (-1 where nothing is selected or the typed
    // text is not in the list), then closes with OK.
    void accept() override;

private:
    QComboBox* deviceCombo_;
    QComboBox* rateCombo_;
    QComboBox* channelCombo_;
};
