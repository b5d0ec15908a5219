#pragma once

#include "categories/CustomCategoryEvents.h"
#include "app/Navigator.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class YearOverlay;

// The title list of one category, for one year or every remembered year, and its export.
class TitleListWindow final : public QWidget
{
    Q_OBJECT
public:
    TitleListWindow(AppContext& context, CustomCategoryEvents events, QWidget* parent = nullptr);

    const QByteArray& categoryKey() const { return m_key; }

    void reloadTitles();
    void saveTitles();
    void openOverlay();
    void closeOverlay(const QString& chosenYear);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& m_context;
    CustomCategoryEvents m_events;
    QByteArray m_key;

    QTreeWidget* m_titles = nullptr;
    QLineEdit* m_year = nullptr;
    QRadioButton* m_browse = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_exit = nullptr;
    YearOverlay* m_overlay = nullptr;
};
