#pragma once

#include "library/CategoryCatalog.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The category catalogue of the window session, read once and read again only when the custom table
// changed: the custom category manager says so here, and a change by another process shows in the
// table's stamp (size and times), which every look at the catalogue compares first; a table written
// in the last moments is read again until its stamp has settled. Windows follow the signals.
class CategoryCatalogModel final : public QObject
{
    Q_OBJECT

public:
    explicit CategoryCatalogModel(QString programFolder, QObject* parent = nullptr);

    // The catalogue as the table stands now. When the table changed on disk since it was read (or could
    // not be read then), it is read again first and changed() tells it.
    const CategoryCatalog& current();

    // What this program's custom category manager did to the table: the catalogue is read again and
    // the change told entry by entry. Entries are list texts such as "宠物.v".
    void noteAdded(const QByteArray& entry);
    void noteRenamed(const QByteArray& before, const QByteArray& after);
    void noteRemoved(const QByteArray& entry);
    // The table was rewritten as a whole (codes given): changed() when its entries are not the same.
    void noteRewritten();

    // The custom category chooser or the title list closed: "自定义分类" may be chosen again.
    void releaseCustomMenu();

Q_SIGNALS:
    void added(const QByteArray& entry);
    void renamed(const QByteArray& before, const QByteArray& after);
    void removed(const QByteArray& entry);
    // Read again with other entries than before, in any way: lists of entries are filled again.
    void changed();
    void customMenuReleased();

private:
    // Reads the table; returns the custom entries read before.
    QList<QByteArray> reload();
    // Reads the table after a change of ours: true when the entries are those before with the change
    // made, else changed() has told that they must be listed again.
    bool reloadExpecting(const std::function<void(QList<QByteArray>&)>& change);
    QList<QByteArray> customEntries() const;

    QString m_programFolder;
    std::optional<CategoryCatalog> m_catalog;
};
