#include "library/LibrarySetup.h"

#include "library/InfoLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

namespace LibrarySetup {

namespace {

constexpr char kNumberKey[] = "installation/number";
constexpr char kFixupKey[] = "installation/pathFixupDone";

bool copyTree(const QString& from, const QString& to, QString* error)
{
    QDir target;
    if (!target.mkpath(to)) {
        *error = QStringLiteral("不能建立文件夹“%1”，信息库未能建立。").arg(to);
        return false;
    }
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString destination = to + '/' + QDir(from).relativeFilePath(source);
        const QFileInfo info(source);
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            if (!target.mkpath(destination)) {
                *error = QStringLiteral("不能建立文件夹“%1”，信息库未能建立。").arg(destination);
                return false;
            }
        } else if (!QFile::copy(source, destination)) {
            *error = QStringLiteral("不能复制文件“%1”，信息库未能建立。").arg(source);
            return false;
        } else {
            QFile(destination).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther);
        }
    }
    return true;
}

// Takes back a library that could not be made whole, so that the next attempt finds the folder as it was.
void removeMadeLibrary(const QString& programFolder, bool folderExisted)
{
    QDir dir(programFolder);
    if (!folderExisted) {
        dir.removeRecursively();
        return;
    }
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace

QString templateFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("JCXH_TEMPLATE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (QCoreApplication::instance()) {
        const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/jcxh/template");
        if (QFileInfo(beside + "/kp0001.edb").isFile())
            return beside;
    }
    return QStringLiteral(JCXH_BUILD_TEMPLATE_DIR);
}

bool isLibrary(const QString& programFolder)
{
    const InfoLibrary library(programFolder);
    return QFileInfo(library.indexTemplatePath()).isFile() && QFileInfo(library.cardRoot()).isDir();
}

Outcome create(const QString& programFolder)
{
    const QDir dir(programFolder);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return {false, QStringLiteral("文件夹“%1”不是空的，不能在其中建立信息库。").arg(programFolder)};
    const QString source = templateFolder();
    if (!QFileInfo(source + "/kp0001.edb").isFile())
        return {false, QStringLiteral("找不到信息库模板：") + source};
    const bool folderExisted = dir.exists();
    QString error;
    if (!copyTree(source, programFolder, &error)) {
        removeMadeLibrary(programFolder, folderExisted);
        return {false, error};
    }
    QSettings settings(InfoLibrary(programFolder).settingsPath(), QSettings::IniFormat);
    const int number = QRandomGenerator::system()->bounded(10000, 100000);
    settings.setValue(kNumberKey, QString::number(number));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        const QString message = QStringLiteral("不能写入文件“%1”，信息库未能建立。").arg(settings.fileName());
        removeMadeLibrary(programFolder, folderExisted);
        return {false, message};
    }
    return {true, {}};
}

Outcome ensure(const QString& programFolder)
{
    if (isLibrary(programFolder))
        return {true, {}};
    return create(programFolder);
}

QByteArray installationNumber(const QString& programFolder)
{
    QSettings settings(InfoLibrary(programFolder).settingsPath(), QSettings::IniFormat);
    QString number = settings.value(kNumberKey).toString();
    if (number.size() != 5 || number.toInt() <= 0) {
        // A library from elsewhere (a restored backup) gets its own number once.
        number = QString::number(QRandomGenerator::system()->bounded(10000, 100000));
        settings.setValue(kNumberKey, number);
    }
    return number.toLatin1();
}

bool pathFixupDone(const QString& programFolder)
{
    QSettings settings(InfoLibrary(programFolder).settingsPath(), QSettings::IniFormat);
    return settings.value(kFixupKey, false).toBool();
}

void setPathFixupDone(const QString& programFolder)
{
    QSettings settings(InfoLibrary(programFolder).settingsPath(), QSettings::IniFormat);
    settings.setValue(kFixupKey, true);
}

QString defaultProgramFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("JCXH_LIBRARY");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/集萃星舟");
}

} // namespace LibrarySetup
