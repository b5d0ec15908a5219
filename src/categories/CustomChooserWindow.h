#pragma once

#include "app/Navigator.h"
#include "categories/CustomCategoryEvents.h"

#include <QWidget>

class QListWidget;

// The custom category chooser: picks one custom category and browses it.
class CustomChooserWindow final : public QWidget
{
    Q_OBJECT
public:
    CustomChooserWindow(AppContext& context, CustomCategoryEvents events, QWidget* parent = nullptr);

    void choose();
    void cancel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& m_context;
    CustomCategoryEvents m_events;
    QListWidget* m_list = nullptr;
};
