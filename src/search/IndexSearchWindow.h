#pragma once

#include "app/Navigator.h"

#include <QWidget>

class QCheckBox;
class QListWidget;

// "索引查找": every category folder; opens the browser, the title list or the custom category chooser.
class IndexSearchWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit IndexSearchWindow(AppContext& context, QWidget* parent = nullptr);

    // The fixed rows, in the window's own order.
    static QStringList rows();

    void enter();

private:
    AppContext& m_context;
    QListWidget* m_list = nullptr;
    QCheckBox* m_titlesOnly = nullptr;
};
