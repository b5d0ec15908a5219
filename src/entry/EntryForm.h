#pragma once

#include "library/FieldRules.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The card form shared by "信息录入" and "信息快录": its controls, their places and limits, and the
// layout states (narrow or wide category list, the history overlay). It touches no library.
class EntryForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 860;
    static constexpr int kHeight = 552;
    static constexpr int kNarrowList = 184;
    static constexpr int kWideList = 658;
    static constexpr int kTitleBytes = fieldrules::kTitleBytes;
    static constexpr int kYearBytes = fieldrules::kYearBytes;
    static constexpr int kRegionBytes = fieldrules::kRegionBytes;

    explicit EntryForm(bool withHintLine, QWidget* parent = nullptr);

    // Content as the library stores it (GB18030, CR LF line breaks), and back.
    QByteArray contentBytes() const;
    void setContentBytes(const QByteArray& content);

protected:
    void setWideList(bool wide);
    // Checks the 浏览 button just used and clears the other, as one pair of radio buttons shows.
    void markBrowseRadio(QRadioButton* used);
    // The overlay of remembered years or regions replaces the category list and the content box.
    void showHistoryOverlay(const QString& header);
    void leaveHistoryOverlay();
    bool historyOverlayShown() const;
    void setLeaveButtonsEnabled(bool enabled);

    QLabel* m_numberLabel = nullptr;
    QLineEdit* m_categoryNameEdit = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QListWidget* m_categoryList = nullptr;
    QPlainTextEdit* m_contentEdit = nullptr;
    QCheckBox* m_widthToggle = nullptr;
    QLineEdit* m_yearEdit = nullptr;
    QPushButton* m_yearDownButton = nullptr;
    QPushButton* m_yearUpButton = nullptr;
    QRadioButton* m_yearBrowseRadio = nullptr;
    QRadioButton* m_regionBrowseRadio = nullptr;
    QLineEdit* m_regionEdit = nullptr;
    QLabel* m_recordCountLabel = nullptr;
    QCheckBox* m_copyCheck = nullptr;
    QLabel* m_historyHeader = nullptr;
    QListWidget* m_historyList = nullptr;
    QPushButton* m_historyBackButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLineEdit* m_hintEdit = nullptr; // quick-record window only

private:
    void build(bool withHintLine);
};
