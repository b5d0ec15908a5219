#include "app/CategoryCatalogModel.h"

CategoryCatalogModel::CategoryCatalogModel(QString programFolder, QObject* parent)
    : QObject(parent), m_programFolder(std::move(programFolder))
{
}

const CategoryCatalog& CategoryCatalogModel::current()
{
    if (!m_catalog) {
        m_catalog = CategoryCatalog::load(m_programFolder);
    } else if (!m_catalog->problem().isEmpty() || !m_catalog->stamp().settled ||
               m_catalog->stamp() != CategoryCatalog::tableStamp(m_programFolder)) {
        // A table that could not be read is tried again: a writer may only have held it for a moment.
        noteRewritten();
    }
    return *m_catalog;
}

QList<QByteArray> CategoryCatalogModel::customEntries() const
{
    return m_catalog ? m_catalog->customEntries() : QList<QByteArray>();
}

QList<QByteArray> CategoryCatalogModel::reload()
{
    const QList<QByteArray> before = customEntries();
    m_catalog = CategoryCatalog::load(m_programFolder);
    return before;
}

bool CategoryCatalogModel::reloadExpecting(const std::function<void(QList<QByteArray>&)>& change)
{
    if (!m_catalog) { // nothing was listed from it yet, so nothing can be out of step
        m_catalog = CategoryCatalog::load(m_programFolder);
        return true;
    }
    QList<QByteArray> expected = reload();
    change(expected);
    if (customEntries() == expected)
        return true;
    // Another process changed the table as well: only a list filled again is right.
    Q_EMIT changed();
    return false;
}

void CategoryCatalogModel::noteAdded(const QByteArray& entry)
{
    if (reloadExpecting([&entry](QList<QByteArray>& entries) { entries.append(entry); }))
        Q_EMIT added(entry);
}

void CategoryCatalogModel::noteRenamed(const QByteArray& before, const QByteArray& after)
{
    const auto change = [&](QList<QByteArray>& entries) {
        if (const qsizetype at = entries.lastIndexOf(before); at >= 0)
            entries[at] = after;
    };
    if (reloadExpecting(change))
        Q_EMIT renamed(before, after);
}

void CategoryCatalogModel::noteRemoved(const QByteArray& entry)
{
    const auto change = [&entry](QList<QByteArray>& entries) {
        if (const qsizetype at = entries.lastIndexOf(entry); at >= 0)
            entries.removeAt(at);
    };
    if (reloadExpecting(change))
        Q_EMIT removed(entry);
}

void CategoryCatalogModel::noteRewritten()
{
    const QList<QByteArray> before = reload();
    if (customEntries() != before)
        Q_EMIT changed();
}

void CategoryCatalogModel::releaseCustomMenu()
{
    Q_EMIT customMenuReleased();
}
