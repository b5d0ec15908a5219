#pragma once

#include "app/Navigator.h"
#include "app/WindowRequests.h"

#include <QWidget>

class QPushButton;
class QTableView;
class TitleModel;
class YearStrip;

// The title list of one category, for one year or every remembered year, and its export.
class TitleListWindow final : public QWidget
{
    Q_OBJECT
public:
    TitleListWindow(AppContext& context, const TitleListRequest& request, QWidget* parent = nullptr);

    const QByteArray& categoryKey() const { return m_key; }

    void reloadTitles();
    void saveTitles();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // False while the year overlay covers the list.
    void setListing(bool listing);

    AppContext& m_context;
    QByteArray m_key;

    TitleModel* m_model = nullptr;
    QTableView* m_titles = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_exit = nullptr;
    YearStrip* m_years = nullptr;
};
