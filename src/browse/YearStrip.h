#pragma once

#include <QObject>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class YearOverlay;

// The year field of a title list with ◀ / ▶ stepping it, and the "浏览" radio that lays the remembered
// years over the list until one is chosen or "返回" is pressed.
class YearStrip final : public QObject
{
    Q_OBJECT
public:
    YearStrip(const QString& overlayHeader, const QString& programFolder, QWidget* window);

    // "年限或年份 ", ◀, the year field and ▶; the window places the radio and the overlay itself.
    void addFieldTo(QHBoxLayout* row) const;
    // The field, its steps and the radio, which must not change while the overlay is up.
    void setEnabled(bool enabled);

    QLineEdit* year() const { return m_year; }
    QRadioButton* browse() const { return m_browse; }
    YearOverlay* overlay() const { return m_overlay; }

    void openOverlay();
    // An empty chosenYear leaves the field as it was.
    void closeOverlay(const QString& chosenYear);

Q_SIGNALS:
    // Before the overlay shows: the window hides what it covers and locks its own buttons.
    void overlayOpened();
    // After the overlay hid, before a chosen year is written to the field.
    void overlayClosed(bool yearChosen);

private:
    QString m_programFolder;
    YearOverlay* m_overlay = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QLineEdit* m_year = nullptr;
    QRadioButton* m_browse = nullptr;
};
