// CSTANAG4285SettingDialog: the modal dialog that picks the STANAG 4285 bit rate and interleaver.
// The caller copies its settings into m_settings, runs DoModal, and copies m_settings back only
// when it returns IDOK.
#pragma once

#include <QDialog>

#include "ui/stanag4285_settings.h"

class QComboBox;

class CSTANAG4285SettingDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 132;
    static constexpr int kBitRateComboId = 1010;
    static constexpr int kInterleaveComboId = 1040;

    explicit CSTANAG4285SettingDialog(QWidget* parent = nullptr);

    // Fills both lists with m_settings' indexes selected and runs the dialog; IDOK or IDCANCEL.
    int DoModal();

    // The lists filled from m_settings, without the modal run (DoModal starts with it).
    void OnInitDialog();

    Stanag4285Settings m_settings;

    QComboBox* BitRateCombo() const { return bitRateCombo_; }
    QComboBox* InterleaveCombo() const { return interleaveCombo_; }

public slots:
    // OK: both selection indexes into m_settings (-1 where nothing is selected), then closes.
    void accept() override;

private:
    QComboBox* bitRateCombo_;
    QComboBox* interleaveCombo_;
};
