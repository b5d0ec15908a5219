#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

class QLabel;
class QAbstractItemModel;
class QAbstractItemView;
class QListWidget;
class QTableView;
class QPushButton;

// The year history laid over a window's list: a header, the remembered years and "返回".
class YearOverlay final : public QWidget
{
    Q_OBJECT
public:
    YearOverlay(const QString& header, QWidget* parent = nullptr);

    void fill(const QList<QByteArray>& years);
    QListWidget* list() const { return m_list; }

Q_SIGNALS:
    void yearChosen(const QString& year);
    void returned();

private:
    QListWidget* m_list;
};

// The year box's value stepped by ◀ / ▶: its numeric value plus delta, as text ("近代" gives "-1" or "1").
QString steppedYear(const QString& yearText, int delta);
// The title list "titleTree" of a window over its model: rows of one line, picked one at a time, each
// row read only when it comes into view.
QTableView* titleView(QAbstractItemModel* model, QWidget* parent);
// Makes the first or the last title current and scrolls to it.
void selectEdgeItem(QAbstractItemView* view, bool last);
