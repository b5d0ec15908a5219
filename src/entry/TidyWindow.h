#pragma once

#include "library/HistoryLists.h"

#include <QWidget>

struct AppContext;
class QListWidget;
class QRadioButton;

// "年份地区整理": lists the remembered years or regions as stored and deletes unwanted ones.
class TidyWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit TidyWindow(AppContext& context, QWidget* parent = nullptr);

private:
    void fill(HistoryLists::Kind kind);
    void deleteSelected();
    HistoryLists history() const;

    AppContext& m_context;
    HistoryLists::Kind m_kind = HistoryLists::Kind::Year;
    QRadioButton* m_yearRadio = nullptr;
    QRadioButton* m_regionRadio = nullptr;
    QListWidget* m_list = nullptr;
};
