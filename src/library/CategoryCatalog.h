#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The built-in category entries, their menu groups, and the rule that turns a list entry into the key
// under which cards and index databases are filed.
class CategoryCatalog final
{
public:
    struct CustomCategory
    {
        QByteArray nameField; // field 1 of kp0003: display name, ".v", later the code
        QByteArray code;      // field 2
    };

    // The 75 built-in and spare entries in list order ("政治.z" ... "股票.g"), as GB18030 bytes.
    static const QList<QByteArray>& builtInEntries();
    // Menu captions of "库1" to "库4" (index 0..3); an empty caption is a separator.
    static const QList<QByteArray>& menuItems(int menu);
    static QByteArray customMenuCaption(); // "自定义分类", last item of "库4"
    static QByteArray displayName(const QByteArray& entry);
    static bool isCustomEntry(const QByteArray& entry);
    static bool isBuiltInKey(const QByteArray& key);

    // How the custom table's file stood on disk: a table written since (by any process) stands otherwise.
    // A file written moments before may be written again within the same tick of the file system's
    // clock, so its stamp is not settled and tells nothing.
    struct TableStamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        quint64 inode = 0;
        bool settled = true;
        bool operator==(const TableStamp&) const = default;
    };

    explicit CategoryCatalog(QList<CustomCategory> custom = {});
    // Reads the custom table of a library (missing table: no custom categories). A table that exists
    // but cannot be read gives no custom categories and says why in problem().
    static CategoryCatalog load(const QString& programFolder);
    const QString& problem() const { return m_problem; }
    // The table's stamp now; a catalogue read from it keeps the one taken before reading, so a write
    // during the read still shows as a change.
    static TableStamp tableStamp(const QString& programFolder);
    const TableStamp& stamp() const { return m_stamp; }

    const QList<CustomCategory>& customCategories() const { return m_custom; }
    // Custom list entries: the first 6 bytes of field 1 of each record, in record order.
    QList<QByteArray> customEntries() const;
    // Built-in entries followed by the custom entries.
    QList<QByteArray> allEntries() const;

    struct Resolved
    {
        QByteArray key;
        QByteArray name;
    };
    // Entry to key and name; nothing when a custom entry has no record in the table.
    std::optional<Resolved> resolve(const QByteArray& entry) const;
    // A user-facing name, list entry or key to a list entry ("政治" -> "政治.z", "宠物" -> "宠物.v").
    std::optional<QByteArray> entryForName(const QByteArray& nameOrEntry) const;

private:
    QList<CustomCategory> m_custom;
    QString m_problem;
    TableStamp m_stamp;
};
