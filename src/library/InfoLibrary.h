#pragma once

#include "library/ConfinedFiles.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Every path of the library, formed from the program folder, a category key and a year folder.
// Keys, year folders and regions are GB18030 bytes; host paths are QStrings.
class InfoLibrary final
{
public:
    explicit InfoLibrary(QString programFolder);

    const QString& programFolder() const { return m_files.path(); }
    // The program folder every library file is opened beneath (see ConfinedFiles.h).
    const confined::Root& files() const { return m_files; }
    // The prefix the program folder sits in: its parent folder with a trailing "/".
    QString programDrive() const;

    QString cardRoot() const;                                                      // 信息库
    QString categoryFolder(const QByteArray& key) const;                           // 信息库/K
    QString cardFolder(const QByteArray& key, const QByteArray& yearFolder) const; // 信息库/K/Y
    QString indexRoot() const;                                                     // 索引数据
    QString indexFolder(const QByteArray& yearFolder) const;                       // 索引数据/Y
    QString indexDatabasePath(const QByteArray& yearFolder, const QByteArray& key) const;
    QString copyFolder() const; // 副本备存
    QString indexTemplatePath() const { return file("kp0001.edb"); }
    QString historyPath() const { return file("kp0002.edb"); }
    QString customTablePath() const { return file("kp0003.edb"); }
    QString externalTablePath() const { return file("kp0004.edb"); }
    QString copyStemPath() const { return file("kp0005.edb"); }
    QString helpPath() const { return file("操作说明.txt"); }
    QString aboutPath() const { return file("自述文件.txt"); }
    QString settingsPath() const { return file("集萃星盒.ini"); }
    QString lockPath() const { return file("集萃星盒.lock"); }     // the writers' advisory lock
    QString intentPath() const { return file("集萃星盒.intent"); } // the write-ahead note
    QString rescueFolder() const { return file("残缺记录"); }      // torn tails and damaged databases

    // Whether a path lies inside the program folder with no link or special file on the part of it
    // that exists. A first look for callers that refuse early; the writes themselves are confined.
    bool contains(const QString& path) const;
    // Why a path that contains() refused is not used.
    static QString outsideReason() { return QStringLiteral("存放位置不在本程序的安装目录中，或其中有链接"); }

    static QString hostName(const QByteArray& gbName);
    static QByteArray storedPath(const QString& hostPath);

private:
    QString file(const char* utf8Name) const;

    confined::Root m_files;
};

// A category key, year folder or region becomes part of a file or folder name. Returns the refusal
// message (GB18030) for a value that could leave its folder or make an unusable name, or nothing.
// `what` is the field's caption, e.g. "地区或范围".
std::optional<QByteArray> unsafeNameMessage(const QByteArray& value, const char* whatUtf8);
