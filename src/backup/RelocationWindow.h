#pragma once

#include "app/Navigator.h"

#include <QByteArray>
#include <QWidget>
#include <optional>

class QFileSystemModel;
class QFrame;
class QPlainTextEdit;
class QTreeView;

// "对改动过安装目录盘符的数据进行存放地址调整": points the stored card paths of one year folder at a time
// at the current program folder.
class RelocationWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit RelocationWindow(AppContext& context, QWidget* parent = nullptr);

    static QColor chosenColour();
    static QColor adjustedColour();
    QColor squareColour() const;

    void chooseFolder(const QString& folder);
    void adjust();

private:
    void colourSquare(const std::optional<QColor>& colour);

    AppContext& m_context;
    std::optional<QByteArray> m_yearFolder;
    QFileSystemModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QFrame* m_square = nullptr;
    QPlainTextEdit* m_done = nullptr;
};
