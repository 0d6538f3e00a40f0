// CEditListFreq: the modal Edit dialog of one frequency-list entry (frequency text, description,
// mode type). The caller sets the members, runs DoModal and reads the members back only when it
// returns IDOK. The dialog checks nothing itself; the caller range-checks the frequency.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

class CEditListFreq : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 140;
    static constexpr int kFrequencyEditId = 1074;
    static constexpr int kDescriptionEditId = 1026;
    static constexpr int kTypeComboId = 1010;
    static constexpr int kDescriptionLimit = 255;  // characters the user may type

    explicit CEditListFreq(QWidget* parent = nullptr);

    // Fills the controls from the members (frequency, description, the eleven types with the
    // type index selected) and runs the dialog; IDOK or IDCANCEL (also for the close box).
    int DoModal();

    // The controls filled from the members, without the modal run (DoModal starts with it).
    void OnInitDialog();

    QString m_frequencyText;
    QString m_description;
    int m_typeIndex = 0;  // the initial selection; an index that is no type selects nothing
    QString m_typeText;   // the selected type when OK was pressed; left as it was (empty) when none was

    QLineEdit* FrequencyEdit() const { return frequencyEdit_; }
    QLineEdit* DescriptionEdit() const { return descriptionEdit_; }
    QComboBox* TypeCombo() const { return typeCombo_; }

public slots:
    // OK: the type text, then both edit fields into the members, then closes with OK.
    void accept() override;

private:
    QLineEdit* frequencyEdit_;
    QLineEdit* descriptionEdit_;
    QComboBox* typeCombo_;
};
